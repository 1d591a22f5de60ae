#include "platform/graphics/Strings.h"

#include <QStringList>

namespace platform {

namespace {
const QString kBreak = QStringLiteral("\r\n");
}

TStringList::TStringList(const QString& text) {
    SetText(text);
}

void TStringList::SetText(const QString& text) {
    lines_ = text.split(kBreak);
}

int TStringList::Count() const {
    const int n = static_cast<int>(lines_.size());
    return lines_.last().isEmpty() ? n - 1 : n;
}

QString TStringList::Get(int index) const {
    if (index < 0 || index >= lines_.size()) return {};
    return lines_[index].left(kMaxLineRead);
}

void TStringList::Put(int index, const QString& text) {
    if (index < 0 || index >= lines_.size()) return;
    lines_[index] = text;
    SetText(Text()); // a written line break splits the line
}

QString TStringList::Text() const {
    return lines_.join(kBreak);
}

} // namespace platform

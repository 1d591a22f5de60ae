#include "platform/graphics/Strings.h"

#include <QStringList>

namespace platform {

namespace {
const QString kBreak = QStringLiteral("\r\n");
}

TStringList::TStringList(const QString& text) {
    SetText(text);
}

TStringList TStringList::CopyOf(const TStrings& lines) {
    QStringList copied;
    for (int i = 0; i < lines.Count(); ++i)
        copied << lines.Get(i);
    if (!copied.isEmpty() && copied.last().isEmpty()) copied << QString(); // keeps a counted empty last line
    return TStringList(copied.join(kBreak));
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
    if (text.contains(kBreak)) SetText(Text()); // a written line break splits the line
}

QString TStringList::Text() const {
    return lines_.join(kBreak);
}

} // namespace platform

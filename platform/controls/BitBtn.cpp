#include "BitBtn.h"

#include "Form.h"

#include <QPainter>
#include <QPixmap>

namespace platform {

namespace {
constexpr int kGlyphSize = 18;

QPixmap Cross(QColor colour, QColor shadow) {
    QPixmap pixmap(kGlyphSize, kGlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (auto [pen, offset] : {std::pair{shadow, 1}, std::pair{colour, 0}}) {
        painter.setPen(QPen(pen, 3, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(3 + offset, 3 + offset, 14 + offset, 14 + offset);
        painter.drawLine(14 + offset, 3 + offset, 3 + offset, 14 + offset);
    }
    return pixmap;
}
} // namespace

QIcon AbortGlyph() {
    QIcon icon;
    icon.addPixmap(Cross(QColor(255, 0, 0), QColor(128, 0, 0)), QIcon::Normal);
    icon.addPixmap(Cross(QColor(128, 128, 128), QColor(255, 255, 255)), QIcon::Disabled);
    return icon;
}

TBitBtn::TBitBtn(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setIcon(AbortGlyph());
    setIconSize(QSize(kGlyphSize, kGlyphSize));
    // Connected before anyone else can connect, so the window knows the result when the
    // button's handler runs.
    connect(this, &QPushButton::clicked, this, [this] {
        if (auto* form = dynamic_cast<TForm*>(window())) form->ModalResult = ModalResult();
    });
}

} // namespace platform

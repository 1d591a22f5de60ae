// The floor of first_paint_bench: a bare Qt 6 program with the window's controls, made from
// plain Qt widgets in one function as a Qt program would make them. The same caption, menu and
// items, two labels, nine push buttons, a plain text editor holding the start text, two groups
// of radio buttons, a spin box and a check box, at the window's places and in its fonts (the
// faces the program draws the design's "MS Sans Serif" and the label's Arial with, at the same
// pixel sizes), on the window's green, and at the size the program's window has inside openbox's
// frame. It runs until it is told to end.
#include "label/StartText.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QFont Font(const char* family, int pixels, bool bold = false) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void Paint(QWidget* widget, QPalette::ColorRole role, QColor colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QColor green(0, 128, 0);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vobrinprogram ver 1.1, for Win 95/98, Tollek 2000"));
    window.setFont(Font("Liberation Sans", 11));
    auto* surface = new QWidget;
    surface->setAutoFillBackground(true);
    Paint(surface, QPalette::Window, green);
    window.setCentralWidget(surface);

    QMenu* files = window.menuBar()->addMenu(QStringLiteral("&Filer"));
    for (const char* item : {"&Ny standard", "&Sæt standard", "&Hent vobrin", "&Gem vobrin", "", "&Udskriv",
                             "&Vis udskrift", "", "&Exit"})
        *item ? (void)files->addAction(QString::fromUtf8(item)) : (void)files->addSeparator();
    QMenu* settings = window.menuBar()->addMenu(QStringLiteral("&Indstillinger"));
    for (const char* item : {"&Arial", "&Times", "", "&5 pkt.", "&4 pkt.", "&3 pkt."})
        *item ? (void)settings->addAction(QString::fromUtf8(item)) : (void)settings->addSeparator();

    const QFont large = Font("Liberation Sans", 15), bold = Font("Liberation Sans", 15, true);
    for (auto [caption, at] : {std::pair{"<u>A</u>ntal vobrinter", QPoint(424, 124)},
                               std::pair{"Skriv din vobrin her", QPoint(202, 13)}}) {
        auto* label = new QLabel(QString::fromUtf8(caption), surface);
        label->setTextFormat(Qt::RichText);
        label->setFont(large);
        Paint(label, QPalette::WindowText, Qt::white);
        label->move(at);
        label->adjustSize();
    }
    QPushButton* focused = nullptr;
    for (auto [caption, geometry] :
         {std::pair{"&Afslut", QRect(8, 8, 75, 25)}, std::pair{"Italic", QRect(96, 8, 75, 25)},
          std::pair{"Bold", QRect(96, 40, 75, 25)}, std::pair{"&Udskriv vobrin", QRect(8, 40, 75, 25)},
          std::pair{"Normal.", QRect(96, 72, 75, 25)}, std::pair{"Hent vobrin", QRect(96, 128, 75, 25)},
          std::pair{"Gem standard", QRect(8, 168, 75, 25)},
          std::pair{"&Hent standard", QRect(96, 168, 75, 25)},
          std::pair{"Gem vobrin", QRect(8, 128, 75, 25)}}) {
        auto* button = new QPushButton(QString::fromUtf8(caption), surface);
        button->setGeometry(geometry);
        if (geometry.topLeft() == QPoint(96, 168)) focused = button;
    }
    auto* editor = new QPlainTextEdit(label::StartText(), surface);
    editor->setFont(Font("Liberation Sans", 11));
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setGeometry(192, 32, 193, 144);

    const auto group = [&](const char* caption, std::initializer_list<const char*> items, int checked,
                           QRect geometry) {
        auto* box = new QGroupBox(QString::fromUtf8(caption), surface);
        box->setFont(bold);
        Paint(box, QPalette::WindowText, Qt::white);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(8, 2, 4, 2);
        column->setSpacing(0);
        for (const char* item : items)
            column->addWidget(new QRadioButton(QString::fromUtf8(item), box));
        box->findChildren<QRadioButton*>().at(checked)->setChecked(true);
        box->setGeometry(geometry);
    };
    group("   Skrifttype", {"Arial", "Times"}, 0, {520, 40, 105, 73});
    group("  Størrelse", {"&6 pkt", "&5 pkt", "&4 pkt", "&3 pkt"}, 2, {400, 24, 97, 89});

    auto* copies = new QSpinBox(surface);
    copies->setRange(1, 250);
    copies->setValue(5);
    copies->setFont(bold);
    copies->setGeometry(432, 144, 49, 26);
    auto* frame = new QCheckBox(QStringLiteral("Med &ramme"), surface);
    frame->setFont(bold);
    Paint(frame, QPalette::WindowText, Qt::white);
    frame->setGeometry(512, 144, 113, 25);

    window.resize(643, 434); // the program's 645 x 459 with openbox's frame, less the frame
    focused->setFocus();
    window.show();
    return QApplication::exec();
}

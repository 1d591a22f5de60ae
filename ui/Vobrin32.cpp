#include "Vobrin32.h"

#include "label/FormatCommands.h"
#include "label/LabelFiles.h"
#include "label/StartText.h"
#include "platform/Accelerators.h"
#include "platform/Application.h"
#include "platform/Hints.h"
#include "print/PrintCommand.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

const QString kCaption = QStringLiteral("Vobrinprogram ver 1.1, for Win 95/98, Tollek 2000");
const QString kWindowHint = QString::fromUtf8("Alt+understreget tegn vælger funktion eller brug tab-tasten");
constexpr QSize kOuterSize(645, 459);
constexpr QSize kControlsArea(625, 193); // right and bottom edge of the rightmost and lowest controls
const QColor clGreen(0, 128, 0);
constexpr int kMinCopies = 1, kMaxCopies = 250, kStartCopies = 5;

QFont DesignFont(int height, bool bold = false) {
    platform::TFont font;
    font.SetName(QStringLiteral("MS Sans Serif"));
    font.SetHeight(height);
    font.SetStyle(bold ? platform::TFontStyles{platform::fsBold} : platform::TFontStyles{0});
    return platform::MakeCellFont(font).font;
}

void Paint(QWidget* widget, QPalette::ColorRole role, QColor colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// Every push button shows hints; one without a hint of its own shows the window's.
QPushButton* MakeButton(QPushButton* button, QRect geometry, const QString& hint) {
    button->setGeometry(geometry);
    button->setShortcut(QKeySequence()); // accelerators are handled by the window
    button->setAutoDefault(true);        // Enter runs the focused button
    platform::SetHint(button, hint, true);
    return button;
}

// A label shows its accelerator underlined, although it has no control to pass the focus to.
QString CaptionWithUnderline(const QString& caption) {
    const qsizetype mark = caption.indexOf(QLatin1Char('&'));
    if (mark < 0 || mark + 1 >= caption.size()) return caption.toHtmlEscaped();
    return caption.left(mark).toHtmlEscaped() + QStringLiteral("<u>") +
           caption.mid(mark + 1, 1).toHtmlEscaped() + QStringLiteral("</u>") +
           caption.mid(mark + 2).toHtmlEscaped();
}

QChar KeyCharacter(const QKeyEvent* key) {
    if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) return QChar(u'A' + (key->key() - Qt::Key_A));
    if (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) return QChar(u'0' + (key->key() - Qt::Key_0));
    return {};
}

} // namespace

TForm1::TForm1(platform::TPrinter& printer, QWidget* parent) : QMainWindow(parent), printer_(printer) {
    setWindowTitle(kCaption);
    setFont(DesignFont(-11));
    platform::SetHint(this, kWindowHint, true);
    Paint(this, QPalette::Window, clGreen);

    auto* scroller = new QScrollArea(this); // scroll bars when the window is smaller than its controls
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    auto* surface = new QWidget;
    surface->setMinimumSize(kControlsArea);
    surface->setAutoFillBackground(true);
    Paint(surface, QPalette::Window, clGreen);
    scroller->setWidget(surface);
    setCentralWidget(scroller);

    CreateControls(surface);
    CreateMenu();
    CreateFileDialogs();
    SetTabOrder();
    platform::ApplyHints(this);
    MainMenu1->setToolTip(QString());

    Wire(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    Wire(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    Wire(Button4, &QPushButton::clicked, &TForm1::Button4Click);
    RadioGroup1->OnClick = [this] { platform::Dispatch([this] { RadioGroup1Click(RadioGroup1); }); };
    RadioGroup2->OnClick = [this] { platform::Dispatch([this] { RadioGroup2Click(RadioGroup2); }); };
    Wire(Areal1, &QAction::triggered, &TForm1::Areal1Click);
    Wire(Times1, &QAction::triggered, &TForm1::Times1Click);
    Wire(N10pkt1, &QAction::triggered, &TForm1::N10pkt1Click);
    Wire(N12pkt1, &QAction::triggered, &TForm1::N12pkt1Click);
    Wire(N3pkt1, &QAction::triggered, &TForm1::N3pkt1Click);
    Wire(Button3, &QPushButton::clicked, &TForm1::Print1OnClick);
    Wire(Print1, &QAction::triggered, &TForm1::Print1OnClick);
    Wire(Exit1, &QAction::triggered, &TForm1::Exit1Click);
    Wire(Button6, &QPushButton::clicked, &TForm1::GetMemo);
    Wire(Gemvobrin1, &QAction::triggered, &TForm1::GetMemo);
    Wire(Button7, &QPushButton::clicked, &TForm1::SaveMemo);
    Wire(Hentvobrin1, &QAction::triggered, &TForm1::SaveMemo);
    Wire(Button5, &QPushButton::clicked, &TForm1::Button5Click);
    Wire(Hentvobrin2, &QAction::triggered, &TForm1::Button5Click);
    Wire(Button8, &QPushButton::clicked, &TForm1::GemVobrin);
    Wire(Gemvobrin2, &QAction::triggered, &TForm1::GemVobrin);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        ModalResult = BitBtn1->ModalResult();
        platform::Dispatch([this] { Exit1Click(BitBtn1); });
    });

    Button6->setFocus();
    qApp->installEventFilter(this);
}

TForm1::~TForm1() {
    qApp->removeEventFilter(this);
}

template <class Source, class Signal>
void TForm1::Wire(Source* source, Signal signal, void (TForm1::*handler)(QObject*)) {
    connect(source, signal, this,
            [this, source, handler] { platform::Dispatch([&] { (this->*handler)(source); }); });
}

void TForm1::CreateControls(QWidget* surface) {
    const auto label = [&](const QString& caption, QPoint at) {
        auto* made = new QLabel(CaptionWithUnderline(caption), surface);
        made->setTextFormat(Qt::RichText);
        made->setFont(DesignFont(-15));
        Paint(made, QPalette::WindowText, Qt::white);
        made->move(at);
        made->adjustSize(); // labels size themselves to their text
        platform::SetHint(made, QString(), true);
        creationOrder_ << made;
        return made;
    };
    const auto button = [&](const QString& caption, QRect geometry, const QString& hint) {
        auto* made = MakeButton(new QPushButton(caption, surface), geometry, hint);
        creationOrder_ << made;
        return made;
    };
    const QString none; // no hint of its own

    Label2 = label(QStringLiteral("&Antal vobrinter"), {424, 124});
    Label1 = label(QStringLiteral("Skriv din vobrin her"), {202, 13});
    Button1 = button(QStringLiteral("Italic"), {96, 8, 75, 25}, none);
    Button2 = button(QStringLiteral("Bold"), {96, 40, 75, 25}, none);
    Button3 = button(QStringLiteral("&Udskriv vobrin"), {8, 40, 75, 25},
                     QStringLiteral("Udskriv vobrin til valgt printer"));
    Button4 = button(QStringLiteral("Normal."), {96, 72, 75, 25}, none);

    Memo1 = new platform::TMemo(surface);
    Memo1->setGeometry(192, 32, 193, 144);
    Memo1->SetText(label::StartText());
    platform::SetHint(Memo1, QStringLiteral("Skriv din vobrin her"), true);
    creationOrder_ << Memo1;

    BitBtn1 = new platform::TBitBtn(QStringLiteral("&Afslut"), surface);
    MakeButton(BitBtn1, {8, 8, 75, 25}, QStringLiteral("Afslut programmet"));
    creationOrder_ << BitBtn1;

    const auto group = [&](const QString& caption, const QStringList& items, int index, QRect geometry,
                           const QString& hint) {
        auto* made = new platform::TRadioGroup(caption, items, index, surface);
        made->setGeometry(geometry);
        made->setFont(DesignFont(-15, true));
        Paint(made, QPalette::WindowText, Qt::white);
        platform::SetHint(made, hint, true);
        creationOrder_ << made;
        return made;
    };
    RadioGroup1 = group(QStringLiteral("   Skrifttype"), {QStringLiteral("Arial"), QStringLiteral("Times")},
                        0, {520, 40, 105, 73}, QString::fromUtf8("Vælg skrift"));
    RadioGroup2 =
        group(QString::fromUtf8("  Størrelse"),
              {QStringLiteral("&6 pkt"), QStringLiteral("&5 pkt"), QStringLiteral("&4 pkt"),
               QStringLiteral("&3 pkt")},
              2, {400, 24, 97, 89}, QString::fromUtf8("3 pkt kun til meget små vobrinter m. laserprinter"));

    Button5 = button(QStringLiteral("Hent vobrin"), {96, 128, 75, 25}, QStringLiteral("Hent en gemt vobrin"));
    Button7 = button(QStringLiteral("Gem standard"), {8, 168, 75, 25},
                     QStringLiteral("Gem aktuelle vobrin som standard"));
    Button6 =
        button(QStringLiteral("&Hent standard"), {96, 168, 75, 25}, QStringLiteral("Hent standard vobrin"));
    Button8 = button(QStringLiteral("Gem vobrin"), {8, 128, 75, 25}, QStringLiteral("Gem aktuelle vobrin"));

    SpinEdit1 = new platform::TSpinEdit(kMinCopies, kMaxCopies, kStartCopies, surface);
    SpinEdit1->setGeometry(432, 144, 49, 26);
    SpinEdit1->setFont(DesignFont(-15, true));
    platform::SetHint(SpinEdit1, QString::fromUtf8("Vælg antal vobrinter"), false);
    creationOrder_ << SpinEdit1;

    CheckBox1 = new QCheckBox(QStringLiteral("Med &ramme"), surface);
    CheckBox1->setGeometry(512, 144, 113, 25);
    CheckBox1->setShortcut(QKeySequence());
    CheckBox1->setFont(DesignFont(-15, true));
    Paint(CheckBox1, QPalette::WindowText, Qt::white);
    platform::SetHint(CheckBox1, QStringLiteral("Afkrydset giver ramme om vobrinten"), true);
    creationOrder_ << CheckBox1;

    PrintDialog1 = std::make_unique<platform::QtPrintDialog>(printer_, this);
}

void TForm1::CreateFileDialogs() {
    OpenDialog1 = std::make_unique<platform::QtFileDialog>(platform::QtFileDialog::Kind::Open, this);
    SaveDialog1 = std::make_unique<platform::QtFileDialog>(platform::QtFileDialog::Kind::Save, this);
    OpenDialog1->InitialDir = SaveDialog1->InitialDir = label::LabelFolder();
}

void TForm1::CreateMenu() {
    MainMenu1 = menuBar();
    Paint(MainMenu1, QPalette::Window, QApplication::palette().color(QPalette::Window)); // not green
    Filer1 = MainMenu1->addMenu(QStringLiteral("&Filer"));
    Hentvobrin1 = Filer1->addAction(QStringLiteral("&Ny standard"));
    Gemvobrin1 = Filer1->addAction(QString::fromUtf8("&Sæt standard"));
    Hentvobrin2 = Filer1->addAction(QStringLiteral("&Hent vobrin"));
    Gemvobrin2 = Filer1->addAction(QStringLiteral("&Gem vobrin"));
    N2 = Filer1->addSeparator();
    Print1 = Filer1->addAction(QStringLiteral("&Udskriv"));
    N3 = Filer1->addSeparator();
    Exit1 = Filer1->addAction(QStringLiteral("&Exit"));
    Indstillinger1 = MainMenu1->addMenu(QStringLiteral("&Indstillinger"));
    Areal1 = Indstillinger1->addAction(QStringLiteral("&Arial"));
    Times1 = Indstillinger1->addAction(QStringLiteral("&Times"));
    N1 = Indstillinger1->addSeparator();
    N10pkt1 = Indstillinger1->addAction(QStringLiteral("&5 pkt."));
    N12pkt1 = Indstillinger1->addAction(QStringLiteral("&4 pkt."));
    N3pkt1 = Indstillinger1->addAction(QStringLiteral("&3 pkt."));
}

void TForm1::SetTabOrder() {
    QList<QWidget*> order{Button6, Memo1};
    for (QRadioButton* item : RadioGroup2->Items())
        order << item;
    order << SpinEdit1 << CheckBox1 << Button3 << Button1 << Button2 << Button4 << BitBtn1;
    for (QRadioButton* item : RadioGroup1->Items())
        order << item;
    order << Button5 << Button8 << Button7;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!placed_) PlaceOnScreen();
}

// Outer size 645 x 459 with the frame, centred on the screen, never above or left of it.
void TForm1::PlaceOnScreen() {
    placed_ = true;
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(kOuterSize - frame);
    const QRect screen = this->screen()->geometry();
    move(screen.x() + std::max(0, (screen.width() - kOuterSize.width()) / 2),
         screen.y() + std::max(0, (screen.height() - kOuterSize.height()) / 2));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this ||
        widget != (QApplication::focusWidget() ? QApplication::focusWidget() : this))
        return false;
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QChar character = KeyCharacter(key);
    if (character.isNull()) return false;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::AltModifier) return OfferAccelerator(character);
    // The character alone works where the focus takes no typed text.
    const bool onButton = qobject_cast<QAbstractButton*>(widget) != nullptr;
    if (onButton && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier))
        return OfferAccelerator(character);
    return false;
}

// Offered to the controls in creation order; the first that takes it acts.
bool TForm1::OfferAccelerator(QChar character) {
    for (QWidget* control : creationOrder_) {
        if (auto* group = dynamic_cast<platform::TRadioGroup*>(control)) {
            const QList<QRadioButton*> items = group->Items();
            for (int i = 0; i < items.size(); ++i) {
                if (platform::AcceleratorOf(items[i]->text()) != character) continue;
                group->SelectByUser(i);
                return true;
            }
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            if (platform::AcceleratorOf(box->text()) != character) continue;
            box->setFocus(Qt::ShortcutFocusReason);
            box->click();
            return true;
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            if (platform::AcceleratorOf(button->text()) != character) continue;
            button->click(); // the focus stays where it is
            return true;
        }
        // A label has no control to hand the focus to, so it takes nothing.
    }
    return false;
}

void TForm1::Button1Click(QObject*) {
    label::SetItalic(Memo1->Font());
}
void TForm1::Button2Click(QObject*) {
    label::SetBold(Memo1->Font());
}
void TForm1::Button4Click(QObject*) {
    label::SetNormal(Memo1->Font());
}
void TForm1::RadioGroup1Click(QObject*) {
    label::ApplyFaceItem(Memo1->Font(), RadioGroup1->SelectedItem());
}
void TForm1::RadioGroup2Click(QObject*) {
    label::ApplySizeItem(Memo1->Font(), RadioGroup2->SelectedItem());
}
void TForm1::Areal1Click(QObject*) {
    label::SetFaceArial(Memo1->Font());
}
void TForm1::Times1Click(QObject*) {
    label::SetFaceTimes(Memo1->Font());
}
void TForm1::N10pkt1Click(QObject*) {
    label::SetSizePkt(Memo1->Font(), 5);
}
void TForm1::N12pkt1Click(QObject*) {
    label::SetSizePkt(Memo1->Font(), 4);
}
void TForm1::N3pkt1Click(QObject*) {
    label::SetSizePkt(Memo1->Font(), 3);
}

void TForm1::GetMemo(QObject*) {
    label::LoadStandardLabel(*Memo1);
}
void TForm1::SaveMemo(QObject*) {
    label::SaveStandardLabel(Memo1->Text());
}

void TForm1::Button5Click(QObject*) {
    if (OpenDialog1->Execute()) label::LoadLabelFile(*Memo1, OpenDialog1->FileName);
}

void TForm1::GemVobrin(QObject*) {
    if (SaveDialog1->Execute()) label::SaveLabelFile(SaveDialog1->FileName, Memo1->Text());
}

void TForm1::Exit1Click(QObject*) {
    close();
}

void TForm1::Print1OnClick(QObject*) {
    print::PrintLabels({*PrintDialog1, printer_, Memo1->Lines(), Memo1->Font(),
                        [this] { return CopyCountToPrint(); }, [this] { return CheckBox1->isChecked(); }});
}

// However the command was given, it prints a count within 1..250, and the field shows it.
int TForm1::CopyCountToPrint() {
    const int count = std::clamp(SpinEdit1->Value(), kMinCopies, kMaxCopies);
    SpinEdit1->SetValue(count);
    return count;
}

#include "Vobrin32.h"

#include "label/CopyCount.h"
#include "label/FormatCommands.h"
#include "label/LabelFiles.h"
#include "label/SizeSteps.h"
#include "label/StartText.h"
#include "platform/controls/Accelerators.h"
#include "platform/controls/Accessibility.h"
#include "platform/controls/Application.h"
#include "platform/controls/FileDialogs.h"
#include "platform/controls/FocusRing.h"
#include "platform/controls/Hints.h"
#include "platform/controls/PreviewDialog.h"
#include "platform/controls/QtLoginDialog.h"
#include "platform/controls/QtPrintDialog.h"
#include "platform/graphics/Exceptions.h"
#include "platform/printing/PreviewPrinter.h"
#include "platform/printing/QtPrinter.h"
#include "print/PrintCommand.h"

#include <QApplication>
#include <QScrollArea>
#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Vobrinprogram ver 1.1, for Win 95/98, Tollek 2000");
const QString kWindowHint = QString::fromUtf8("Alt+understreget tegn vælger funktion eller brug tab-tasten");
constexpr QSize kOuterSize(645, 459);
constexpr QSize kControlsArea(625, 193); // right and bottom edge of the rightmost and lowest controls
const QColor clGreen(0, 128, 0);

QFont DesignFont(int height, bool bold = false) {
    platform::TFont font;
    font.SetName(QStringLiteral("MS Sans Serif"));
    font.SetHeight(height);
    font.SetStyle(bold ? platform::TFontStyles{platform::fsBold} : platform::TFontStyles{0});
    return platform::MakeEmFont(font);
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

} // namespace

TForm1::TForm1(platform::QtPrinter& printer, QWidget* parent)
    : platform::TForm(kOuterSize, parent), printer_(printer) {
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
    new platform::FocusRing(surface, Qt::white, Qt::black); // the captions' white, on the green
    CreateMenu();
    CreateFileDialogs();
    SetTabOrder();
    platform::ApplyHints(this);
    MainMenu1->setToolTip(QString());

    Wire(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    Wire(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    Wire(Button4, &QPushButton::clicked, &TForm1::Button4Click);
    Wire(RadioGroup1, &platform::TRadioGroup::Click, &TForm1::RadioGroup1Click);
    Wire(RadioGroup2, &platform::TRadioGroup::Click, &TForm1::RadioGroup2Click);
    // Each face and size item of the menu sets its row's value, as the design's Areal1Click ...
    // N3pkt1Click do for theirs.
    for (qsizetype i = 0; i < FaceMenuItems.size(); ++i)
        Wire(FaceMenuItems[i], &QAction::triggered,
             [this, face = &label::kFaces[i]] { face->set(Memo1->Font()); });
    for (QAction* item : SizeMenuItems)
        Wire(item, &QAction::triggered,
             [this, pkt = item->data().toInt()] { label::SetSizePkt(Memo1->Font(), pkt); });
    Wire(Button3, &QPushButton::clicked, &TForm1::Print1OnClick);
    Wire(Print1, &QAction::triggered, &TForm1::Print1OnClick);
    Wire(PrintPreview1, &QAction::triggered, &TForm1::PrintPreview1Click);
    Wire(Exit1, &QAction::triggered, &TForm1::Exit1Click);
    Wire(Button6, &QPushButton::clicked, &TForm1::GetMemo);
    Wire(Gemvobrin1, &QAction::triggered, &TForm1::GetMemo);
    Wire(Button7, &QPushButton::clicked, &TForm1::SaveMemo);
    Wire(Hentvobrin1, &QAction::triggered, &TForm1::SaveMemo);
    Wire(Button5, &QPushButton::clicked, &TForm1::Button5Click);
    Wire(Hentvobrin2, &QAction::triggered, &TForm1::Button5Click);
    Wire(Button8, &QPushButton::clicked, &TForm1::GemVobrin);
    Wire(Gemvobrin2, &QAction::triggered, &TForm1::GemVobrin);
    Wire(BitBtn1, &QPushButton::clicked, &TForm1::Exit1Click); // the button sets ModalResult first
    // A screen reader is told the font the label now has, once, whatever changed it: after a menu
    // command the groups may show another face or size than the label has.
    connect(Memo1, &platform::TMemo::LabelFontChanged, this,
            [this] { platform::Announce(this, label::FontDescription(Memo1->Font())); });

    Button6->setFocus();
}

// The printer may already be gone (the program's printer outlives no window of its own): the
// login asker, which shows this window's dialog, is taken away directly.
TForm1::~TForm1() {
    platform::SetCupsLoginAsker({});
}

template <class Source, class Signal>
void TForm1::Wire(Source* source, Signal signal, void (TForm1::*handler)(QObject*)) {
    connect(source, signal, this,
            [this, source, handler] { platform::Dispatch([&] { (this->*handler)(source); }); });
}

template <class Source, class Signal, class Command>
void TForm1::Wire(Source* source, Signal signal, Command command) {
    connect(source, signal, this, [command] { platform::Dispatch(command); });
}

void TForm1::CreateControls(QWidget* surface) {
    const auto label = [&](const QString& caption, QPoint at) {
        auto* made = MakeLabel(caption, surface);
        made->setFont(DesignFont(-15));
        Paint(made, QPalette::WindowText, Qt::white);
        made->move(at);
        made->adjustSize(); // labels size themselves to their text
        platform::SetHint(made, QString(), true);
        AddControl(made);
        return made;
    };
    const auto button = [&](const QString& caption, QRect geometry, const QString& hint) {
        auto* made = MakeButton(new QPushButton(caption, surface), geometry, hint);
        AddControl(made);
        return made;
    };
    const QString none; // no hint of its own

    const QString label2Caption = QStringLiteral("&Antal vobrinter");
    const QString label1Caption = QStringLiteral("Skriv din vobrin her");
    Label2 = label(label2Caption, {424, 124});
    Label1 = label(label1Caption, {202, 13});
    Button1 = button(QStringLiteral("Italic"), {96, 8, 75, 25}, none);
    Button2 = button(QStringLiteral("Bold"), {96, 40, 75, 25}, none);
    Button3 = button(QStringLiteral("&Udskriv vobrin"), {8, 40, 75, 25},
                     QStringLiteral("Udskriv vobrin til valgt printer"));
    Button4 = button(QStringLiteral("Normal."), {96, 72, 75, 25}, none);

    Memo1 = new platform::TMemo(surface);
    Memo1->setGeometry(192, 32, 193, 144);
    Memo1->SetText(label::StartText());
    platform::SetHint(Memo1, QStringLiteral("Skriv din vobrin her"), true);
    Memo1->setAccessibleName(platform::CaptionText(label1Caption)); // what its label says of it
    platform::SetLabelledBy(Memo1, Label1);
    AddControl(Memo1);

    BitBtn1 = new platform::TBitBtn(QStringLiteral("&Afslut"), surface);
    MakeButton(BitBtn1, {8, 8, 75, 25}, QStringLiteral("Afslut programmet"));
    AddControl(BitBtn1);

    const auto group = [&](const QString& caption, const QStringList& items, int index, QRect geometry,
                           const QString& hint) {
        auto* made = new platform::TRadioGroup(caption, items, index, surface);
        made->setFont(DesignFont(-15, true));
        // A group is as tall as designed, or as its table's rows need; it grows upwards, so the
        // two groups' lower edges stay in line above the copy count.
        geometry.setTop(geometry.bottom() + 1 - std::max(geometry.height(), made->NeededHeight()));
        made->setGeometry(geometry);
        Paint(made, QPalette::WindowText, Qt::white);
        platform::SetHint(made, hint, true);
        made->setAccessibleName(caption.trimmed()); // the blanks only place the caption
        AddControl(made);
        return made;
    };
    // The groups' items are the tables' rows; each starts on the label font's own row.
    QStringList faceItems, sizeItems;
    for (const label::Face& face : label::kFaces)
        faceItems << QLatin1String(face.item);
    int startSize = 0;
    for (const label::SizeStep& step : label::kSizeSteps) {
        if (step.labelFontHeight == Memo1->Font().Height()) startSize = static_cast<int>(sizeItems.size());
        sizeItems << step.GroupItem();
    }
    RadioGroup1 = group(QStringLiteral("   Skrifttype"), faceItems, 0, {520, 40, 105, 73},
                        QString::fromUtf8("Vælg skrift"));
    RadioGroup2 = group(QString::fromUtf8("  Størrelse"), sizeItems, startSize, {400, 24, 97, 89},
                        QString::fromUtf8("3 pkt kun til meget små vobrinter m. laserprinter"));

    Button5 = button(QStringLiteral("Hent vobrin"), {96, 128, 75, 25}, QStringLiteral("Hent en gemt vobrin"));
    Button7 = button(QStringLiteral("Gem standard"), {8, 168, 75, 25},
                     QStringLiteral("Gem aktuelle vobrin som standard"));
    Button6 =
        button(QStringLiteral("&Hent standard"), {96, 168, 75, 25}, QStringLiteral("Hent standard vobrin"));
    Button8 = button(QStringLiteral("Gem vobrin"), {8, 128, 75, 25}, QStringLiteral("Gem aktuelle vobrin"));

    SpinEdit1 = new platform::TSpinEdit(label::kMinCopies, label::kMaxCopies, label::kStartCopies, surface);
    SpinEdit1->setGeometry(432, 144, 49, 26);
    SpinEdit1->setFont(DesignFont(-15, true));
    platform::SetHint(SpinEdit1, QString::fromUtf8("Vælg antal vobrinter"), false);
    // Named by its label alone, though the label passes no focus to it: a reader's where-am-I
    // says a spin box's label and then its name, without comparing the two, so a name of its
    // own would be said twice.
    platform::SetLabelledBy(SpinEdit1, Label2);
    AddControl(SpinEdit1);

    CheckBox1 = new QCheckBox(QStringLiteral("Med &ramme"), surface);
    CheckBox1->setGeometry(512, 144, 113, 25);
    CheckBox1->setShortcut(QKeySequence());
    CheckBox1->setFont(DesignFont(-15, true));
    Paint(CheckBox1, QPalette::WindowText, Qt::white);
    platform::KeepMarksReadable(CheckBox1);
    platform::SetHint(CheckBox1, QStringLiteral("Afkrydset giver ramme om vobrinten"), true);
    AddControl(CheckBox1);

    PrintDialog1 = std::make_unique<platform::QtPrintDialog>(printer_, this);
    PreviewDialog1 = std::make_unique<platform::QtPreviewDialog>(this);
    LoginDialog1 = std::make_unique<platform::QtLoginDialog>(this);
    printer_.AskLoginsWith([this] { return LoginDialog1.get(); });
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
    // The names read the other way round from the captions, and the wiring follows the captions:
    // Hentvobrin1 ("&Ny standard") saves the standard label, Gemvobrin1 ("&Sæt standard") loads it.
    Hentvobrin1 = Filer1->addAction(QStringLiteral("&Ny standard"));
    Gemvobrin1 = Filer1->addAction(QString::fromUtf8("&Sæt standard"));
    Hentvobrin2 = Filer1->addAction(QStringLiteral("&Hent vobrin"));
    Gemvobrin2 = Filer1->addAction(QStringLiteral("&Gem vobrin"));
    N2 = Filer1->addSeparator();
    Print1 = Filer1->addAction(QStringLiteral("&Udskriv"));
    PrintPreview1 = Filer1->addAction(QStringLiteral("&Vis udskrift"));
    N3 = Filer1->addSeparator();
    Exit1 = Filer1->addAction(QStringLiteral("&Exit"));
    Indstillinger1 = MainMenu1->addMenu(QStringLiteral("&Indstillinger"));
    // A drop-down menu is a window of its own and would take the application's font.
    for (QMenu* menu : {Filer1, Indstillinger1})
        menu->setFont(MainMenu1->font());
    for (const label::Face& face : label::kFaces)
        FaceMenuItems << Indstillinger1->addAction(face.MenuItem());
    N1 = Indstillinger1->addSeparator();
    for (const label::SizeStep& step : label::kSizeSteps) {
        if (!step.inMenu) continue;
        SizeMenuItems << Indstillinger1->addAction(step.MenuItem());
        SizeMenuItems.last()->setData(step.pkt);
    }
    // The design's names for the items: Areal1 is "&Arial", N10pkt1 "&5 pkt.", N12pkt1 "&4 pkt.".
    const auto sizeItem = [this](int pkt) -> QAction* {
        for (QAction* item : SizeMenuItems)
            if (item->data().toInt() == pkt) return item;
        return nullptr;
    };
    Areal1 = FaceMenuItems.value(0);
    Times1 = FaceMenuItems.value(1);
    N10pkt1 = sizeItem(5);
    N12pkt1 = sizeItem(4);
    N3pkt1 = sizeItem(3);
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
    Memo1->SetText(label::LoadStandardLabel(platform::TMemo::kCapacity));
}
void TForm1::SaveMemo(QObject*) {
    label::SaveStandardLabel(Memo1->Text());
}

void TForm1::Button5Click(QObject*) {
    if (OpenDialog1->Execute())
        Memo1->SetText(label::LoadLabelFile(OpenDialog1->FileName, platform::TMemo::kCapacity));
}

void TForm1::GemVobrin(QObject*) {
    if (SaveDialog1->Execute()) label::SaveLabelFile(SaveDialog1->FileName, Memo1->Text());
}

void TForm1::Exit1Click(QObject*) {
    close();
}

void TForm1::Print1OnClick(QObject*) {
    // Qt's print dialog lists the server's queues with no bound on its waits: it is shown only once
    // the server has answered, or when there is none (then it offers a PDF file).
    if (const platform::CupsProbe probe = printer_.Reach();
        probe.reach == platform::CupsProbe::Reach::Failing)
        throw platform::EPrinter(probe.failure);
    print::PrintLabels({*PrintDialog1, printer_, Memo1->Lines(), Memo1->Font(),
                        [this] { return CopyCountToPrint(); }, [this] { return CheckBox1->isChecked(); }});
}

// However the command was given, it prints a count within 1..250. The field is read, not
// written: only a count outside 1..250 is shown as it was printed, and an empty or in-range text
// ("", "+7") stays as typed.
int TForm1::CopyCountToPrint() {
    const int count = CopiesInRange();
    if (count != SpinEdit1->Value()) SpinEdit1->SetValue(count);
    return count;
}

int TForm1::CopiesInRange() const {
    return label::CopiesInRange(SpinEdit1->Value());
}

// The sheet the print command would print on the printer as it is, made on a stand-in for the
// printer from a copy of the editor's rows: the editor and the printer stay as they are, and the
// copy count field changes only when the user asks for the page filled. Printing from the
// preview is the print command itself.
void TForm1::PrintPreview1Click(QObject* Sender) {
    // The page is on the default queue's paper once the server has answered; a server that does
    // not answer is said above the page, which shows the paper the printer has.
    const bool silent = printer_.Reach().reach == platform::CupsProbe::Reach::Failing;
    const QString server =
        silent ? QStringLiteral("CUPS-serveren %1 svarer ikke.").arg(platform::CupsServerName()) : QString();
    platform::PreviewPrinter preview(printer_);
    const auto frame = [this] { return CheckBox1->isChecked(); };
    print::PageFill capacity;
    const auto layOut = [&] {
        platform::TMemoLinesCopy lines(*Memo1);
        const print::SheetFit fit =
            print::PrintSheet(preview, {lines, Memo1->Font(), [this] { return CopiesInRange(); }, frame});
        platform::PreviewPrinter measuring(printer_);
        platform::TMemoLinesCopy measured(*Memo1);
        capacity = print::PageCapacity(measuring, {measured, Memo1->Font(), {}, frame});
        return platform::PreviewText{print::FitSentence(fit), print::CapacityText(capacity),
                                     capacity.copies > 0, server};
    };
    const platform::PreviewText text = layOut();
    const platform::FillPage fill = [&] {
        SpinEdit1->SetValue(capacity.copies);
        return layOut();
    };
    if (PreviewDialog1->Execute(preview, text, fill)) Print1OnClick(Sender);
}

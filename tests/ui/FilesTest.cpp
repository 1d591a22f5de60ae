// The four file commands from the window, and the file dialogs' settings.
#include "FormFixture.h"
#include "label/LabelFiles.h"
#include "platform/controls/FileDialogs.h"
#include "platform/controls/QtPrintDialog.h"

#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTranslator>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

class FilesTest : public FormTest {
protected:
    FilesTest() {
        qputenv("XDG_DATA_HOME", PathOf("data").toLocal8Bit());
        auto open = std::make_unique<ScriptedFileDialog>();
        auto save = std::make_unique<ScriptedFileDialog>();
        openDialog = open.get();
        saveDialog = save.get();
        form->OpenDialog1 = std::move(open);
        form->SaveDialog1 = std::move(save);
    }
    ~FilesTest() override { qunsetenv("XDG_DATA_HOME"); }

    ScriptedFileDialog* openDialog;
    ScriptedFileDialog* saveDialog;
};

TEST_F(FilesTest, SavedLabelLoadsBackAndDialogsKeepTheirOwnNames) {
    form->Memo1->SetText(QStringLiteral("Min vobrin\r\n"));
    saveDialog->next = PathOf("mine.vbr");
    form->Button8->click();
    form->Memo1->SetText(QStringLiteral("other"));
    openDialog->next = PathOf("mine.vbr");
    form->Hentvobrin2->trigger();
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("Min vobrin\r\n"));

    saveDialog->next.clear(); // cancel
    form->Gemvobrin2->trigger();
    openDialog->next.clear();
    form->Button5->click();
    EXPECT_EQ(saveDialog->offered, QStringList({"vobrin", PathOf("mine.vbr")}));
    EXPECT_EQ(openDialog->offered, QStringList({"vobrin", PathOf("mine.vbr")}));
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("Min vobrin\r\n"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(FilesTest, CancelCreatesAndChangesNothing) {
    form->Button8->click();
    form->Button5->click();
    EXPECT_EQ(saveDialog->calls, 1);
    EXPECT_EQ(openDialog->calls, 1);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(form->Memo1->Text(), label::StartText());
}

// "&Ny standard" (Hentvobrin1) saves and "&Sæt standard" (Gemvobrin1) loads, like the buttons.
TEST_F(FilesTest, StandardLabelFromButtonsMenuAndKey) {
    form->Memo1->SetText(QStringLiteral("Standard"));
    form->Hentvobrin1->trigger();
    form->Memo1->SetText(QStringLiteral("x"));
    form->Gemvobrin1->trigger();
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("Standard"));

    form->Memo1->SetText(QStringLiteral("Ny"));
    form->Button7->click();
    form->Memo1->SetText(QStringLiteral("x"));
    ShowActive();
    QTest::keyClick(form->Button6, Qt::Key_Return); // the focus starts on "&Hent standard"
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("Ny"));
    form->Memo1->SetText(QStringLiteral("x"));
    QTest::keyClick(form->Button6, Qt::Key_H);
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("Ny"));
    EXPECT_EQ(openDialog->calls + saveDialog->calls, 0);
}

TEST_F(FilesTest, LoadingLeavesFontSizeCountAndFrameAlone) {
    label::SaveLabelFile(PathOf("l.vbr"), QStringLiteral("Loaded"));
    form->RadioGroup2->Item("&6 pkt")->click();
    form->Button2->click();
    form->SpinEdit1->SetValue(17);
    form->CheckBox1->setChecked(true);
    openDialog->next = PathOf("l.vbr");
    form->Button5->click();
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("Loaded"));
    EXPECT_EQ(form->Memo1->Font().Height(), 18);
    EXPECT_EQ(form->Memo1->Font().Style(), unsigned(platform::fsBold));
    EXPECT_EQ(form->RadioGroup2->SelectedItem(), QStringLiteral("&6 pkt"));
    EXPECT_EQ(form->SpinEdit1->Text(), QStringLiteral("17"));
    EXPECT_TRUE(form->CheckBox1->isChecked());
}

TEST_F(FilesTest, FailuresReachTheErrorBox) {
    form->Button6->click(); // no standard label saved yet
    openDialog->next = PathOf("missing.vbr");
    form->Button5->click();
    EXPECT_EQ(errors, QStringList({"Vobrin|" + label::CannotOpenText(label::StandardLabelPath()) + ".",
                                   "Vobrin|" + label::CannotOpenText(PathOf("missing.vbr")) + "."}));
    EXPECT_EQ(form->Memo1->Text(), label::StartText());
    saveDialog->next = PathOf("no-folder/x.vbr");
    form->Button8->click();
    EXPECT_EQ(errors.last(), "Vobrin|" + label::CannotCreateText(PathOf("no-folder/x.vbr")) + ".");

    // A file larger than the editor holds is refused by the editor, which keeps its text.
    QFile big(PathOf("big.vbr"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(platform::TMemo::kCapacity + 10, 'x'));
    big.close();
    form->Memo1->SetText(QStringLiteral("kept"));
    openDialog->next = PathOf("big.vbr");
    form->Button5->click();
    EXPECT_EQ(errors.last(), QStringLiteral("Vobrin|%1.").arg(platform::kExceedsCapacity));
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("kept"));
}

// The editor's wraps are only on screen: a wrapped line is saved as the one line it is.
TEST_F(FilesTest, WrappedLineIsSavedAsOneLine) {
    const QString line =
        QStringLiteral("En lang linje som editoren viser over flere rækker uden brud i filen");
    form->show();
    form->Memo1->SetText(line);
    ASSERT_GT(form->Memo1->Lines().Count(), 1);
    saveDialog->next = PathOf("w.vbr");
    form->Button8->click();
    QFile saved(PathOf("w.vbr"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), line.toLatin1());
}

// What the Qt dialogs are given and what they hand back, without running them.
TEST(QtFileDialog, SettingsAndRememberedName) {
    for (auto kind : {platform::QtFileDialog::Kind::Open, platform::QtFileDialog::Kind::Save}) {
        platform::QtFileDialog adapter(kind, nullptr);
        adapter.InitialDir = QDir::tempPath();
        QFileDialog dialog;
        adapter.Configure(dialog);
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("vbr"));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile); // a name that does not exist is taken
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_TRUE(dialog.isSizeGripEnabled());
        EXPECT_EQ(dialog.nameFilters(), QStringList{"*.vbr;*.txt (*.vbr *.txt)"});
        // The one entry the user sees reads as the filter text, without Qt's list of patterns.
        const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(types->count(), 1);
        EXPECT_EQ(types->itemText(0), QStringLiteral("*.vbr;*.txt"));
        EXPECT_EQ(dialog.directory().absolutePath(), QDir(QDir::tempPath()).absolutePath());
        EXPECT_EQ(dialog.findChild<QLineEdit*>()->text(), QStringLiteral("vobrin"));
        EXPECT_EQ(dialog.acceptMode(), kind == platform::QtFileDialog::Kind::Open ? QFileDialog::AcceptOpen
                                                                                  : QFileDialog::AcceptSave);

        QTemporaryDir labels;
        const QString chosen = labels.filePath(QStringLiteral("mine.vbr"));
        dialog.selectFile(chosen);
        adapter.Confirmed(dialog);
        EXPECT_EQ(adapter.FileName, chosen);
        QFileDialog next;
        adapter.Configure(next);
        EXPECT_EQ(next.directory().absolutePath(), labels.path());
        EXPECT_EQ(next.findChild<QLineEdit*>()->text(), QStringLiteral("mine.vbr"));
    }
}

// The dialogs type a file by its name alone and never read it: /proc/kmsg never answers, and a
// dialog whose file thread waited on it could not even close. Typing /proc/ and closing the
// dialog must end; a file whose content says PDF is still typed by its name.
TEST(QtFileDialog, TypesFilesByNameAloneSoProcCannotHoldIt) {
    QTemporaryDir folder;
    QFile pdf(folder.filePath(QStringLiteral("sheet.vbr")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    pdf.close();
    for (auto kind : {platform::QtFileDialog::Kind::Open, platform::QtFileDialog::Kind::Save}) {
        platform::QtFileDialog adapter(kind, nullptr);
        adapter.InitialDir = folder.path();
        auto dialog = std::make_unique<QFileDialog>();
        adapter.Configure(*dialog);
        dialog->show();
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const auto settle = [&](const std::function<bool()>& done) {
            QDeadlineTimer deadline(20000);
            while (!done() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            return done();
        };
        const QModelIndex sheet = model->index(pdf.fileName());
        ASSERT_TRUE(settle([&] { return !model->type(sheet).isEmpty(); }));
        EXPECT_FALSE(model->type(sheet).contains(QStringLiteral("PDF"))) << model->type(sheet).toStdString();
        EXPECT_TRUE(model->type(sheet).contains(QStringLiteral("vbr"))) << model->type(sheet).toStdString();

        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        for (const QChar c : QStringLiteral("/proc/k")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(name, &press);
        }
        const QModelIndex kmsg = model->index(QStringLiteral("/proc/kmsg"));
        EXPECT_TRUE(settle([&] { return !model->type(kmsg).isEmpty(); })) << "the completer listed /proc";
        // Closing waits for the dialog's file thread; a watchdog ends the test if it never comes.
        std::atomic<bool> closed = false;
        std::thread watchdog([&] {
            for (int i = 0; i < 600 && !closed; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!closed) {
                std::fprintf(stderr, "the file dialog did not close within 30 s\n");
                std::_Exit(1);
            }
        });
        dialog.reset();
        closed = true;
        watchdog.join();
    }
}

// With Qt's Danish texts loaded, as the program loads them, the dialogs are Danish throughout:
// the types of a folder and of a label file, the columns, the labels and the buttons.
TEST(QtFileDialog, IsDanishThroughout) {
    QTranslator danish;
    ASSERT_TRUE(danish.load(QStringLiteral("qtbase_da"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&danish);
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("mappe")));
    QFile label(folder.filePath(QStringLiteral("etiket.vbr")));
    ASSERT_TRUE(label.open(QIODevice::WriteOnly));
    label.close();
    for (auto kind : {platform::QtFileDialog::Kind::Open, platform::QtFileDialog::Kind::Save}) {
        const bool open = kind == platform::QtFileDialog::Kind::Open;
        platform::QtFileDialog adapter(kind, nullptr);
        adapter.InitialDir = folder.path();
        QFileDialog dialog;
        adapter.Configure(dialog);
        dialog.show();
        auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const QModelIndex sub = model->index(folder.filePath(QStringLiteral("mappe")), 2);
        const QModelIndex file = model->index(label.fileName(), 2);
        QDeadlineTimer deadline(20000);
        while ((model->data(sub).toString().isEmpty() || model->data(file).toString().isEmpty()) &&
               !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(model->data(sub).toString(), QStringLiteral("Mappe"));
        EXPECT_EQ(model->data(file).toString(), QStringLiteral("vbr-fil"));
        QStringList columns;
        for (int column = 0; column < 4; ++column)
            columns << model->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(columns, (QStringList{"Navn", "Størrelse", "Type", "Ændringsdato"}));
        QStringList labels, buttons;
        for (const QLabel* text : dialog.findChildren<QLabel*>())
            if (text->isVisible()) labels << text->text();
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->isVisible()) buttons << button->text();
        labels.sort();
        buttons.sort();
        EXPECT_EQ(labels, (QStringList{"&Filnavn:", "Filer af type:", "Kig i:"}));
        EXPECT_EQ(buttons, (QStringList{open ? "&Åbn" : "&Gem", "Annuller"}));
    }
    QCoreApplication::removeTranslator(&danish);
}

// Whatever reaches the editor, by any road, saves and loads back byte for byte. Inputs are drawn
// from a fixed seed out of a pool of Windows-1252 characters, every kind of line break, and
// characters the editor must refuse.
TEST_F(FilesTest, AnyTextTheEditorAcceptsSavesAndLoadsBack) {
    // C1 controls without a Windows-1252 byte (U+0080, U+0085, U+009F) and NUL, where a load
    // stops, are among what must be refused.
    const QString pool = QString::fromUtf8("ab æ€“\t\x01\x81\r\n\r\n") + QChar(0x2028) + QChar(0x200B) +
                         QString::fromUtf8("😀中") + QChar(0x80) + QChar(0x85) + QChar(0x9F) + QChar(0);
    QRandomGenerator random(20261215);
    const auto randomText = [&](int length) {
        QString text;
        while (text.size() < length)
            text += pool[random.bounded(static_cast<int>(pool.size()))];
        return text;
    };
    platform::TMemo& memo = *form->Memo1;
    ShowActive();
    memo.setFocus();
    for (int round = 0; round < 60; ++round) {
        const QString input = randomText(random.bounded(1, 40));
        switch (round % 4) {
        case 0:
            memo.SetText(input);
            break;
        case 1:
            QApplication::clipboard()->setText(input);
            memo.paste();
            break;
        case 2: {
            QInputMethodEvent commit(QString(), {});
            commit.setCommitString(input);
            QApplication::sendEvent(&memo, &commit);
            break;
        }
        default:
            for (QChar ch : input) {
                QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(&memo, &typed);
            }
        }
        ASSERT_LE(memo.TextLength(), platform::TMemo::kCapacity);
        label::SaveLabelFile(PathOf("p.vbr"), memo.Text());
        QFile saved(PathOf("p.vbr"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.size(), memo.TextLength()) << round;
        EXPECT_EQ(label::LoadLabelFile(PathOf("p.vbr"), platform::TMemo::kCapacity), memo.Text()) << round;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

// A file dialog writes its history into Qt's settings; in the tests that is the test home's.
TEST(TestHome, DialogHistoryStaysInTheTestsOwnFolder) {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_TRUE(config.startsWith(QDir::tempPath() + QLatin1Char('/'))) << config.toStdString();
    EXPECT_TRUE(QDir::homePath().startsWith(QDir::tempPath() + QLatin1Char('/')));
    { QFileDialog dialog; }
    EXPECT_TRUE(QFile::exists(config + QStringLiteral("/QtProject.conf")));
}

} // namespace

namespace {

// What the print dialog is given, without running it: no choice of pages, and a PDF file chosen
// last is where it opens again.
TEST(QtPrintDialog, OffersNoPagesAndOpensOnTheLastDestination) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir::tempPath() + QStringLiteral("/sidst.pdf"));
    const QString lastPdf = printer.outputFileName();
    QPrintDialog dialog(&printer);
    platform::QtPrintDialog::Configure(dialog);
    dialog.show();
    QApplication::processEvents();
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr);
    platform::QtPrintDialog::AfterShown(dialog, lastPdf);
    for (const char* name : {"printRange", "pagesRadioButton", "printCurrentPage", "printSelection"}) {
        auto* choice = dialog.findChild<QRadioButton*>(QLatin1String(name));
        ASSERT_NE(choice, nullptr) << name;
        EXPECT_FALSE(choice->isEnabled()) << name;
    }
    EXPECT_EQ(printers->currentText(), QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"));
    dialog.accept(); // what confirming does to the printer
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), QDir::tempPath() + QStringLiteral("/sidst.pdf"));
}

} // namespace

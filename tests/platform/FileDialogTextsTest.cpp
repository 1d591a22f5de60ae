// The open and save dialogs speak Danish whatever the locale the program runs under (ctest runs
// this suite under LANG=C and LANG=da_DK.UTF-8): every text they show, read from the dialog
// itself, with the file list's types, sizes and dates.
#include "platform/controls/FileDialogs.h"
#include "platform/controls/QtTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

namespace {

// One text with the kind of place it was read from. The kind is part of the check, since the title
// \"Åbn\" and the button \"&Åbn\" differ, and it names the place when a check fails.
struct Shown {
    const char* what;
    QString text;
};

// What a user reads on the dialog: title, labels, buttons and their tips, the lists' entries,
// the file list's headers and cells, and the file list's menu.
QList<Shown> Texts(const QFileDialog& dialog) {
    QList<Shown> texts{{"title", dialog.windowTitle()}};
    // Hidden labels and buttons are left out, as a user never reads them.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->isVisible()) texts.append({"label", label->text()});
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->isVisible()) texts += {{"button", button->text()}, {"button's tip", button->toolTip()}};
    const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    for (int i = 0; types && i < types->count(); ++i)
        texts.append({"file type", types->itemText(i)});
    const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    // Cells are read through the view's own model and under its root index, which is the folder on
    // show; the same row and column under another parent would be another entry.
    const QAbstractItemModel* files = list->model();
    for (int column = 0; column < files->columnCount(list->rootIndex()); ++column) {
        texts.append({"column", files->headerData(column, Qt::Horizontal).toString()});
        for (int row = 0; row < files->rowCount(list->rootIndex()); ++row)
            texts.append({"cell", files->index(row, column, list->rootIndex()).data().toString()});
    }
    // Actions are taken without asking whether they are visible, so the menu's words are read
    // while the menu is closed.
    for (const QAction* action : dialog.findChildren<QAction*>())
        texts.append({"menu item", action->text()});
    return texts;
}

// The file list's row of a name, column by column, once the list has read every column of it.
QStringList Row(const QFileDialog& dialog, const QString& name) {
    const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    const QAbstractItemModel* files = list->model();
    for (int row = 0; row < files->rowCount(list->rootIndex()); ++row) {
        // The name is compared with the text shown in column 0, so it must be given as the list
        // displays it, ending included.
        if (files->index(row, 0, list->rootIndex()).data().toString() != name) continue;
        QStringList cells;
        for (int column = 0; column < files->columnCount(list->rootIndex()); ++column)
            cells << files->index(row, column, list->rootIndex()).data().toString();
        return cells;
    }
    // An empty list means that the name is not listed yet, so a caller must check the size before
    // it takes a cell by number.
    return {};
}

TEST(FileDialogTexts, EveryTextOfTheOpenAndSaveDialogsIsDanish) {
    // Comes before the first dialog is built, so that no text of either dialog is made ahead of
    // it.
    platform::UseDanishQtTexts();
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("labels")));
    // A day, month and minute below ten show that the leading zeros are kept, and day and month
    // differ so that their order shows: 02.01.2027 13.09.
    const QDateTime written(QDate(2027, 1, 2), QTime(13, 9));
    // The sizes cover one byte, a few bytes and a size with decimals: 1500 / 1024 is 1.4648, shown
    // as \"1,46 KiB\" with a decimal comma.
    for (const auto& [name, bytes] :
         {std::pair{"a.vbr", 1}, std::pair{"big.vbr", 1500}, std::pair{"b.txt", 20}}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(bytes, 'x')), bytes);
        ASSERT_TRUE(file.flush()); // else the close would date it anew
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    // Qt's English words, which a text of the dialog must not be or, in the file list, hold.
    const QStringList english{"Open",
                              "&Open",
                              "Save",
                              "&Save",
                              "Save As",
                              "Cancel",
                              "Look in:",
                              "File &name:",
                              "Files of type:",
                              "Back",
                              "Forward",
                              "Parent Directory",
                              "Create New Folder",
                              "List View",
                              "Detail View",
                              "Name",
                              "Size",
                              "Date Modified",
                              "&Rename",
                              "&Delete",
                              "Show &hidden files",
                              "&New Folder"};
    // Looked for inside a cell, since a cell joins a word to a number or a file ending. The match
    // minds case and the whole word: \"vbr-fil\" does not hold \"File\", nor \"20 byte\" the word
    // \"bytes\".
    const QStringList englishInCells{"Folder", "File", "Drive", "bytes", "Jan"};

    for (auto kind : {platform::QtFileDialog::Kind::Open, platform::QtFileDialog::Kind::Save}) {
        const bool open = kind == platform::QtFileDialog::Kind::Open;
        SCOPED_TRACE(open ? "open dialog" : "save dialog");
        platform::QtFileDialog adapter(kind, nullptr);
        // Set before Configure, which has to bring the folder to the dialog: the wait below ends
        // well only if the four entries made above are listed.
        adapter.InitialDir = folder.path();
        QFileDialog dialog;
        adapter.Configure(dialog);
        dialog.show();
        const QStringList names{"labels", "a.vbr", "big.vbr", "b.txt"};
        // Ready means that every name has its row with a type (column 2) and a date (column 3).
        // The size check comes first, so that a row not there yet is never indexed. Column 1, the
        // size, is not waited for.
        const auto listed = [&] {
            for (const QString& name : names)
                if (Row(dialog, name).size() < 4 || Row(dialog, name)[2].isEmpty() ||
                    Row(dialog, name)[3].isEmpty())
                    return false;
            return true;
        };
        const QDeadlineTimer deadline(20000);
        // Qt reads the folder in the background and hands over the entries through the event loop,
        // so the loop has to run here; a plain sleep would leave the list unfilled. Each turn
        // handles events for at most about 50 ms before the rows are looked at again.
        while (!listed() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Has to be an ASSERT: the checks below take cells 2 and 3 of a row by number, which an
        // empty row does not have.
        ASSERT_TRUE(listed()) << "the file list did not show its four entries within 20 s";

        EXPECT_EQ(Row(dialog, "labels")[2].toStdString(), "Mappe");
        // The folder carries the time at which the test made it, so only the form of its date can
        // be checked; the files, dated above, are compared to the minute.
        const QRegularExpression danishDate(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d\\.\\d\\d$"));
        EXPECT_TRUE(danishDate.match(Row(dialog, "labels")[3]).hasMatch())
            << Row(dialog, "labels")[3].toStdString();
        // mid(1) drops the name, leaving size, type and date in column order.
        EXPECT_EQ(Row(dialog, "a.vbr").mid(1).join(" | ").toStdString(),
                  "1 byte | vbr-fil | 02.01.2027 13.09");
        EXPECT_EQ(Row(dialog, "big.vbr").mid(1).join(" | ").toStdString(),
                  "1,46 KiB | vbr-fil | 02.01.2027 13.09");
        EXPECT_EQ(Row(dialog, "b.txt").mid(1).join(" | ").toStdString(),
                  "20 byte | txt-fil | 02.01.2027 13.09");

        // Read only after the wait, so that the cells checked for English words are the filled
        // ones.
        const QList<Shown> texts = Texts(dialog);
        const auto shows = [&](const char* what, const QString& text) {
            // Kind and text must both match. qstrcmp compares the characters of the kind, as equal
            // literals need not share an address.
            for (const Shown& shown : texts)
                if (shown.text == text && qstrcmp(shown.what, what) == 0) return true;
            return false;
        };
        const struct {
            const char* what;
            const char* text;
        } danish[] = {
            {"title", open ? "Åbn" : "Gem som"},
            {"label", "Kig i:"},
            {"label", "&Filnavn:"},
            {"label", "Filer af type:"},
            {"button", open ? "&Åbn" : "&Gem"},
            {"button", "Annuller"},
            {"button's tip", "Tilbage"},
            {"button's tip", "Frem"},
            {"button's tip", "Ovenliggende mappe"},
            {"button's tip", "Opret ny mappe"},
            {"button's tip", "Listevisning"},
            {"button's tip", "Detaljeret visning"},
            {"column", "Navn"},
            {"column", "Størrelse"},
            {"column", "Type"},
            {"column", "Ændringsdato"},
            {"menu item", "&Omdøb"},
            {"menu item", "&Slet"},
            {"menu item", "&Ny mappe"},
        };
        for (const auto& row : danish)
            EXPECT_TRUE(shows(row.what, QString::fromUtf8(row.text))) << row.what << " " << row.text;
        // The other way round from the table above: that one asks for each Danish text, this one
        // goes through every text found, so an English word in a place the table does not name
        // fails too. The first list must equal a whole text; the second is searched for in cells
        // alone.
        for (const Shown& shown : texts) {
            EXPECT_FALSE(english.contains(shown.text)) << shown.what << ": " << shown.text.toStdString();
            if (qstrcmp(shown.what, "cell") != 0) continue;
            for (const QString& word : englishInCells)
                EXPECT_FALSE(shown.text.contains(word)) << "cell: " << shown.text.toStdString();
        }
    }
}

} // namespace
namespace {

// The name field as a screen reader reads and edits it through the program's own reading of it:
// the text, whole attribute runs, the selection, the caret, each character where it is drawn,
// and edits.
TEST(FileDialogNameField, ReadsAndEditsAsAFieldDoes) {
    for (auto kind : {platform::QtFileDialog::Kind::Open, platform::QtFileDialog::Kind::Save}) {
        SCOPED_TRACE(kind == platform::QtFileDialog::Kind::Open ? "open dialog" : "save dialog");
        platform::QtFileDialog adapter(kind, nullptr);
        QFileDialog dialog;
        adapter.Configure(dialog);
        dialog.show();
        // Found by the object name that Qt's own dialog gives its name field; the checks below
        // compare what the accessible interface says with this widget.
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(edit);
        ASSERT_NE(field, nullptr);
        QAccessibleTextInterface* text = field->textInterface();
        QAccessibleEditableTextInterface* editing = field->editableTextInterface();
        ASSERT_NE(text, nullptr);
        ASSERT_NE(editing, nullptr);
        // Both kinds of dialog start with this name in the field. Its six characters are what the
        // offsets below count on.
        EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("vobrin"));
        EXPECT_EQ(text->characterCount(), 6);
        // The end offset is not included: 1 to 4 gives the characters at 1, 2 and 3.
        EXPECT_EQ(text->text(1, 4), QStringLiteral("obr"));
        for (int offset = 0; offset < 6; ++offset) {
            // Started at -1, so that a call which leaves them unwritten fails the check. The whole
            // text is one run, so every offset must give 0 to 6, not a run of its own.
            int start = -1, end = -1;
            text->attributes(offset, &start, &end);
            EXPECT_EQ(std::pair(start, end), std::pair(0, 6)) << "run at " << offset;
        }

        // Set through the interface, then read back both there and from the widget, so that an
        // answer merely remembered by the interface would not pass.
        text->setSelection(0, 1, 4);
        int start = -1, end = -1;
        text->selection(0, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(1, 4));
        EXPECT_EQ(edit->selectedText(), QStringLiteral("obr"));
        // The selection is taken away before the caret is moved, so that its removal is seen by
        // itself and not as a result of the move.
        text->removeSelection(0);
        EXPECT_EQ(text->selectionCount(), 0);
        text->setCursorPosition(2);
        EXPECT_EQ(edit->cursorPosition(), 2);
        EXPECT_EQ(text->cursorPosition(), 2);

        // Each character to the right of the one before, inside the field, and found there again.
        const QRect inField(edit->mapToGlobal(QPoint(0, 0)), edit->size());
        // The lowest int lets the first character pass, wherever on the screen the field stands.
        int right = std::numeric_limits<int>::min();
        for (int offset = 0; offset < 6; ++offset) {
            const QRect character = text->characterRect(offset);
            EXPECT_TRUE(inField.contains(character)) << "character " << offset;
            // QRect's right() is the last pixel inside, so neighbours that just touch differ by
            // one; equality leaves room for one shared pixel column.
            EXPECT_GE(character.left(), right) << "character " << offset;
            right = character.right();
            // A point well left of the middle, because a field that answers with the nearest caret
            // place would give the next offset from the middle on. A character 9 pixels wide is
            // asked at its left edge plus 2.
            const QPoint leftQuarter(character.left() + (character.width() - 1) / 4, character.center().y());
            EXPECT_EQ(text->offsetAtPoint(leftQuarter), offset) << "character " << offset;
        }

        // Offset 6 is the end of the text, so this appends. The three edits build on each other,
        // and their offsets count in the text the edit before has left.
        editing->insertText(6, QStringLiteral(".vbr"));
        EXPECT_EQ(edit->text(), QStringLiteral("vobrin.vbr"));
        // Replaces \"vobrin\", offsets 0 to 6 with the end not included, by a shorter word, which
        // moves the ending from offset 6 to 3.
        editing->replaceText(0, 6, QStringLiteral("mit"));
        EXPECT_EQ(edit->text(), QStringLiteral("mit.vbr"));
        // \"mit.vbr\" has seven characters, so 3 to 7 takes the ending up to the very end of the
        // text.
        editing->deleteText(3, 7);
        EXPECT_EQ(edit->text(), QStringLiteral("mit"));
    }
}

} // namespace

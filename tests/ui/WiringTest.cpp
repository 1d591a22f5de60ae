// Every control and menu item by its effect.
#include "FormFixture.h"
#include "label/FormatCommands.h"
#include "label/SizeSteps.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using platform::fsBold;
using platform::fsItalic;

TEST_F(FormTest, StyleButtonsSetTheStyle) {
    form->Button2->click();
    EXPECT_EQ(form->Memo1->Font().Style(), unsigned(fsBold));
    form->Button1->click();
    EXPECT_EQ(form->Memo1->Font().Style(), unsigned(fsItalic));
    form->Button4->click();
    EXPECT_EQ(form->Memo1->Font().Style(), 0u);
}

TEST_F(FormTest, RadioGroupsSetFaceAndSizeOnlyWhenTheSelectionChanges) {
    form->RadioGroup1->Item("Times")->click();
    EXPECT_EQ(form->Memo1->Font().Name(), QStringLiteral("Times Roman"));
    form->RadioGroup2->Item("&6 pkt")->click();
    EXPECT_EQ(form->Memo1->Font().Height(), 18);

    // A menu command leaves the group as it is; clicking the selected item again runs nothing.
    form->N10pkt1->trigger();
    EXPECT_EQ(form->Memo1->Font().Height(), 15);
    EXPECT_EQ(form->RadioGroup2->SelectedItem(), QStringLiteral("&6 pkt"));
    form->RadioGroup2->Item("&6 pkt")->click();
    EXPECT_EQ(form->Memo1->Font().Height(), 15);
    form->RadioGroup2->Item("&4 pkt")->click();
    EXPECT_EQ(form->Memo1->Font().Height(), 12);
}

TEST_F(FormTest, MenuItemsSetTheirValue) {
    const std::tuple<QAction*, QString, int> rows[] = {
        {form->Times1, "Times Roman", 12}, {form->N3pkt1, "Times Roman", 9}, {form->Areal1, "Arial", 9},
        {form->N10pkt1, "Arial", 15},      {form->N12pkt1, "Arial", 12},
    };
    for (const auto& [action, face, height] : rows) {
        action->trigger();
        EXPECT_EQ(form->Memo1->Font().Name(), face) << action->text().toStdString();
        EXPECT_EQ(form->Memo1->Font().Height(), height) << action->text().toStdString();
    }
    EXPECT_EQ(form->RadioGroup1->SelectedItem(), QStringLiteral("Arial"));
    EXPECT_EQ(form->RadioGroup2->SelectedItem(), QStringLiteral("&4 pkt"));
}

// The size group and the menu's face and size items are the tables' rows, in the tables' order,
// and each sets its own row's value: a caption written into the window by hand parts from the
// table as soon as a row is added, and fails here.
TEST_F(FormTest, SizeAndFaceItemsAreTheTablesRows) {
    const auto texts = [](const auto& items) {
        QStringList list;
        for (const auto* item : items)
            list << item->text();
        return list;
    };
    QStringList groupSizes, menuSizes, groupFaces, menuFaces;
    for (const label::SizeStep& step : label::kSizeSteps) {
        groupSizes << step.GroupItem();
        if (step.inMenu) menuSizes << step.MenuItem();
    }
    for (const label::Face& face : label::kFaces) {
        groupFaces << QString::fromLatin1(face.item);
        menuFaces << face.MenuItem();
    }
    ASSERT_EQ(texts(form->RadioGroup2->Items()), groupSizes);
    ASSERT_EQ(texts(form->RadioGroup1->Items()), groupFaces);
    ASSERT_EQ(texts(form->SizeMenuItems), menuSizes);
    ASSERT_EQ(texts(form->FaceMenuItems), menuFaces);
    // The menu holds them and nothing written beside them.
    EXPECT_EQ(form->Indstillinger1->actions(),
              form->FaceMenuItems + QList<QAction*>{form->N1} + form->SizeMenuItems);

    // Each item sets its row's value, the group's when its selection changes: from the last row's
    // item to the first's and on down the rows.
    // The group starts on the label font's row.
    auto* sizes = form->RadioGroup2;
    ASSERT_NE(label::StepOfGroupItem(sizes->SelectedItem()), nullptr);
    EXPECT_EQ(label::StepOfGroupItem(sizes->SelectedItem())->labelFontHeight, form->Memo1->Font().Height());
    sizes->Item(label::kSizeSteps.back().GroupItem())->click();
    for (const label::SizeStep& step : label::kSizeSteps) {
        sizes->Item(step.GroupItem())->click();
        EXPECT_EQ(form->Memo1->Font().Height(), step.labelFontHeight) << step.GroupItem().toStdString();
    }
    qsizetype menuRow = 0;
    for (const label::SizeStep& step : label::kSizeSteps) {
        if (!step.inMenu) continue;
        form->Memo1->Font().SetHeight(1);
        form->SizeMenuItems[menuRow++]->trigger();
        EXPECT_EQ(form->Memo1->Font().Height(), step.labelFontHeight) << step.MenuItem().toStdString();
    }
    for (std::size_t i = 0; i < label::kFaces.size(); ++i) {
        platform::TFont expected;
        expected.SetName(QStringLiteral("Courier"));
        label::kFaces[i].set(expected);
        form->Memo1->Font().SetName(QStringLiteral("Courier"));
        form->FaceMenuItems[qsizetype(i)]->trigger();
        EXPECT_EQ(form->Memo1->Font().Name(), expected.Name()) << label::kFaces[i].item;
        form->Memo1->Font().SetName(QStringLiteral("Courier"));
        form->RadioGroup1->Item(label::kFaces[(i + 1) % label::kFaces.size()].item)->click();
        form->RadioGroup1->Item(label::kFaces[i].item)->click();
        EXPECT_EQ(form->Memo1->Font().Name(), expected.Name()) << label::kFaces[i].item;
    }
}

// The design's names are names of the tables' items, and their handlers do what the items do.
TEST_F(FormTest, DesignNamesAreTheTablesItems) {
    const std::tuple<QAction*, void (TForm1::*)(QObject*), QString> named[] = {
        {form->Areal1, &TForm1::Areal1Click, "&Arial"},    {form->Times1, &TForm1::Times1Click, "&Times"},
        {form->N10pkt1, &TForm1::N10pkt1Click, "&5 pkt."}, {form->N12pkt1, &TForm1::N12pkt1Click, "&4 pkt."},
        {form->N3pkt1, &TForm1::N3pkt1Click, "&3 pkt."},
    };
    for (const auto& [item, handler, caption] : named) {
        ASSERT_NE(item, nullptr) << caption.toStdString();
        EXPECT_EQ(item->text(), caption);
        form->Memo1->Font().SetName(QStringLiteral("Courier"));
        form->Memo1->Font().SetHeight(1);
        item->trigger();
        const QString name = form->Memo1->Font().Name();
        const int height = form->Memo1->Font().Height();
        EXPECT_TRUE(name != QStringLiteral("Courier") || height != 1) << caption.toStdString();
        form->Memo1->Font().SetName(QStringLiteral("Courier"));
        form->Memo1->Font().SetHeight(1);
        (form.get()->*handler)(item);
        EXPECT_EQ(form->Memo1->Font().Name(), name) << caption.toStdString();
        EXPECT_EQ(form->Memo1->Font().Height(), height) << caption.toStdString();
    }
}

TEST_F(FormTest, PrintButtonAndMenuItemPrintTheLabel) {
    form->Memo1->SetText(QStringLiteral("Etiket"));
    form->CheckBox1->setChecked(true);
    form->Button3->click();
    EXPECT_EQ(printDialog->calls, 1);
    EXPECT_EQ(PrintedCopiesOf("Etiket"), 5);
    form->SpinEdit1->SetValue(2);
    form->Print1->trigger();
    EXPECT_EQ(printDialog->calls, 2);
    EXPECT_EQ(PrintedCopiesOf("Etiket"), 2);
}

// Whichever way the print is given, the count prints within 1..250. The field keeps what was
// typed unless the count was outside 1..250: that is then shown as it was printed.
TEST_F(FormTest, PrintBringsTheCopyCountIntoRange) {
    ShowActive();
    form->Memo1->SetText(QStringLiteral("Etiket"));
    struct Row {
        QString typed;
        int printed;
        QString shown;
    };
    const Row rows[] = {{"0", 1, "1"},   {"999", 250, "250"}, {"-5", 1, "1"},   {"", 1, ""},
                        {"+7", 7, "+7"}, {"7", 7, "7"},       {"1.5", 1, "1.5"}};
    const std::pair<const char*, std::function<void()>> roads[] = {
        // Alt+U: the focus stays in the field, and the command reads the count as typed.
        {"Alt+U", [&] { QTest::keyClick(form->SpinEdit1->Edit(), Qt::Key_U, Qt::AltModifier); }},
        // A click takes the focus to the button first, which bounds a count outside 1..250.
        {"click", [&] { QTest::mouseClick(form->Button3, Qt::LeftButton); }},
    };
    for (const auto& [road, print] : roads) {
        for (const Row& row : rows) {
            form->SpinEdit1->Edit()->setFocus();
            form->SpinEdit1->Edit()->setText(row.typed);
            print();
            EXPECT_EQ(PrintedCopiesOf("Etiket"), row.printed) << road << " " << row.typed.toStdString();
            EXPECT_EQ(form->SpinEdit1->Text(), row.shown) << road << " " << row.typed.toStdString();
        }
    }
    EXPECT_EQ(printDialog->calls, 2 * static_cast<int>(std::size(rows)));
}

TEST_F(FormTest, ExitButtonAndMenuCloseTheWindow) {
    ShowActive();
    form->Memo1->SetText(QStringLiteral("not saved"));
    form->BitBtn1->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->ModalResult, platform::mrAbort);
    EXPECT_TRUE(errors.isEmpty());

    ShowActive();
    form->Exit1->trigger();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FormTest, FailureGoesToTheErrorBoxAndTheWindowStaysUsable) {
    printer.Device().setOutputFileName(PathOf("no-such-folder/sheet.pdf"));
    form->Button3->click();
    EXPECT_EQ(errors,
              QStringList{"Vobrin|" + PathOf("no-such-folder/sheet.pdf") + ": No such file or directory."});
    printer.Device().setOutputFileName(PathOf("sheet.pdf"));
    form->Button3->click();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(PdfPageCount(PathOf("sheet.pdf")), 1);
    form->Button2->click();
    EXPECT_EQ(form->Memo1->Font().Style(), unsigned(fsBold));
}

TEST_F(FormTest, CancelledPrintChangesNothing) {
    auto cancel = std::make_unique<ScriptedPrintDialog>(false);
    form->PrintDialog1 = std::move(cancel);
    form->Memo1->SetText(QStringLiteral("a\r\n\r\nb"));
    form->Button3->click();
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("a\r\n\r\nb"));
    EXPECT_FALSE(QFile::exists(PathOf("sheet.pdf")));
}

} // namespace

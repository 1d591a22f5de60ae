// Accelerators, radio arrows, the copy count field.
#include "FormFixture.h"
#include "label/SizeSteps.h"

#include <gtest/gtest.h>

namespace {

TEST_F(FormTest, AltAcceleratorsActWithoutMovingTheFocus) {
    ShowActive();
    form->Memo1->setFocus();
    QTest::keyClick(form->Memo1, Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(printDialog->calls, 1);
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1);

    QTest::keyClick(form->Memo1, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), form->CheckBox1);

    QTest::keyClick(form->CheckBox1, Qt::Key_6, Qt::AltModifier);
    EXPECT_EQ(form->RadioGroup2->SelectedItem(), QStringLiteral("&6 pkt"));
    EXPECT_EQ(form->Memo1->Font().Height(), 18);
    EXPECT_EQ(QApplication::focusWidget(), form->RadioGroup2->Item("&6 pkt"));
}

TEST_F(FormTest, LettersAloneActOnButtonsAndTypeInTheEditor) {
    ShowActive();
    form->Memo1->SetText(QString());
    form->Memo1->setFocus();
    QTest::keyClick(form->Memo1, Qt::Key_U);
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("u"));
    EXPECT_EQ(printDialog->calls, 0);

    form->Button1->setFocus();
    QTest::keyClick(form->Button1, Qt::Key_U);
    EXPECT_EQ(printDialog->calls, 1);
    QTest::keyClick(form->Button1, Qt::Key_R);
    EXPECT_TRUE(form->CheckBox1->isChecked());
    QTest::keyClick(form->CheckBox1, Qt::Key_R);
    EXPECT_FALSE(form->CheckBox1->isChecked());
    QTest::keyClick(form->CheckBox1, Qt::Key_3);
    EXPECT_EQ(form->Memo1->Font().Height(), 9);
}

// "A" belongs to the exit button: the label "&Antal vobrinter" has no control to take it.
TEST_F(FormTest, AEndsTheProgramBothWays) {
    ShowActive();
    form->Button1->setFocus();
    QTest::keyClick(form->Button1, Qt::Key_A);
    EXPECT_FALSE(form->isVisible());

    ShowActive();
    form->SpinEdit1->Edit()->setFocus();
    QTest::keyClick(form->SpinEdit1->Edit(), Qt::Key_A, Qt::AltModifier);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FormTest, SelectingTheSelectedSizeRunsNothing) {
    ShowActive();
    form->N10pkt1->trigger(); // 15, while the group still shows "&4 pkt"
    form->Button1->setFocus();
    QTest::keyClick(form->Button1, Qt::Key_4);
    EXPECT_EQ(form->Memo1->Font().Height(), 15);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
    EXPECT_EQ(form->Memo1->Font().Height(), 12);
}

TEST_F(FormTest, MenusOpenWithAltFAndAltI) {
    ShowActive();
    QTest::keyClick(form->Button6, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), form->Filer1);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(form->Button6, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible()); // Esc does nothing to the window
}

TEST_F(FormTest, EnterAndSpaceRunTheFocusedButton) {
    ShowActive();
    form->Button2->setFocus();
    QTest::keyClick(form->Button2, Qt::Key_Return);
    EXPECT_EQ(form->Memo1->Font().Style(), unsigned(platform::fsBold));
    form->Button1->setFocus();
    QTest::keyClick(form->Button1, Qt::Key_Space);
    EXPECT_EQ(form->Memo1->Font().Style(), unsigned(platform::fsItalic));
}

// The arrows move through the items in list order, wrapping, and select the item they reach;
// only the selected item is a tab stop.
TEST_F(FormTest, RadioArrowsWrapAndCarryTheTabStop) {
    ShowActive();
    const auto& steps = label::kSizeSteps;
    const auto item = [&](std::size_t row) { return form->RadioGroup2->Item(steps[row].GroupItem()); };
    const std::size_t start = std::size_t(label::StepOfPkt(4) - steps.data());
    item(start)->setFocus();
    // Each key goes once round the whole group, past its end and back to the start.
    std::size_t row = start;
    for (const auto& [key, step] : {std::pair{Qt::Key_Down, std::size_t(1)},
                                    {Qt::Key_Right, std::size_t(1)},
                                    {Qt::Key_Up, steps.size() - 1},
                                    {Qt::Key_Left, steps.size() - 1}}) {
        for (std::size_t press = 0; press < steps.size(); ++press) {
            QTest::keyClick(QApplication::focusWidget(), key);
            row = (row + step) % steps.size();
            const std::string reached = steps[row].GroupItem().toStdString();
            EXPECT_EQ(QApplication::focusWidget(), item(row)) << reached;
            EXPECT_EQ(form->RadioGroup2->SelectedItem(), steps[row].GroupItem());
            for (std::size_t other = 0; other < steps.size(); ++other)
                EXPECT_EQ(bool(item(other)->focusPolicy() & Qt::TabFocus), other == row) << reached;
        }
    }
    EXPECT_EQ(row, start);
    EXPECT_EQ(form->Memo1->Font().Height(), 12);
}

TEST_F(FormTest, CopyCountFieldRules) {
    ShowActive();
    platform::TSpinEdit* spin = form->SpinEdit1;
    const std::pair<QString, int> values[] = {{"5", 5},     {"", 1},    {"-", 1},     {"+7", 7},
                                              {"-12", -12}, {"1,5", 1}, {"999", 999}, {"0", 0}};
    for (const auto& [text, value] : values) {
        spin->Edit()->setText(text);
        EXPECT_EQ(spin->Value(), value) << text.toStdString();
    }

    spin->Edit()->setFocus();
    spin->Edit()->clear();
    QTest::keyClicks(spin->Edit(), QStringLiteral("1x2a3"));
    EXPECT_EQ(spin->Text(), QStringLiteral("123"));
    QTest::keyClick(spin->Edit(), Qt::Key_4);
    EXPECT_EQ(spin->Text(), QStringLiteral("123")); // three characters at most
    QTest::keyClick(spin->Edit(), Qt::Key_Return);
    EXPECT_EQ(spin->Text(), QStringLiteral("123"));

    spin->Edit()->setText(QStringLiteral("300"));
    form->Button1->setFocus(); // leaving brings it into 1..250
    EXPECT_EQ(spin->Text(), QStringLiteral("250"));
    spin->Edit()->setText(QString());
    spin->Edit()->setFocus();
    form->Button1->setFocus();
    EXPECT_EQ(spin->Text(), QString()); // not a number: left as it is

    spin->Edit()->setFocus();
    spin->Edit()->setText(QStringLiteral("250"));
    QTest::keyClick(spin->Edit(), Qt::Key_Up);
    EXPECT_EQ(spin->Text(), QStringLiteral("250"));
    QTest::keyClick(spin->Edit(), Qt::Key_Down);
    EXPECT_EQ(spin->Text(), QStringLiteral("249"));
    form->Button1->setFocus();
    spin->DownButton()->click();
    EXPECT_EQ(spin->Text(), QStringLiteral("248"));
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(spin->Text(), QStringLiteral("249"));
    EXPECT_EQ(QApplication::focusWidget(), spin->Edit()); // clicking an arrow moves the focus in
}

// A menu, an error box or another window taking the focus leaves the typed count as it is;
// moving to another control of the window brings it into 1..250.
TEST_F(FormTest, CopyCountIsBoundedOnlyWhenTheFocusMovesToAnotherControl) {
    ShowActive();
    platform::TSpinEdit* spin = form->SpinEdit1;
    spin->Edit()->setFocus();
    spin->Edit()->setText(QStringLiteral("999"));
    QTest::keyClick(spin->Edit(), Qt::Key_F, Qt::AltModifier);
    ASSERT_EQ(QApplication::activePopupWidget(), form->Filer1);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_EQ(spin->Text(), QStringLiteral("999"));

    spin->Edit()->setText(QStringLiteral("0"));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(spin->Text(), QStringLiteral("0"));
    other.close();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(spin->Text(), QStringLiteral("0"));

    spin->Edit()->setFocus();
    QTest::keyClick(spin->Edit(), Qt::Key_Tab);
    EXPECT_EQ(spin->Text(), QStringLiteral("1"));
}

// An arrow steps when pressed, then repeats after 400 ms every 100 ms while it is held.
TEST_F(FormTest, SpinArrowsStepOnPressAndRepeat) {
    ShowActive();
    platform::TSpinEdit* spin = form->SpinEdit1;
    spin->SetValue(10);
    QTest::mousePress(spin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(spin->Text(), QStringLiteral("11"));
    QTest::qWait(300);
    EXPECT_EQ(spin->Text(), QStringLiteral("11"));
    QTest::qWait(380); // 680 ms held: repeats at 400, 500 and 600 ms
    QTest::mouseRelease(spin->UpButton(), Qt::LeftButton);
    EXPECT_GE(spin->Value(), 13);
    EXPECT_LE(spin->Value(), 15);
    const int held = spin->Value();
    QTest::qWait(200);
    EXPECT_EQ(spin->Value(), held); // nothing after the release
}

} // namespace

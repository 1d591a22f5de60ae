// What a screen reader learns of the window through Qt's accessibility interfaces: each
// control's role, name, description and value.
#include "platform/controls/Accessibility.h"
#include "FormFixture.h"
#include "label/FormatCommands.h"
#include "label/SizeSteps.h"

#include <QAccessible>
#include <QFontInfo>
#include <QRegularExpression>

namespace {

class AccessibilityTest : public FormTest {
protected:
    static QAccessibleInterface* Of(QObject* object) { return QAccessible::queryAccessibleInterface(object); }
    // What a screen reader calls a control: its name, else its label's (a control with a label of
    // its own is named by it).
    static QString Called(QAccessibleInterface* node) {
        QString called = node->text(QAccessible::Name);
        if (called.isEmpty())
            for (const auto& [label, relation] : node->relations(QAccessible::Label))
                called += label->text(QAccessible::Name);
        return called;
    }
};

TEST_F(AccessibilityTest, EveryControlSaysWhatItIs) {
    const QString windowHint =
        QString::fromUtf8("Alt+understreget tegn vælger funktion eller brug tab-tasten");
    struct Row {
        const char* what;
        QObject* control;
        QAccessible::Role role;
        QString name;
        QString description; // its own hint: the window's, that shows over some, the window tells
        bool value;          // offers a value interface
    } rows[] = {
        {"BitBtn1", form->BitBtn1, QAccessible::Button, "Afslut", "Afslut programmet", false},
        {"Button1", form->Button1, QAccessible::Button, "Italic", "", false},
        {"Button2", form->Button2, QAccessible::Button, "Bold", "", false},
        {"Button3", form->Button3, QAccessible::Button, "Udskriv vobrin", "Udskriv vobrin til valgt printer",
         false},
        {"Button4", form->Button4, QAccessible::Button, "Normal.", "", false},
        {"Button5", form->Button5, QAccessible::Button, "Hent vobrin", "Hent en gemt vobrin", false},
        {"Button6", form->Button6, QAccessible::Button, "Hent standard", "Hent standard vobrin", false},
        {"Button7", form->Button7, QAccessible::Button, "Gem standard", "Gem aktuelle vobrin som standard",
         false},
        {"Button8", form->Button8, QAccessible::Button, "Gem vobrin", "Gem aktuelle vobrin", false},
        {"Memo1", form->Memo1, QAccessible::EditableText, "Skriv din vobrin her", "Skriv din vobrin her",
         false},
        // Named by its label, Label2, alone (TheCountAndTheEditorAreLabelledByTheirLabels).
        {"SpinEdit1", form->SpinEdit1, QAccessible::SpinBox, "", QString::fromUtf8("Vælg antal vobrinter"),
         true},
        {"CheckBox1", form->CheckBox1, QAccessible::CheckBox, "Med ramme",
         "Afkrydset giver ramme om vobrinten", false},
        {"RadioGroup2", form->RadioGroup2, QAccessible::Grouping, QString::fromUtf8("Størrelse"),
         QString::fromUtf8("3 pkt kun til meget små vobrinter m. laserprinter"), false},
        {"RadioGroup2 item 3 pkt", form->RadioGroup2->Item("&3 pkt"), QAccessible::RadioButton, "3 pkt", "",
         false},
        {"RadioGroup1", form->RadioGroup1, QAccessible::Grouping, "Skrifttype",
         QString::fromUtf8("Vælg skrift"), false},
        {"RadioGroup1 item Times", form->RadioGroup1->Item("Times"), QAccessible::RadioButton, "Times", "",
         false},
        {"Label2", form->Label2, QAccessible::StaticText, "Antal vobrinter", windowHint, false},
    };
    for (const Row& row : rows) {
        QAccessibleInterface* control = Of(row.control);
        ASSERT_NE(control, nullptr) << row.what;
        EXPECT_EQ(control->role(), row.role) << row.what;
        EXPECT_EQ(control->text(QAccessible::Name), row.name) << row.what;
        EXPECT_EQ(control->text(QAccessible::Description), row.description) << row.what;
        EXPECT_EQ(control->valueInterface() != nullptr, row.value) << row.what;
    }
}

// Every control with an underlined letter tells its Alt key, as the key of its action, though
// the window, not the control, handles the keys.
TEST_F(AccessibilityTest, EveryUnderlinedLetterIsToldAsTheControlsKey) {
    const struct Row {
        const char* what;
        QObject* control;
        QString key;
    } rows[] = {
        {"Button3", form->Button3, "Alt+U"},
        {"Button6", form->Button6, "Alt+H"},
        {"BitBtn1", form->BitBtn1, "Alt+A"},
        {"Button1", form->Button1, ""},
        {"CheckBox1", form->CheckBox1, "Alt+R"},
        {"RadioGroup2 item 0", form->RadioGroup2->Items()[0], "Alt+6"},
    };
    for (const Row& row : rows) {
        QAccessibleInterface* control = Of(row.control);
        ASSERT_TRUE(control && control->actionInterface()) << row.what;
        QAccessibleActionInterface* actions = control->actionInterface();
        EXPECT_EQ(control->text(QAccessible::Accelerator), row.key) << row.what;
        EXPECT_EQ(actions->keyBindingsForAction(actions->actionNames().value(0)).join(QString()), row.key)
            << row.what;
    }
    EXPECT_TRUE(form->Button3->shortcut().isEmpty()); // the window's accelerators, not the button's
}

// A change of the label font, from the menu, the groups or the buttons, is announced once, as the
// font the label now has; a command that changes nothing announces nothing.
TEST_F(AccessibilityTest, AFontChangeIsAnnouncedOnceAsTheLabelsFont) {
    ShowActive();
    const struct Row {
        const char* what;
        std::function<void()> command;
        QString told; // empty: nothing is announced
    } rows[] = {
        {"Times from the menu", [&] { form->Times1->trigger(); }, "Skrift Times Roman, 4 pkt, normal"},
        {"3 pkt. from the menu", [&] { form->N3pkt1->trigger(); }, "Skrift Times Roman, 3 pkt, normal"},
        {"Italic", [&] { form->Button1->click(); }, "Skrift Times Roman, 3 pkt, kursiv"},
        {"Bold", [&] { form->Button2->click(); }, "Skrift Times Roman, 3 pkt, fed"},
        {"Bold again", [&] { form->Button2->click(); }, ""},
        {"Normal.", [&] { form->Button4->click(); }, "Skrift Times Roman, 3 pkt, normal"},
        {"6 pkt in the group", [&] { form->RadioGroup2->Items()[0]->click(); },
         "Skrift Times Roman, 6 pkt, normal"},
        {"Times in the group, the face the label has", [&] { form->RadioGroup1->Items()[1]->click(); }, ""},
        {"Arial in the group", [&] { form->RadioGroup1->Items()[0]->click(); },
         "Skrift Arial, 6 pkt, normal"},
    };
    // What the window announces: each showing of its notification, with the text it shows.
    struct Shows : QObject {
        QStringList told;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show) told << static_cast<QWidget*>(watched)->accessibleName();
            return false;
        }
    } shows;
    platform::Announce(form.get(), QString()); // the notification is made as it is first announced
    QWidget* announcement = form->findChild<QWidget*>(QStringLiteral("vobrinAnnouncement"));
    ASSERT_NE(announcement, nullptr);
    announcement->installEventFilter(&shows);
    for (const Row& row : rows) {
        shows.told.clear();
        row.command();
        EXPECT_EQ(shows.told, row.told.isEmpty() ? QStringList() : QStringList{row.told}) << row.what;
    }
    announcement->removeEventFilter(&shows);
}

// Nothing that a user can press, tick, choose or type into is left without a name (its own or its
// label's), anywhere in the window: the spin box's field and arrows are parts of the spin box,
// not nameless controls.
TEST_F(AccessibilityTest, NoControlInTheWindowIsNameless) {
    ShowActive();
    QStringList nameless;
    int named = 0;
    const std::function<void(QAccessibleInterface*, QString)> walk = [&](QAccessibleInterface* node,
                                                                         QString path) {
        path += QLatin1Char('/') + QString::number(node->role(), 16);
        switch (node->role()) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::SpinBox:
        case QAccessible::EditableText:
        case QAccessible::ComboBox:
        case QAccessible::Slider:
            if (Called(node).trimmed().isEmpty())
                nameless << path;
            else
                ++named;
            break;
        default:
            break;
        }
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* child = node->child(i)) walk(child, path);
    };
    walk(Of(form.get()), QString());
    EXPECT_EQ(nameless, QStringList());
    // Buttons, editor, spin box, check box, and a radio item for each size and face of the tables.
    EXPECT_EQ(named, 9 + 1 + 1 + 1 + int(label::kSizeSteps.size() + label::kFaces.size()));
    EXPECT_EQ(Of(form->SpinEdit1)->childCount(), 0);
}

TEST_F(AccessibilityTest, SpinBoxOffersItsValueAndBoundsAndAnnouncesChanges) {
    QAccessibleInterface* spin = Of(form->SpinEdit1);
    QAccessibleValueInterface* value = spin->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue(), QVariant(5));
    EXPECT_EQ(value->minimumValue(), QVariant(1));
    EXPECT_EQ(value->maximumValue(), QVariant(250));
    EXPECT_EQ(spin->text(QAccessible::Value), QStringLiteral("5"));
    ASSERT_NE(spin->textInterface(), nullptr);
    EXPECT_EQ(spin->textInterface()->text(0, spin->textInterface()->characterCount()), QStringLiteral("5"));

    // Typed, stepped with the arrow key, and set through the interface. (That each change is
    // announced needs a platform that passes events on: tests/a11y reads them through AT-SPI.)
    ShowActive();
    form->SpinEdit1->Edit()->setFocus(Qt::TabFocusReason);
    form->SpinEdit1->Edit()->end(false);
    QTest::keyClick(form->SpinEdit1->Edit(), Qt::Key_7);
    EXPECT_EQ(value->currentValue(), QVariant(57));
    QTest::keyClick(form->SpinEdit1->Edit(), Qt::Key_Up);
    EXPECT_EQ(spin->text(QAccessible::Value), QStringLiteral("58"));
    value->setCurrentValue(300);
    EXPECT_EQ(form->SpinEdit1->Text(), QStringLiteral("250"));
    // The focus is in the field; the spin box is what has it.
    EXPECT_TRUE(spin->state().focused);
    form->Memo1->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(spin->state().focused);
}

// The editor's text attributes give the label font's face and its size in the label's pkt, as
// the size group and the menu name it.
TEST_F(AccessibilityTest, EditorReportsTheLabelFontInItsPkt) {
    QAccessibleTextInterface* text = Of(form->Memo1)->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, 5), QStringLiteral("Dette"));
    const auto pkt = [&] {
        int start = -1, end = -1;
        const QString attributes = text->attributes(3, &start, &end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, text->characterCount());
        EXPECT_TRUE(attributes.contains(QStringLiteral("font-family:\"Arial\""))) << attributes.toStdString();
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("font-size:([0-9.]+)pt;")).match(attributes);
        EXPECT_TRUE(size.hasMatch()) << attributes.toStdString();
        return size.captured(1).toDouble();
    };
    EXPECT_EQ(pkt(), 4);
    form->N3pkt1->trigger();
    EXPECT_EQ(pkt(), 3);
    form->N10pkt1->trigger();
    EXPECT_EQ(pkt(), 5);
    form->RadioGroup2->Item("&6 pkt")->click();
    EXPECT_EQ(pkt(), 6);
    form->Button2->click();
    int start, end;
    EXPECT_TRUE(text->attributes(0, &start, &end).contains(QStringLiteral("font-weight:bold")));
}

// The copy count and the editor are labelled by the labels that name them, which pass them no
// focus: the relation is a screen reader's only.
TEST_F(AccessibilityTest, TheCountAndTheEditorAreLabelledByTheirLabels) {
    for (auto [control, label] : {std::pair<QWidget*, QLabel*>{form->SpinEdit1, form->Label2},
                                  std::pair<QWidget*, QLabel*>{form->Memo1, form->Label1}}) {
        const auto relations = Of(control)->relations(QAccessible::Label);
        ASSERT_EQ(relations.size(), 1) << label->text().toStdString();
        EXPECT_EQ(relations[0].first->object(), label);
        EXPECT_EQ(relations[0].second, QAccessible::Label);
        const auto labelFor = Of(label)->relations(QAccessible::Labelled);
        ASSERT_EQ(labelFor.size(), 1) << label->text().toStdString();
        EXPECT_EQ(labelFor[0].first->object(), control);
        EXPECT_EQ(label->buddy(), nullptr);
    }
}

// The drop-down menus are written in the menu bar's font, not the application's default.
TEST_F(FormTest, MenusUseTheMenuBarsFont) {
    ShowActive();
    const QFontInfo bar(form->MainMenu1->font());
    for (QMenu* menu : {form->Filer1, form->Indstillinger1}) {
        menu->popup(form->MainMenu1->mapToGlobal(QPoint(0, form->MainMenu1->height())));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QFontInfo shown(menu->font());
        EXPECT_EQ(shown.family(), bar.family()) << menu->title().toStdString();
        EXPECT_EQ(shown.pixelSize(), bar.pixelSize()) << menu->title().toStdString();
        EXPECT_NE(shown.pixelSize(), QFontInfo(QApplication::font(menu)).pixelSize());
        menu->close();
    }
}

} // namespace

// The window's design: the values a slip would break.
#include "FormFixture.h"
#include "label/FormatCommands.h"
#include "label/SizeSteps.h"
#include "label/StartText.h"
#include "platform/controls/Hints.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QHelpEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

TEST_F(FormTest, WindowIsAsDesigned) {
    ShowActive();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vobrinprogram ver 1.1, for Win 95/98, Tollek 2000"));
    EXPECT_EQ(form->frameGeometry().size(), QSize(645, 459));
    const QRect screen = form->screen()->geometry();
    EXPECT_EQ(form->frameGeometry().topLeft(),
              QPoint(std::max(0, (screen.width() - 645) / 2), std::max(0, (screen.height() - 459) / 2)));
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(0, 128, 0));
    EXPECT_EQ(QFontInfo(form->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_EQ(form->focusWidget(), form->Button6);
}

// Resizing moves no control; a window smaller than the controls' area scrolls.
TEST_F(FormTest, ResizingKeepsPositionsAndScrollsWhenSmall) {
    ShowActive();
    auto* scroller = qobject_cast<QScrollArea*>(form->centralWidget());
    ASSERT_NE(scroller, nullptr);
    form->resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(form->CheckBox1->geometry(), QRect(512, 144, 113, 25));
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    form->resize(300, 150);
    QApplication::processEvents();
    EXPECT_EQ(form->CheckBox1->geometry(), QRect(512, 144, 113, 25));
    EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
}

TEST_F(FormTest, ControlsStandWhereDesigned) {
    struct Row {
        QWidget* control;
        QRect geometry;
        QString caption;
    } rows[] = {
        {form->BitBtn1, {8, 8, 75, 25}, "&Afslut"},
        {form->Button1, {96, 8, 75, 25}, "Italic"},
        {form->Button3, {8, 40, 75, 25}, "&Udskriv vobrin"},
        {form->Button2, {96, 40, 75, 25}, "Bold"},
        {form->Button4, {96, 72, 75, 25}, "Normal."},
        {form->Button8, {8, 128, 75, 25}, "Gem vobrin"},
        {form->Button5, {96, 128, 75, 25}, "Hent vobrin"},
        {form->Button7, {8, 168, 75, 25}, "Gem standard"},
        {form->Button6, {96, 168, 75, 25}, "&Hent standard"},
        {form->Memo1, {192, 32, 193, 144}, ""},
        {form->RadioGroup2, {400, 24, 97, 89}, QString::fromUtf8("  Størrelse")},
        {form->RadioGroup1, {520, 40, 105, 73}, "   Skrifttype"},
        {form->SpinEdit1, {432, 144, 49, 26}, ""},
        {form->CheckBox1, {512, 144, 113, 25}, "Med &ramme"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.control->geometry(), row.geometry) << row.caption.toStdString();
        if (auto* button = qobject_cast<QAbstractButton*>(row.control)) {
            EXPECT_EQ(button->text(), row.caption);
        }
        if (auto* group = qobject_cast<QGroupBox*>(row.control)) {
            EXPECT_EQ(group->title(), row.caption);
        }
    }
    EXPECT_EQ(form->Label1->pos(), QPoint(202, 13));
    EXPECT_EQ(form->Label2->pos(), QPoint(424, 124));
    EXPECT_EQ(form->Memo1->Text(), label::StartText());
    EXPECT_EQ(form->SpinEdit1->Text(), QStringLiteral("5"));
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->RadioGroup1->SelectedItem(), QStringLiteral("Arial"));
    EXPECT_EQ(form->RadioGroup2->SelectedItem(), QStringLiteral("&4 pkt"));
}

// However many rows a table holds, every item of every group shows wholly: inside its group's
// frame, below its title, as tall as its mark and its caption's ink, nothing cut off; and a
// group overlaps no other control and stays on the window's controls' area.
TEST_F(FormTest, EveryGroupItemShowsWhollyInsideItsGroup) {
    ShowActive();
    const QWidget* surface = form->RadioGroup1->parentWidget();
    const QList<platform::TRadioGroup*> groups = surface->findChildren<platform::TRadioGroup*>();
    ASSERT_EQ(groups.size(), 2);
    for (const platform::TRadioGroup* group : groups) {
        const std::string name = group->title().toStdString();
        EXPECT_TRUE(QRect(QPoint(), surface->minimumSize()).contains(group->geometry())) << name;
        for (const QWidget* other : surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != group && other->isVisible()) {
                EXPECT_FALSE(other->geometry().intersects(group->geometry()))
                    << name << " overlaps " << other->metaObject()->className();
            }
        for (const QRadioButton* item : group->Items()) {
            const std::string caption = name + ": " + item->text().toStdString();
            EXPECT_TRUE(item->isVisible()) << caption;
            EXPECT_TRUE(group->contentsRect().contains(item->geometry())) << caption;
            EXPECT_EQ(item->visibleRegion(), QRegion(item->rect())) << caption;
            const int mark = item->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, item);
            const QRect ink = item->fontMetrics().tightBoundingRect(item->text().remove(QLatin1Char('&')));
            EXPECT_GE(item->height(), std::max(mark, ink.height())) << caption;
            EXPECT_GE(item->width(), item->sizeHint().width()) << caption;
        }
    }
}

// Where no start line is wider than the editor, the start text counts its nine lines. At the
// design's 193 pixels the longest lines wrap in Liberation Sans, so the editor is widened here.
TEST_F(FormTest, StartTextCountsNineLinesWhereEachFits) {
    form->Memo1->resize(260, 144);
    EXPECT_EQ(form->Memo1->Lines().Count(), 9);
    EXPECT_EQ(form->Memo1->Lines().Get(0), QStringLiteral("Dette program er beregnet til at fremstille "));
    EXPECT_EQ(form->Memo1->Lines().Get(8), QStringLiteral("bruge en tekstbehandling."));
    EXPECT_EQ(form->Memo1->Lines().Get(9), QString());
}

TEST_F(FormTest, FontsAndColoursOfTheControls) {
    const auto white = [](QWidget* w) { return w->palette().color(QPalette::WindowText) == Qt::white; };
    for (QWidget* w : std::initializer_list<QWidget*>{form->Label1, form->Label2}) {
        EXPECT_EQ(w->font().pixelSize(), 15);
        EXPECT_FALSE(w->font().bold());
        EXPECT_TRUE(white(w));
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{form->RadioGroup1, form->RadioGroup2, form->CheckBox1}) {
        EXPECT_EQ(w->font().pixelSize(), 15);
        EXPECT_TRUE(w->font().bold());
        EXPECT_TRUE(white(w));
    }
    EXPECT_TRUE(form->SpinEdit1->font().bold());
    EXPECT_EQ(form->SpinEdit1->font().pixelSize(), 15);
    EXPECT_EQ(form->Button1->font().pixelSize(), 11);
    EXPECT_EQ(form->Memo1->Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(form->Memo1->Font().Height(), 12);
}

TEST_F(FormTest, MenuIsAsDesigned) {
    const auto captions = [](QMenu* menu) {
        QStringList texts;
        for (QAction* a : menu->actions()) {
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
            EXPECT_TRUE(a->shortcut().isEmpty());
            EXPECT_FALSE(a->isCheckable());
        }
        return texts;
    };
    EXPECT_EQ(form->Filer1->title(), QStringLiteral("&Filer"));
    EXPECT_EQ(captions(form->Filer1),
              QStringList({"&Ny standard", QString::fromUtf8("&Sæt standard"), "&Hent vobrin", "&Gem vobrin",
                           "-", "&Udskriv", "&Vis udskrift", "-", "&Exit"}));
    EXPECT_EQ(form->Indstillinger1->title(), QStringLiteral("&Indstillinger"));
    QStringList settings; // the faces, a line, the sizes the menu offers (tests/label pins the tables)
    for (const label::Face& face : label::kFaces)
        settings << face.MenuItem();
    settings << QStringLiteral("-");
    for (const label::SizeStep& step : label::kSizeSteps)
        if (step.inMenu) settings << step.MenuItem();
    EXPECT_EQ(captions(form->Indstillinger1), settings);
}

// Tab and Shift+Tab go through the 14 stops in order and wrap around.
TEST_F(FormTest, TabOrder) {
    ShowActive();
    const QList<QWidget*> stops{form->Button6,
                                form->Memo1,
                                form->RadioGroup2->Item("&4 pkt"),
                                form->SpinEdit1->Edit(),
                                form->CheckBox1,
                                form->Button3,
                                form->Button1,
                                form->Button2,
                                form->Button4,
                                form->BitBtn1,
                                form->RadioGroup1->Item("Arial"),
                                form->Button5,
                                form->Button8,
                                form->Button7};
    for (int i = 1; i <= stops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), stops[i % stops.size()])
            << i << " " << QApplication::focusWidget()->metaObject()->className();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->Button7);
}

TEST_F(FormTest, HintsByTheTwoWalks) {
    const QString window = QString::fromUtf8("Alt+understreget tegn vælger funktion eller brug tab-tasten");
    const std::pair<QWidget*, QString> rows[] = {
        {form->BitBtn1, "Afslut programmet"},
        {form->Button3, "Udskriv vobrin til valgt printer"},
        {form->Button5, "Hent en gemt vobrin"},
        {form->Button6, "Hent standard vobrin"},
        {form->Button7, "Gem aktuelle vobrin som standard"},
        {form->Button8, "Gem aktuelle vobrin"},
        {form->Memo1, "Skriv din vobrin her"},
        {form->CheckBox1, "Afkrydset giver ramme om vobrinten"},
        {form->RadioGroup1, QString::fromUtf8("Vælg skrift")},
        {form->RadioGroup1->Item("Times"), QString::fromUtf8("Vælg skrift")},
        {form->RadioGroup2->Item("&6 pkt"),
         QString::fromUtf8("3 pkt kun til meget små vobrinter m. laserprinter")},
        {form->Button1, window},
        {form->Button2, window},
        {form->Button4, window},
        {form->Label1, window},
        {form->Label2, window},
        {form->centralWidget(), window},
        {form->SpinEdit1, window},
        {form->SpinEdit1->Edit(), window},
        {form->SpinEdit1->UpButton(), window},
    };
    for (const auto& [control, text] : rows) {
        EXPECT_EQ(platform::HintToShow(control), text) << control->metaObject()->className();
        EXPECT_EQ(control->toolTip(), text);
    }
    // No item of the menu has a hint, nor has a drop-down menu itself.
    for (QMenu* menu : {form->Filer1, form->Indstillinger1}) {
        EXPECT_EQ(menu->toolTip(), QString());
        for (QAction* item : menu->actions())
            EXPECT_EQ(item->toolTip(), item->text().remove(QLatin1Char('&')))
                << "Qt's own: the plain caption";
    }
}

// With the events Qt sends for a real pointer: a hint shows on a control after a rest, and after
// the pointer has been on bare window it shows again on the same control. Over an open menu no
// hint shows.
TEST_F(FormTest, HintsWithARealPointer) {
    platform::InstallHintTiming(); // as the program starts
    qApp->installEventFilter(new platform::HintRules(form.get()));
    ShowActive();
    const auto restOn = [&](QWidget* widget, QPoint at, int ms) {
        QTest::mouseMove(widget, at);
        QTest::qWait(ms);
    };
    restOn(form->BitBtn1, {20, 12}, 0);
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 10000);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Afslut programmet"));
    restOn(form->centralWidget(), {50, 112}, 300); // bare green
    restOn(form->BitBtn1, {22, 14}, 0);
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 10000);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Afslut programmet"));

    QToolTip::hideText();
    form->Filer1->popup(form->mapToGlobal(QPoint(10, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Filer1));
    restOn(form->Filer1, {30, 10}, 900);
    EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
    form->Filer1->hide();
}

// The hint timings: 500 ms to the first hint; while one shows, another control's at once; a
// hint hides after 2500 ms; and after it hid, the next waits its 500 ms again. On a loaded
// machine a wait may last longer than asked, so each "not yet" is judged by the time that
// really passed, and each "now" is waited for, bounded, and then judged by that time (the clock
// starts before the pointer moves; Qt's coarse timers may fire up to 5 % early, and a little
// more is allowed).
TEST_F(FormTest, HintTimings) {
    platform::InstallHintTiming(); // as the program starts
    qApp->installEventFilter(new platform::HintRules(form.get()));
    ShowActive();
    QElapsedTimer clock;
    const auto waitFor = [&](bool visible) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible() == visible; }, 10000))
            << "the hint did not " << (visible ? "show" : "hide") << " within 10 s";
        return clock.elapsed();
    };
    // The pointer comes to rest on the control: no hint before 500 ms, its hint after.
    const auto hintAfterTheWait = [&](QWidget* control) {
        clock.start();
        QTest::mouseMove(control, {20, 12});
        QTest::qWait(300);
        if (clock.elapsed() < 450) {
            EXPECT_FALSE(QToolTip::isVisible()) << "a hint before its 500 ms";
        }
        EXPECT_GE(waitFor(true), 450) << "the hint showed too early";
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hintAfterTheWait(form->Button3), QStringLiteral("Udskriv vobrin til valgt printer"));

    QTest::qWait(1900); // shown for over two seconds, Qt's own time for quick hints
    if (clock.elapsed() < 500 + 2400) {
        ASSERT_TRUE(QToolTip::isVisible());
        clock.start();
        QTest::mouseMove(form->Button5, {20, 12});
        QTest::qWait(60);
        if (clock.elapsed() < 400) {
            EXPECT_TRUE(QToolTip::isVisible()) << "another control's hint at once";
            EXPECT_EQ(QToolTip::text(), QStringLiteral("Hent en gemt vobrin"));
        }
    }

    // Hidden after 2500 ms, not before.
    if (clock.elapsed() < 2000) {
        EXPECT_TRUE(QToolTip::isVisible());
    }
    EXPECT_GE(waitFor(false), 2300) << "the hint hid too early";
    clock.start();
    QTest::mouseMove(form->Button6, {20, 12});
    EXPECT_GE(waitFor(true), 450) << "after a hint hid, the next waits its 500 ms again";
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Hent standard vobrin"));

    // The hint goes, as when the pointer leaves the window; the next waits its 500 ms again.
    QToolTip::hideText();
    waitFor(false); // a hint takes 300 ms to go
    EXPECT_EQ(hintAfterTheWait(form->Button7), QStringLiteral("Gem aktuelle vobrin som standard"));
}

// A hint that has shown does not come back while the pointer stays in the same hint owner.
TEST_F(FormTest, HintShowsOncePerVisitToItsOwner) {
    platform::HintRules once;
    QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QEvent enter(QEvent::Enter);
    QWidget* item = form->RadioGroup2->Item("&5 pkt");
    EXPECT_FALSE(once.eventFilter(item, &tip));             // shows
    EXPECT_TRUE(once.eventFilter(form->RadioGroup2, &tip)); // same owner: not again
    once.eventFilter(item, &enter);
    EXPECT_TRUE(once.eventFilter(item, &tip));
    once.eventFilter(form->Button3, &enter); // another owner
    EXPECT_FALSE(once.eventFilter(form->Button3, &tip));
    once.eventFilter(item, &enter);
    EXPECT_FALSE(once.eventFilter(item, &tip)); // back again after leaving
}

} // namespace

// "Vis udskrift": the sheet as "Udskriv" would print it, before it prints.
#include "FormFixture.h"
#include "platform/printing/PreviewPrinter.h"
#include "print/SheetFit.h"
#include "support/CapacityText.h"
#include "support/PaintedPage.h"
#include "support/ScriptedPreviewDialog.h"

#include <QAccessible>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <vector>

namespace {

class PreviewTest : public FormTest {
protected:
    PreviewTest() {
        auto dialog = std::make_unique<ScriptedPreviewDialog>(false);
        preview = dialog.get();
        form->PreviewDialog1 = std::move(dialog);
    }
    ScriptedPreviewDialog* preview;

    // The next preview shows the real dialog, active, and runs `use` on it and its page view.
    void OnRealPreview(std::function<void(QDialog* dialog, QPrintPreviewWidget* view)> use) {
        preview->onExecute = [this, use](platform::PreviewPrinter& page, const platform::PreviewText& text,
                                         const platform::FillPage& fill) {
            const auto dialog = platform::QtPreviewDialog::Make(page, text, fill, form.get());
            dialog->show();
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            auto* view = dialog->findChild<QPrintPreviewWidget*>(QStringLiteral("page"));
            ASSERT_NE(view, nullptr);
            use(dialog.get(), view);
        };
    }
};

// The item follows "Udskriv" and has a key of its own in its menu.
TEST_F(PreviewTest, ItemFollowsPrintWithAKeyOfItsOwn) {
    const QList<QAction*> items = form->Filer1->actions();
    const qsizetype print = items.indexOf(form->Print1);
    ASSERT_GE(print, 0);
    EXPECT_EQ(items.value(print + 1), form->PrintPreview1);
    QSet<QChar> keys;
    for (QAction* item : items) {
        if (item->isSeparator()) continue;
        const QChar key = item->text().at(item->text().indexOf(QLatin1Char('&')) + 1).toLower();
        EXPECT_FALSE(keys.contains(key)) << item->text().toStdString();
        keys.insert(key);
    }
    EXPECT_TRUE(keys.contains(QLatin1Char('v')));
}

// The editor, the copy count field and the printer are as they were, and nothing is printed.
TEST_F(PreviewTest, ChangesNothing) {
    form->Memo1->SetText(QStringLiteral("Solbær\r\n\r\n2026\r\n"));
    form->SpinEdit1->Edit()->setText(QStringLiteral("999"));
    QPrinter& device = printer.Device();
    const QPageLayout layout = device.pageLayout();
    const int resolution = device.resolution();

    form->PrintPreview1->trigger();
    EXPECT_EQ(preview->calls, 1);
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("Solbær\r\n\r\n2026\r\n")); // no blank written
    EXPECT_EQ(form->SpinEdit1->Text(), QStringLiteral("999"));
    EXPECT_EQ(device.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(device.outputFileName(), PathOf("sheet.pdf"));
    EXPECT_TRUE(device.pageLayout().isEquivalentTo(layout));
    EXPECT_EQ(device.resolution(), resolution);
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printDialog->calls, 0);
    EXPECT_FALSE(QFile::exists(PathOf("sheet.pdf")));
}

// The copies the print command would print: the field's count brought into 1..250.
TEST_F(PreviewTest, CountsTheCopiesThePrintWouldPrint) {
    form->Memo1->SetText(QStringLiteral("Solbær"));
    for (const auto& [field, line] : {std::pair{"999", 250}, std::pair{"0", 1}, std::pair{"17", 17}}) {
        form->SpinEdit1->Edit()->setText(QLatin1String(field));
        form->PrintPreview1->trigger();
        EXPECT_EQ(preview->lines.value(preview->calls - 1), print::FitSentence({line, line})) << field;
    }
}

// Under the sentence, how many copies the page holds: K copies all lie on the page, K + 1 do not.
// The jam label, Times 5 pkt, framed, fills 8 columns of A4; the 9th runs off the right edge.
TEST_F(PreviewTest, TellsHowManyCopiesThePageHolds) {
    form->Memo1->SetText(QString::fromUtf8("Hjemmelavet jordbærsyltetøj\r\nHaven, juli 2026\r\nGod appetit"));
    form->Times1->trigger();
    form->N10pkt1->trigger();
    form->CheckBox1->setChecked(true);
    printer.Device().setPageSize(QPageSize(QPageSize::A4));
    form->PrintPreview1->trigger();
    ASSERT_EQ(preview->capacities.size(), 1);
    const int capacity = 232;
    EXPECT_EQ(preview->capacities[0], print::CapacitySentence(capacity));

    form->SpinEdit1->SetValue(capacity);
    form->PrintPreview1->trigger();
    EXPECT_EQ(preview->lines.last(), print::FitSentence({capacity, capacity}));
    form->SpinEdit1->SetValue(capacity + 1);
    form->PrintPreview1->trigger();
    EXPECT_EQ(preview->lines.last(), print::FitSentence({capacity + 1, capacity}));
    EXPECT_EQ(preview->capacities.last(), preview->capacities.first()); // the count typed plays no part
}

// A laser's US Letter prints 10.0 in of it, the column limit: the 24th copy of every column of the
// jam label (Arial 6 pkt, framed) crosses the page's bottom and the next column goes on at the
// top. The preview says how many copies the count that fills the page cuts, and "Fyld siden"
// puts 240 whole copies on it.
TEST_F(PreviewTest, SaysWhatFillingThePageCuts) {
    form->Memo1->SetText(QString::fromUtf8("Solbærsyltetøj\r\nHaven, juli 2026\r\nGod appetit"));
    form->RadioGroup2->Items()[0]->click(); // 6 pkt
    form->CheckBox1->setChecked(true);
    printer.Device().setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                               QMarginsF(18, 36, 18, 36), QPageLayout::Point));
    platform::PreviewText filled;
    preview->onExecute = [&](platform::PreviewPrinter&, const platform::PreviewText& text,
                             const platform::FillPage& fill) {
        EXPECT_EQ(text.capacity, print::CapacityText({250, 10, 0}));
        filled = fill();
    };
    form->PrintPreview1->trigger();
    EXPECT_EQ(form->SpinEdit1->Value(), 250);
    EXPECT_EQ(filled.fit, print::FitSentence({250, 240}));
}

// "Fyld siden" puts the page's capacity into the copy count field and lays the page out again;
// nothing else changes, and nothing prints.
TEST_F(PreviewTest, FillPagePutsTheCapacityIntoTheCountField) {
    form->Memo1->SetText(QStringLiteral("Solbær\r\n\r\n2026"));
    form->SpinEdit1->SetValue(3);
    const QPageLayout layout = printer.Device().pageLayout();
    platform::PreviewText filled;
    std::size_t textsShown = 0;
    preview->onExecute = [&](platform::PreviewPrinter& page, const platform::PreviewText& text,
                             const platform::FillPage& fill) {
        EXPECT_EQ(text.fit, print::FitSentence({3, 3}));
        EXPECT_EQ(form->SpinEdit1->Value(), 3); // only the button changes the field
        filled = fill();
        textsShown = PaintedPage(page.Page()).Texts().size(); // the page shown now
    };
    form->PrintPreview1->trigger();
    const QString count = form->SpinEdit1->Text();
    EXPECT_EQ(filled.capacity, preview->capacities.first());
    EXPECT_EQ(filled.capacity, print::CapacitySentence(count.toInt()));
    EXPECT_EQ(filled.fit, print::FitSentence({count.toInt(), count.toInt()}));
    EXPECT_GT(count.toInt(), 3);
    EXPECT_EQ(textsShown, 3u * count.toUInt());                           // three lines a copy, no frames
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("Solbær\r\n\r\n2026")); // no blank written
    EXPECT_TRUE(printer.Device().pageLayout().isEquivalentTo(layout));
    EXPECT_EQ(printDialog->calls, 0);
    EXPECT_FALSE(QFile::exists(PathOf("sheet.pdf")));
}

// A text at the editor's capacity with an empty line cannot print (its blank would pass the
// capacity): the preview fails as the print fails, and shows nothing.
TEST_F(PreviewTest, FailsWhereThePrintFails) {
    const QString text = CapacityTextWithAnEmptyLine();
    form->Memo1->SetText(text);
    ASSERT_EQ(form->Memo1->TextLength(), platform::TMemo::kCapacity);

    form->PrintPreview1->trigger();
    EXPECT_EQ(preview->calls, 0);
    const QString refused = QStringLiteral("Vobrin|%1.").arg(platform::kExceedsCapacity);
    EXPECT_EQ(errors, QStringList{refused});
    form->Button3->click();
    EXPECT_EQ(errors, (QStringList{refused, refused}));
    EXPECT_EQ(form->Memo1->Text(), text);

    // One character less, and both make their page.
    form->Memo1->SetText(text.chopped(1));
    form->PrintPreview1->trigger();
    EXPECT_EQ(preview->calls, 1);
    EXPECT_EQ(errors.size(), 2);
}

// The preview's print button is the print command: the print dialog, then the page.
TEST_F(PreviewTest, PrintingFromThePreviewIsThePrintCommand) {
    form->Memo1->SetText(QStringLiteral("Solbær\r\n\r\n2026"));
    form->SpinEdit1->Edit()->setText(QStringLiteral("999"));
    form->PreviewDialog1 = std::make_unique<ScriptedPreviewDialog>(true);
    form->PrintPreview1->trigger();
    EXPECT_EQ(printDialog->calls, 1);
    EXPECT_EQ(PrintedCopiesOf(QStringLiteral("2026")), 250);
    EXPECT_EQ(form->SpinEdit1->Text(), QStringLiteral("250")); // as any print shows it
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("Solbær\r\n \r\n2026"));
}

// The real preview window, shown: the sentence above the page, and the page it shows is the
// page "Udskriv" prints. The preview's own page is printed into a PDF to be compared.
TEST_F(PreviewTest, ShowsThePrintedPageAndTheSentence) {
    form->Memo1->SetText(QString::fromUtf8("Hjemmelavet jordbærsyltetøj\r\nHaven, juli 2026\r\nGod appetit"));
    form->Times1->trigger();
    form->N10pkt1->trigger();
    form->CheckBox1->setChecked(true);
    form->SpinEdit1->SetValue(250);
    printer.Device().setPageSize(QPageSize(QPageSize::A4));
    QString shown;
    preview->onExecute = [&](platform::PreviewPrinter& page, const platform::PreviewText& text,
                             const platform::FillPage& fill) {
        const auto dialog = platform::QtPreviewDialog::Make(page, text, fill, form.get());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        shown = dialog->findChild<QLabel*>(QStringLiteral("fit"))->text();
        auto* view = dialog->findChild<QPrintPreviewWidget*>(QStringLiteral("page"));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->pageCount(), 1);
        page.Device().setOutputFileName(PathOf("preview.pdf"));
        view->print();
        // The page holds 232 of them; "Fyld siden" says so and shows that page.
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("capacity"))->text(),
                  print::CapacitySentence(232));
        auto* fillButton = dialog->findChild<QPushButton*>(QStringLiteral("fill"));
        ASSERT_NE(fillButton, nullptr);
        EXPECT_EQ(fillButton->text(), QStringLiteral("&Fyld siden"));
        fillButton->click();
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("fit"))->text(), print::FitSentence({232, 232}));
        EXPECT_EQ(form->SpinEdit1->Value(), 232);
        form->SpinEdit1->SetValue(250); // as the user left it, for the print below
    };
    form->PrintPreview1->trigger();
    EXPECT_EQ(shown, print::FitSentence({250, 232}));

    form->Button3->click();
    ASSERT_EQ(errors, QStringList());
    const QImage printed(PdfToPng(PathOf("sheet.pdf"), 150));
    ASSERT_FALSE(printed.isNull());
    EXPECT_EQ(QImage(PdfToPng(PathOf("preview.pdf"), 150)), printed);
}

// A preview leaves nothing behind in Qt's pixmap cache: that cache keeps the zoom buttons'
// pixmaps under their icons, so every preview shows the very icons of the one before.
TEST_F(PreviewTest, ShowsTheSameIconsEveryTime) {
    form->Memo1->SetText(QStringLiteral("Solbær"));
    std::vector<std::vector<qint64>> icons;
    OnRealPreview([&](QDialog* dialog, QPrintPreviewWidget*) {
        std::vector<qint64> keys;
        for (const char* name : {"fit-width", "fit-page", "zoom-in", "zoom-out"}) {
            const QAction* action = dialog->findChild<QAction*>(QLatin1String(name));
            ASSERT_NE(action, nullptr) << name;
            ASSERT_FALSE(action->icon().isNull()) << name;
            keys.push_back(action->icon().cacheKey());
        }
        icons.push_back(keys);
    });
    form->PrintPreview1->trigger();
    form->PrintPreview1->trigger();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0], icons[1]);
}

// The preview from the keyboard alone: Tab reaches the zoom commands, the platform's zoom keys
// and Ctrl+0 work wherever the focus is, and fit width and fit page show which is in force.
TEST_F(PreviewTest, ZoomsFromTheKeyboard) {
    form->Memo1->SetText(QStringLiteral("Solbær"));
    OnRealPreview([&](QDialog* dialog, QPrintPreviewWidget* view) {
        QAction* fitWidth = dialog->findChild<QAction*>(QStringLiteral("fit-width"));
        QAction* fitPage = dialog->findChild<QAction*>(QStringLiteral("fit-page"));
        ASSERT_TRUE(fitWidth && fitPage);
        ASSERT_TRUE(fitWidth->isCheckable() && fitPage->isCheckable());
        EXPECT_TRUE(fitPage->isChecked());
        EXPECT_FALSE(fitWidth->isChecked());

        // One round of Tab from the page, where the focus starts: print, fill the page, close, the
        // four zoom buttons, each once, in the order they stand.
        QStringList reached;
        for (int i = 0; i < 12; ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QString name = view->isAncestorOf(focus) ? QStringLiteral("page") : focus->objectName();
            if (auto* tool = qobject_cast<QToolButton*>(focus)) name = tool->defaultAction()->objectName();
            if (reached.contains(name)) break;
            reached << name;
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        EXPECT_EQ(reached, (QStringList{"page", "print", "fill", "close", "fit-width", "fit-page", "zoom-in",
                                        "zoom-out"}));

        // The zoom keys, with the focus on the page.
        view->setFocus(Qt::TabFocusReason);
        const qreal fitted = view->zoomFactor();
        QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::CustomZoom);
        EXPECT_GT(view->zoomFactor(), fitted);
        EXPECT_FALSE(fitPage->isChecked());
        EXPECT_FALSE(fitWidth->isChecked());
        const qreal zoomed = view->zoomFactor();
        QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_LT(view->zoomFactor(), zoomed);
        QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
        EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitInView);
        EXPECT_TRUE(fitPage->isChecked());

        // Fit width from its button, reached by Tab and pressed with Space.
        auto* widthButton =
            qobject_cast<QToolButton*>(dialog->findChild<QToolBar*>()->widgetForAction(fitWidth));
        ASSERT_NE(widthButton, nullptr);
        widthButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widthButton, Qt::Key_Space);
        EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitToWidth);
        EXPECT_TRUE(fitWidth->isChecked());
        EXPECT_FALSE(fitPage->isChecked());
    });
    form->PrintPreview1->trigger();
    EXPECT_EQ(preview->calls, 1);
    EXPECT_EQ(errors, QStringList());
}

// What a screen reader learns of the preview: the page is "Side", a picture, with its zoom as
// its description; a new zoom and the count "Fyld siden" put in are announced, as a
// notification of the main window's; the zoom buttons name their keys.
TEST_F(PreviewTest, TellsAScreenReaderThePageItsZoomAndTheFilledCount) {
    form->Memo1->SetText(QStringLiteral("Solbær"));
    OnRealPreview([&](QDialog* dialog, QPrintPreviewWidget* view) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && view->isAncestorOf(focus));
        QAccessibleInterface* pageView = QAccessible::queryAccessibleInterface(focus);
        EXPECT_EQ(pageView->role(), QAccessible::Graphic);
        EXPECT_EQ(pageView->text(QAccessible::Name), QStringLiteral("Side"));
        const auto zoom = [&] { return QStringLiteral("Zoom %1 %").arg(qRound(view->zoomFactor() * 100)); };
        EXPECT_EQ(pageView->text(QAccessible::Description), zoom());
        const QString fitted = zoom();
        const auto announced = [&]() -> QString {
            auto* notification = form->findChild<QWidget*>(QStringLiteral("vobrinAnnouncement"));
            if (!notification) return {};
            QAccessibleInterface* told = QAccessible::queryAccessibleInterface(notification);
            EXPECT_EQ(told->role(), QAccessible::Notification);
            EXPECT_TRUE(notification->isVisibleTo(form.get()));
            return told->text(QAccessible::Name);
        };
        EXPECT_EQ(announced(), QString()); // the zoom it opens with is the page's, read with it
        QTest::keyClick(focus, Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_NE(zoom(), fitted);
        EXPECT_EQ(pageView->text(QAccessible::Description), zoom());
        EXPECT_EQ(announced(), zoom());
        QTest::keyClick(focus, Qt::Key_0, Qt::ControlModifier); // back to the whole page
        EXPECT_EQ(zoom(), fitted);
        EXPECT_EQ(announced(), fitted);

        QToolBar* tools = dialog->findChild<QToolBar*>();
        for (const char* name : {"fit-page", "zoom-in", "zoom-out"}) {
            QAction* action = dialog->findChild<QAction*>(QLatin1String(name));
            QAccessibleInterface* button =
                QAccessible::queryAccessibleInterface(tools->widgetForAction(action));
            ASSERT_NE(button->actionInterface(), nullptr) << name;
            const QString press = QAccessibleActionInterface::pressAction();
            EXPECT_TRUE(button->actionInterface()->actionNames().contains(press)) << name;
            EXPECT_EQ(button->actionInterface()->keyBindingsForAction(press).value(0),
                      action->shortcut().toString(QKeySequence::NativeText))
                << name;
            EXPECT_FALSE(action->shortcut().isEmpty()) << name;
            EXPECT_EQ(button->text(QAccessible::Name), action->iconText()) << name;
        }

        auto* fillButton = dialog->findChild<QPushButton*>(QStringLiteral("fill"));
        fillButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(fillButton, Qt::Key_Space);
        const QString told = announced();
        EXPECT_TRUE(told.contains(form->SpinEdit1->Text())) << told.toStdString();
        EXPECT_EQ(told, dialog->findChild<QLabel*>(QStringLiteral("fit"))->text());
    });
    form->PrintPreview1->trigger();
    EXPECT_EQ(preview->calls, 1);
    EXPECT_EQ(errors, QStringList());
}

} // namespace

#include "PreviewDialog.h"

#include "platform/controls/Accessibility.h"
#include "platform/controls/Application.h"
#include "platform/printing/PreviewPrinter.h"

#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace platform {

namespace {
// Qt's own words for its print preview, in the language of the translations the program loaded.
QString QtText(const char* text) {
    return QCoreApplication::translate("QPrintPreviewDialog", text);
}

// The theme's icon, or the one Qt's own preview dialog uses. Each icon is made once: the
// buttons' pixmaps are kept in Qt's pixmap cache under their icon, so a new icon at every
// preview would leave a new set of pixmaps behind each time. The icons stay to the end.
QIcon PreviewIcon(const char* themeName, const char* qtImage) {
    static auto* const made = new QHash<QString, QIcon>;
    const QString name = QLatin1String(themeName);
    if (const auto icon = made->constFind(name); icon != made->constEnd()) return *icon;
    const QString images = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/");
    QIcon fallback;
    for (const char* size : {"-24.png", "-32.png"})
        fallback.addFile(images + QLatin1String(qtImage) + QLatin1String(size));
    return *made->insert(name, QIcon::fromTheme(name, fallback));
}

QString ZoomText(const QPrintPreviewWidget* view) {
    return QStringLiteral("Zoom %1 %").arg(qRound(view->zoomFactor() * 100));
}

// A control's description, set only when it changes: each change is an event to a screen reader.
void Describe(QWidget* control, const QString& text) {
    if (control->accessibleDescription() != text) control->setAccessibleDescription(text);
}

// The zoom the page ends at after a zoom command. Fitting the width can make the page taller
// than the page area: the scroll bar that then shows, on Qt's next turn, narrows the area and the
// page is fitted again, smaller. What the area has yet to do is done here, until the zoom holds.
QString SettledZoom(QPrintPreviewWidget* view, QWidget* pageArea) {
    QString zoom = ZoomText(view);
    for (int pass = 0; pass < 5; ++pass) {
        QCoreApplication::sendPostedEvents(pageArea);
        QCoreApplication::sendPostedEvents(view);
        const QString now = ZoomText(view);
        if (now == zoom) break;
        zoom = now;
    }
    return zoom;
}
} // namespace

std::unique_ptr<QDialog> QtPreviewDialog::Make(PreviewPrinter& page, const PreviewText& text,
                                               const FillPage& fill, QWidget* parent) {
    InstallAccessibleControls();
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setWindowTitle(QtText("Print Preview"));
    auto* layout = new QVBoxLayout(dialog.get());

    auto* view = new QPrintPreviewWidget(&page.Device(), dialog.get());
    view->setObjectName(QStringLiteral("page"));
    QObject::connect(view, &QPrintPreviewWidget::paintRequested, view, [&page](QPrinter* printer) {
        QPainter painter(printer);
        page.Page().Replay(painter);
    });
    view->setZoomMode(QPrintPreviewWidget::FitInView);
    // What takes the focus is the view's page area: it is the page, "Side", at its zoom.
    QWidget* pageArea = view->findChild<QGraphicsView*>();
    pageArea->setAccessibleName(QStringLiteral("Side"));

    // The zoom commands, with the platform's keys, reached by Tab like the buttons; fit width
    // and fit page show which of them is in force.
    auto* tools = new QToolBar(dialog.get());
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* fits = new QActionGroup(tools);
    fits->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const auto command = [&](const char* icon, const char* qtIcon, const char* text, const char* name,
                             const QList<QKeySequence>& keys, auto run) {
        QAction* action = tools->addAction(PreviewIcon(icon, qtIcon), QtText(text));
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(keys);
        QObject::connect(action, &QAction::triggered, view, run);
        tools->widgetForAction(action)->setFocusPolicy(Qt::StrongFocus);
        return action;
    };
    QAction* fitWidth = command("zoom-fit-width", "zoom-fit-width", "Fit width", "fit-width", {},
                                [view] { view->fitToWidth(); });
    QAction* fitPage = command("zoom-fit-best", "zoom-fit-page", "Fit page", "fit-page",
                               {QKeySequence(Qt::CTRL | Qt::Key_0)}, [view] { view->fitInView(); });
    command("zoom-in", "zoom-in", "Zoom in", "zoom-in", QKeySequence::keyBindings(QKeySequence::ZoomIn),
            [view] { view->zoomIn(); });
    command("zoom-out", "zoom-out", "Zoom out", "zoom-out", QKeySequence::keyBindings(QKeySequence::ZoomOut),
            [view] { view->zoomOut(); });
    for (QAction* fit : {fitWidth, fitPage}) {
        fit->setCheckable(true);
        fits->addAction(fit);
    }
    // The zoom shows on the buttons and is the page's description, and the zoom buttons'; a zoom
    // command announces the zoom the page ends at.
    QDialog* window = dialog.get();
    const auto showZoomMode = [view, tools, pageArea, fitWidth, fitPage] {
        fitWidth->setChecked(view->zoomMode() == QPrintPreviewWidget::FitToWidth);
        fitPage->setChecked(view->zoomMode() == QPrintPreviewWidget::FitInView);
        const QString zoom = ZoomText(view);
        Describe(pageArea, zoom);
        for (QAction* action : tools->actions())
            Describe(tools->widgetForAction(action), zoom);
    };
    QObject::connect(view, &QPrintPreviewWidget::previewChanged, view, showZoomMode);
    for (QAction* action : tools->actions()) {
        QObject::connect(action, &QAction::triggered, view, [=] {
            const QString zoom = SettledZoom(view, pageArea);
            showZoomMode();
            Announce(window, zoom);
        });
    }
    showZoomMode();

    auto* fit = new QLabel(text.fit, dialog.get());
    fit->setObjectName(QStringLiteral("fit"));
    QFont bold = fit->font();
    bold.setBold(true);
    fit->setFont(bold);
    auto* capacity = new QLabel(text.capacity, dialog.get());
    capacity->setObjectName(QStringLiteral("capacity"));
    auto* server = new QLabel(text.server, dialog.get());
    server->setObjectName(QStringLiteral("server"));
    server->setVisible(!text.server.isEmpty());

    auto* buttons = new QDialogButtonBox(dialog.get());
    QPushButton* print =
        buttons->addButton(QStringLiteral("&") + QtText("Print"), QDialogButtonBox::AcceptRole);
    print->setIcon(PreviewIcon("document-print", "printer"));
    print->setObjectName(QStringLiteral("print"));
    QPushButton* fillPage = buttons->addButton(QStringLiteral("&Fyld siden"), QDialogButtonBox::ActionRole);
    fillPage->setObjectName(QStringLiteral("fill"));
    fillPage->setEnabled(text.canFill);
    QObject::connect(fillPage, &QPushButton::clicked, dialog.get(), [=, &fill] {
        Dispatch([&] {
            const PreviewText filled = fill();
            fit->setText(filled.fit);
            capacity->setText(filled.capacity);
            fillPage->setEnabled(filled.canFill);
            view->updatePreview();
            Announce(window, filled.fit); // the new count, wherever the focus is
        });
    });
    buttons->addButton(QDialogButtonBox::Close)->setObjectName(QStringLiteral("close"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);

    layout->addWidget(tools);
    layout->addWidget(fit);
    layout->addWidget(capacity);
    layout->addWidget(server);
    layout->addWidget(view, 1);
    layout->addWidget(buttons);
    // Tab goes as the eye reads: the zoom commands, the page, then print, fill the page and close.
    QList<QWidget*> order;
    for (QAction* action : tools->actions())
        order << tools->widgetForAction(action);
    order << pageArea << print << fillPage << buttons->button(QDialogButtonBox::Close);
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    print->setDefault(true);
    pageArea->setFocus(); // the focus starts on the page, where the zoom keys act on it

    // Tall enough to read a page, never taller than the screen.
    const QRect screen = (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    dialog->resize(std::min(720, screen.width()), std::min(880, screen.height()));
    return dialog;
}

bool QtPreviewDialog::Execute(PreviewPrinter& page, const PreviewText& text, const FillPage& fill) {
    const std::unique_ptr<QDialog> dialog = Make(page, text, fill, parent_);
    return dialog->exec() == QDialog::Accepted;
}

} // namespace platform

#include "PreviewDialog.h"

#include "platform/controls/Application.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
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

// The theme's icon, or the one Qt's own preview dialog uses.
QIcon PreviewIcon(const char* themeName, const char* qtImage) {
    const QString images = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/");
    QIcon fallback;
    for (const char* size : {"-24.png", "-32.png"})
        fallback.addFile(images + QLatin1String(qtImage) + QLatin1String(size));
    return QIcon::fromTheme(QLatin1String(themeName), fallback);
}
} // namespace

std::unique_ptr<QDialog> QtPreviewDialog::Make(PreviewPrinter& page, const PreviewText& text,
                                               const FillPage& fill, QWidget* parent) {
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

    auto* tools = new QToolBar(dialog.get());
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->addAction(PreviewIcon("zoom-fit-width", "zoom-fit-width"), QtText("Fit width"), view,
                     &QPrintPreviewWidget::fitToWidth);
    tools->addAction(PreviewIcon("zoom-fit-best", "zoom-fit-page"), QtText("Fit page"), view,
                     &QPrintPreviewWidget::fitInView);
    tools->addAction(PreviewIcon("zoom-in", "zoom-in"), QtText("Zoom in"), view, [view] { view->zoomIn(); });
    tools->addAction(PreviewIcon("zoom-out", "zoom-out"), QtText("Zoom out"), view,
                     [view] { view->zoomOut(); });

    auto* fit = new QLabel(text.fit, dialog.get());
    fit->setObjectName(QStringLiteral("fit"));
    QFont bold = fit->font();
    bold.setBold(true);
    fit->setFont(bold);
    auto* capacity = new QLabel(text.capacity, dialog.get());
    capacity->setObjectName(QStringLiteral("capacity"));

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
        });
    });
    buttons->addButton(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);

    layout->addWidget(tools);
    layout->addWidget(fit);
    layout->addWidget(capacity);
    layout->addWidget(view, 1);
    layout->addWidget(buttons);
    print->setDefault(true);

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

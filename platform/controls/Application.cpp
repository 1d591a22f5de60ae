#include "Application.h"

#include "platform/graphics/Exceptions.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <cassert>

namespace platform {

TApplication* TApplication::instance_ = nullptr;

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + QLatin1Char('.');
    return message;
}

TApplication::TApplication() : ErrorBox(ShowStopBox) {
    assert(!instance_);
    instance_ = this;
}

TApplication::~TApplication() {
    instance_ = nullptr;
}

TApplication& TApplication::Instance() {
    assert(instance_);
    return *instance_;
}

void TApplication::HandleException(std::exception_ptr failure) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    ShowException(Describe(failure).message);
}

void TApplication::ShowException(const QString& message) {
    if (ErrorBox) ErrorBox(Title, ErrorBoxText(message));
}

void ShowStopBox(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal); // also with no window yet, before the loop runs
    box.exec();
}

} // namespace platform

#include "Application.h"

#include "platform/graphics/Exceptions.h"

#include <QApplication>
#include <QMessageBox>
#include <QSemaphore>
#include <QThreadPool>
#include <QWidget>
#include <cassert>
#include <memory>
#include <new>
#include <sys/mman.h>

namespace platform {

TApplication* TApplication::instance_ = nullptr;

namespace {
// Address space the window keeps back for its error box. When a command runs out of memory, the
// box needs a little of its own (a window, its backing store, the text laid out), and under a
// limit on the address space (ulimit -v) there would be none left: Qt would then paint on a
// backing store it could not make. The room is held as an inaccessible mapping, so it costs no
// memory, and it is given back the moment the box is needed.
constexpr std::size_t kBoxRoom = 16 << 20;
} // namespace

void* TApplication::HoldRoom() {
    void* room = ::mmap(nullptr, kBoxRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return room == MAP_FAILED ? nullptr : room;
}

void TApplication::GiveBackRoom() {
    if (room_) ::munmap(room_, kBoxRoom);
    room_ = nullptr;
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + QLatin1Char('.');
    return message;
}

TApplication::TApplication() : ErrorBox(ShowStopBox), room_(HoldRoom()) {
    assert(!instance_);
    instance_ = this;
}

TApplication::~TApplication() {
    GiveBackRoom();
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
    } catch (const std::bad_alloc&) {
        // What the command had is freed by now; the box gets the room kept for it, and the room
        // is held again once the box is closed. A box that still finds no memory leaves the
        // failure to the program's end (a sentence on standard error, exit code 1).
        GiveBackRoom();
        if (OutOfMemoryNote) OutOfMemoryNote();
        ShowException(kOutOfMemory);
        room_ = HoldRoom();
        return;
    } catch (...) {
    }
    ShowException(Describe(failure).message);
}

void TApplication::ShowException(const QString& message) {
    if (ErrorBox) ErrorBox(Title, ErrorBoxText(message));
}

void StartPaintingThreads() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int count = pool->maxThreadCount();
    // Each task holds its thread until all are running, so each is a thread of its own.
    auto running = std::make_shared<QSemaphore>();
    auto go = std::make_shared<QSemaphore>();
    for (int i = 0; i < count; ++i)
        pool->start([running, go] {
            running->release();
            go->acquire();
        });
    running->acquire(count);
    go->release(count);
}

void ShowStopBox(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal); // also with no window yet, before the loop runs
    box.exec();
}

} // namespace platform

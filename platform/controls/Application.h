#pragma once
// TApplication: the program's application object. It carries the title and shows every failure
// that leaves a command in the error box; Dispatch runs a command so that no failure reaches
// Qt's event loop.

#include <QString>
#include <exception>
#include <functional>

namespace platform {

// The error box's text: the message, with "." added when it is not empty and its last
// character's code is above that of ".".
QString ErrorBoxText(const QString& message);

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    static TApplication& Instance();

    QString Title;
    // Shows a text in a box captioned with the title, with the stop icon and one OK button,
    // modal to the whole application. Replaceable, so tests can read the box instead.
    std::function<void(const QString& caption, const QString& text)> ErrorBox;

    // Shows the failure's message; out of memory, "Der er ikke hukommelse nok".
    void HandleException(std::exception_ptr failure);
    // Run before the out-of-memory box, when set: says so where the program says it at its end.
    void (*OutOfMemoryNote)() = nullptr;
    void ShowException(const QString& message);

private:
    static void* HoldRoom();
    void GiveBackRoom();

    static TApplication* instance_;
    void* room_; // the address space kept back for the error box, or null
};

// Runs a command; a failure leaving it is shown in the error box and goes no further.
template <class Command> void Dispatch(Command&& command) noexcept {
    try {
        command();
    } catch (...) {
        TApplication::Instance().HandleException(std::current_exception());
    }
}

// Qt paints large areas, and scales and converts large images, on the threads of its global pool,
// and waits for them. A thread that cannot be started (no memory left for its stack) is never
// told, and the window would wait for good. The pool's threads are started here, at start, and
// kept to the end.
void StartPaintingThreads();

// The platform's modal error box: stop icon, one OK button.
void ShowStopBox(const QString& caption, const QString& text);

} // namespace platform

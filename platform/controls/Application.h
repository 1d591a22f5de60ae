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

    void HandleException(std::exception_ptr failure);
    void ShowException(const QString& message);

private:
    static TApplication* instance_;
};

// Runs a command; a failure leaving it is shown in the error box and goes no further.
template <class Command> void Dispatch(Command&& command) noexcept {
    try {
        command();
    } catch (...) {
        TApplication::Instance().HandleException(std::current_exception());
    }
}

// The platform's modal error box: stop icon, one OK button.
void ShowStopBox(const QString& caption, const QString& text);

} // namespace platform

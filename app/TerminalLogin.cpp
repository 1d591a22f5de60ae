#include "TerminalLogin.h"

#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace app::batch {

namespace {
// Writes all of `text` to the terminal; false when it cannot.
bool Say(int terminal, const QByteArray& text) {
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t written = ::write(terminal, text.constData() + done, text.size() - done);
        if (written <= 0) return false;
        done += written;
    }
    return true;
}

std::optional<QString> ReadPassword(int terminal, const QString& prompt) {
    // Only the foreground may read: a background process would be stopped by it.
    if (::tcgetpgrp(terminal) != ::getpgrp()) return std::nullopt;
    termios saved{};
    if (::tcgetattr(terminal, &saved) != 0) return std::nullopt;
    if (!Say(terminal, prompt.toLocal8Bit())) return std::nullopt;
    termios silent = saved;
    silent.c_lflag &= ~tcflag_t(ECHO);
    silent.c_lflag |= ECHONL;
    ::tcsetattr(terminal, TCSANOW, &silent);
    std::string line;
    char byte = 0;
    ssize_t got = 0;
    while ((got = ::read(terminal, &byte, 1)) == 1 && byte != '\n')
        line += byte;
    ::tcsetattr(terminal, TCSANOW, &saved);
    if (got != 1) return std::nullopt; // the terminal ended before a line was given
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}
} // namespace

platform::CupsLoginAsker TerminalLoginAsker() {
    return [](const platform::CupsLoginRequest& request) -> std::optional<platform::CupsLogin> {
        const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0) return std::nullopt;
        const std::optional<QString> password = ReadPassword(terminal, request.prompt);
        ::close(terminal);
        if (!password) return std::nullopt;
        return platform::CupsLogin{request.user, *password};
    };
}

} // namespace app::batch

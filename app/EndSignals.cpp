#include "EndSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace app {

namespace {
int pipeEnds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void Notify(int) {
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}
} // namespace

EndSignals::EndSignals() {
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        char byte;
        while (::read(pipeEnds[0], &byte, 1) > 0) {
        }
        // Ends the main loop and any dialog's loop within it, as closing the window ends the run.
        QCoreApplication::exit(0);
    });
    struct sigaction notify {};
    notify.sa_handler = Notify;
    sigemptyset(&notify.sa_mask);
    notify.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &notify, nullptr);
}

EndSignals::~EndSignals() {
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    for (const int signal : kSignals)
        ::sigaction(signal, &usual, nullptr);
    delete notifier_;
    for (int& end : pipeEnds)
        if (end >= 0) ::close(std::exchange(end, -1));
}

} // namespace app

#pragma once
// SIGTERM and SIGHUP (a logout, a shutdown, a closed terminal) end the window as "Exit" does:
// every event loop ends, the run's temporary folder goes, and the program ends with 0. The
// signal handler only writes a byte into a pipe; the event loop reads it and does the rest.

#include <QObject>

class QSocketNotifier;

namespace app {

class EndSignals : public QObject {
public:
    EndSignals();
    ~EndSignals() override; // the signals' usual handling comes back

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace app

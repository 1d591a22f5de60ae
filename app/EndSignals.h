#pragma once
// SIGTERM, SIGHUP, SIGINT and SIGQUIT (a logout, a shutdown, a closed terminal, Ctrl+C, Ctrl+\)
// end the window as "Exit" does: every event loop ends, also while the window waits on CUPS, the
// run's temporary folder goes, and the program ends with 0. The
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

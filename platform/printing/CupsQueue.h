#pragma once
// What the program asks the CUPS server about a queue: whether it exists, its papers and the
// options kept for it (QueuePapers.h reads the answers). Every question of one call goes over one
// connection that waits at most kCupsWait in all (CupsConnection.h); a server that does not
// answer in time fails with "Printer selected is not valid", naming the server.

#include "platform/printing/CupsConnection.h"
#include "platform/printing/QueuePapers.h"

#include <QString>
#include <optional>

namespace platform {

// The server the program prints through, as the user would name it: a socket's path, or host:port.
QString CupsServerName();

// The queue `name` on the server, or an instance of it kept with lpoptions ("queue/instance", as lp
// takes it: the instance's media is the default paper, and an instance lpoptions does not keep is
// the queue as it is); nothing when the server has no such queue.
std::optional<CupsQueue> AskCupsQueue(const QString& name);
std::optional<CupsQueue> AskCupsQueue(const QString& name, const CupsConnection& connection);

// The user's default queue as lp and lpstat -d take it: LPDEST or PRINTER, the user's
// ~/.cups/lpoptions, the system's lpoptions, then the server's default ("queue/instance" for an
// instance); empty when there is none.
QString AskCupsDefaultQueue();
QString AskCupsDefaultQueue(const CupsConnection& connection);

// What one bounded question found of the server: it answers (and, when asked for, its default
// queue); nobody is there (the connection was refused at once, so libcups gives up at once too);
// or it does not answer, or its connection broke (`failure` says which, naming the server).
struct CupsProbe {
    enum class Reach { Answering, Absent, Failing };
    Reach reach = Reach::Absent;
    QString failure;
    std::optional<CupsQueue> defaultQueue;
    bool chosenGone = false; // the queue named `chosen` is no longer on the server
};
// Asks `server`, over one connection within kCupsWait, for the user's default queue and, when
// one is named, whether the queue `chosen` is still there. Safe on any thread.
CupsProbe ProbeCupsServer(const CupsServer& server, const QString& chosen = {});

} // namespace platform

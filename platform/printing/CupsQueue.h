#pragma once
// What the program asks the CUPS server about a queue: whether it exists, its papers and the
// options kept for it (QueuePapers.h reads the answers). Every question of one call
// goes over one connection that waits at most kCupsWait in all; a server that does not answer
// in time fails with "Printer selected is not valid", naming the server.

#include "platform/printing/QueuePapers.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <new>
#include <optional>
#include <utility>
#include <vector>

typedef struct _http_s http_t;

namespace platform {

inline constexpr std::chrono::seconds kCupsWait{10};

// The server the program prints through, as this thread's libcups names it. libcups keeps its
// server per thread: a question asked on a worker thread is handed the window thread's server.
struct CupsServer {
    QByteArray host; // a socket's path, or a host name
    int port = 0;
    static CupsServer Current();
    // As the user would name it: a socket's path, or host:port.
    QString Name() const;
};

// One connection to the server the program prints through, for the questions and jobs of one
// command: it waits at most kCupsWait in all, connecting included.
class CupsConnection {
public:
    // Fails as Silent() when the server cannot be reached in time.
    CupsConnection();
    explicit CupsConnection(const CupsServer& server, std::chrono::steady_clock::duration wait = kCupsWait);
    // Does not fail: Connected() tells whether the server took the connection, Refused() whether it
    // turned it away at once (no server there), rather than letting the time run out.
    CupsConnection(const CupsServer& server, std::nothrow_t);
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    http_t* Http() const { return http_; }
    bool Connected() const { return http_ != nullptr; }
    bool Refused() const { return refused_; }
    // True once a wait on this connection has run past the time allowed.
    bool TimedOut() const { return timedOut_; }
    // True when the last request on this connection failed on the way (no answer, or the
    // connection broke), rather than being answered with an error by the server.
    bool Lost() const;
    // Fails with what became of the connection: "... does not answer" after the time ran out,
    // "... broke" otherwise.
    [[noreturn]] void Fail() const;
    // "Printer selected is not valid", naming the server that does not answer.
    [[noreturn]] static void Silent();
    [[noreturn]] static void Silent(const CupsServer& server);
    // "Printer selected is not valid", naming the server whose connection broke.
    [[noreturn]] static void Broke(const CupsServer& server);

private:
    void Connect(std::chrono::steady_clock::duration wait);
    static int StillWaiting(http_t* http, void* self);

    CupsServer server_;
    std::chrono::steady_clock::time_point deadline_;
    http_t* http_ = nullptr;
    bool refused_ = false;
    bool timedOut_ = false;
};

// What Silent and Broke say, for a server's name: "Printer selected is not valid (the CUPS server
// a:631 does not answer)", "... (the connection to the CUPS server a:631 broke)".
QString SilentServerText(const QString& server);
QString BrokenConnectionText(const QString& server);

// The server the program prints through, as the user would name it: a socket's path, or host:port.
QString CupsServerName();

// The queue `name` on the server; nothing when the server has no such queue.
std::optional<CupsQueue> AskCupsQueue(const QString& name);
std::optional<CupsQueue> AskCupsQueue(const QString& name, const CupsConnection& connection);

// The user's default queue as lp and lpstat -d take it: LPDEST or PRINTER, the user's
// ~/.cups/lpoptions, the system's lpoptions, then the server's default; empty when there is none.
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
};
// Asks `server`, over one connection within kCupsWait, for the user's default queue. Safe on
// any thread.
CupsProbe ProbeCupsServer(const CupsServer& server);

// A job as it is sent: a complete spool file (PDF) for a queue, with its title and options.
struct CupsJob {
    CupsServer server;
    QByteArray queue;
    QByteArray title;
    std::vector<std::pair<QByteArray, QByteArray>> options;
    QString spoolFile;
};

// Creates the job, sends its document, finishes it and checks that the server holds it whole,
// each step within kCupsWait; a job the server opened and did not take whole is cancelled.
// Fails with the server's refusal in its words, or with what became of the connection. Returns
// the job's number. Safe on any thread.
int SendCupsJob(const CupsJob& job);

// What became of a job the server did not print, and how that is told, with the words its
// device left when it gave any: "Printer selected is not valid (the CUPS server a:631 cancelled
// the job: Paper jam)".
inline const QString kJobCancelled = QStringLiteral("cancelled the job");
inline const QString kJobAborted = QStringLiteral("aborted the job");
inline const QString kJobGone = QStringLiteral("no longer has the job");
inline const QString kJobUntold = QStringLiteral("does not tell what became of the job");
QString JobNotPrintedText(const QString& server, const QString& what, const QString& cause = {});

} // namespace platform

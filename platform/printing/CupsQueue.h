#pragma once
// What the program asks the CUPS server about a queue: whether it exists, its resolutions, its
// default paper with the printable area, and the papers it offers. Every question of one call
// goes over one connection that waits at most kCupsWait in all; a server that does not answer
// in time fails with "Printer selected is not valid", naming the server.

#include <QByteArray>
#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

typedef struct _http_s http_t;

namespace platform {

inline constexpr std::chrono::seconds kCupsWait{10};

// A paper as CUPS describes it: its PWG name, its size and its unprintable edges, in millimetres.
struct CupsPaper {
    QByteArray name;
    QSizeF size;
    QMarginsF margins;
    // The paper as Qt names it: a standard size where it is one (A4 also from a driver's
    // 595 x 842 points), with the standard's own measures.
    QPageSize PageSize() const;
};

struct CupsQueue {
    QString name;
    std::vector<int> resolutions; // dots per inch, as the queue's driver offers them
    std::optional<CupsPaper> defaultPaper;
    std::vector<CupsPaper> papers; // the papers it offers, with their printable areas
    // The paper called `name` (a PWG name such as iso_a5_148x210mm, or a PPD name such as A5),
    // as this queue offers it.
    std::optional<CupsPaper> Paper(const QString& name) const;
};

// One connection to the server the program prints through, for the questions and jobs of one
// command: it waits at most kCupsWait in all, connecting included.
class CupsConnection {
public:
    CupsConnection(); // fails as Silent() when the server cannot be reached in time
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    http_t* Http() const { return http_; }
    // True once a wait on this connection has run past the time allowed.
    bool TimedOut() const { return timedOut_; }
    // "Printer selected is not valid", naming the server that does not answer.
    [[noreturn]] static void Silent();

private:
    static int StillWaiting(http_t* http, void* self);

    std::chrono::steady_clock::time_point deadline_;
    http_t* http_ = nullptr;
    bool timedOut_ = false;
};

// The server the program prints through, as the user would name it: a socket's path, or host:port.
QString CupsServerName();

// The queue `name` on the server; nothing when the server has no such queue.
std::optional<CupsQueue> AskCupsQueue(const QString& name);

// The user's default queue (PRINTER, LPDEST, lpoptions, or the server's); empty when there is none.
QString AskCupsDefaultQueue();

// The queue Qt's printer starts on: the user's default queue, or without one the first queue the
// server lists; empty when the server has none.
QString AskCupsStartQueue();

// A paper by its PWG or PPD name (A4, Letter, iso_a5_148x210mm, na_legal_8.5x14in...), without
// asking any server; its size only.
std::optional<CupsPaper> KnownPaper(const QString& name);

// Hands a complete spool file to the queue `queue` as one job with the options given, over a
// connection of its own; fails with the server's message when the queue does not take it.
void SubmitSpoolFile(const QString& queue, const QString& spoolFile,
                     const std::vector<std::pair<QByteArray, QByteArray>>& options);

// The resolution a job on a queue prints at: 600 dpi, or the queue's own resolution where it has
// one of at least 300 and no 600.
int JobResolutionFor(const std::vector<int>& resolutions);

} // namespace platform

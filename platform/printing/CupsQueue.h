#pragma once
// What the program asks the CUPS server about a queue: whether it exists, its default paper with
// the printable area (as lp would take it: the user's lpoptions first), and the papers it offers,
// by their PWG names and by the queue's own PPD names. Every question of one call
// goes over one connection that waits at most kCupsWait in all (CupsConnection.h); a server that
// does not answer in time fails with "Printer selected is not valid", naming the server.

#include "platform/printing/CupsConnection.h"

#include <QByteArray>
#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// A paper as CUPS describes it: its PWG name, its size and its unprintable edges, in millimetres.
struct CupsPaper {
    QByteArray name;
    QSizeF size;
    QMarginsF margins;
    // The paper as Qt names it: a standard size where it is one (A4 also from a driver's
    // 595 x 842 points), with the standard's own measures.
    QPageSize PageSize() const;
};

// A page size of a queue's PPD: its own name (Letter, w81h252, 4x6.Borderless), the text it shows
// (US Letter, Address) and its size in millimetres.
struct PpdPageSize {
    QString name;
    QString text;
    QSizeF size;
};

struct CupsQueue {
    QString name;
    QString instance; // the lpoptions instance asked for ("queue/instance"), whose options apply
    // The paper a job prints on unless another is named: the media kept for the queue in the
    // user's lpoptions, else the queue's default (media-col-default, media-default, media-ready,
    // the PPD's default size), always one the queue offers. Nothing when the queue tells none.
    std::optional<CupsPaper> defaultPaper;
    std::vector<CupsPaper> papers;     // the papers it offers, with their printable areas
    std::vector<PpdPageSize> ppdSizes; // its PPD's page sizes; none for a queue without a driver
    // The paper called `name` as this queue offers it, the name's case aside: a PWG name
    // (iso_a5_148x210mm), a standard PPD name (A5, letter), or one of the queue's own PPD page
    // sizes by name or text (w81h252, Address, 4x6.Borderless).
    std::optional<CupsPaper> Paper(const QString& name) const;
    // The paper of this size that the queue offers; of two, the borderless one when asked.
    std::optional<CupsPaper> PaperOfSize(const QSizeF& size, bool borderless = false) const;
    // True when the queue tells which papers it takes (a queue without a driver takes any).
    bool ListsPapers() const { return !papers.empty(); }
};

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

// A paper by its PWG or standard PPD name, the case aside (A4, letter, iso_a5_148x210mm,
// na_legal_8.5x14in...), without asking any server; its size only.
std::optional<CupsPaper> KnownPaper(const QString& name);
// The standard PPD names KnownPaper takes, for a list of choices.
QStringList KnownPaperNames();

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

} // namespace platform

#pragma once
// A queue's papers as CUPS and the queue's PPD tell them, which of them a job prints on, and the
// options a job carries: the paper under the queue's own name for it, and the options kept for
// the queue, as lp sends them. Asks no server: CupsQueue.cpp asks, this reads the answers.

#include <QByteArray>
#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

typedef struct _ipp_s ipp_t;

namespace platform {

using CupsOptions = std::vector<std::pair<QByteArray, QByteArray>>;

// A paper as a queue offers it: the name a job names it by, its size and its unprintable edges,
// in millimetres. The name is the queue's own for it: its PPD's page size name (Letter, w81h252,
// 62x100mm, 4x6.Borderless), as `lpoptions -l` shows it and `lp -o media=` takes it; a custom size
// by its Custom.WxH name; on a queue without a PPD the name CUPS gives it.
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

// The sizes a queue prints on besides its listed papers (a PPD's CustomPageSize, an IPP printer's
// media-size ranges), in millimetres, and the edges it keeps on them.
struct CustomSizes {
    QSizeF smallest;
    QSizeF largest;
    QMarginsF margins;
};

struct CupsQueue {
    QString name;
    QString instance; // the lpoptions instance asked for ("queue/instance"), whose options apply
    // The paper a job prints on unless another is named: the paper kept for the queue (or its
    // instance) in lpoptions (PageSize, PageRegion, media: as lp reads them, the user's, then the
    // system's),
    // else the queue's default (media-col-default, media-default, media-ready, the PPD's default
    // size), always one the queue offers. Nothing when the queue tells none.
    std::optional<CupsPaper> defaultPaper;
    std::vector<CupsPaper> papers;          // the papers CUPS lists for it, with their printable areas
    std::vector<PpdPageSize> ppdSizes;      // its PPD's page sizes; none for a queue without a driver
    std::optional<CustomSizes> customSizes; // none when it takes only the papers it lists
    // The options lp sends with every job on the queue: those kept for it in lpoptions (the
    // user's over the system's) and the queue's own defaults.
    CupsOptions keptOptions;

    // The paper called `name` as this queue offers it, the name's case aside: one of the queue's
    // own PPD page sizes by name or text (w81h252, Address, 4x6.Borderless), a PWG or standard
    // PPD name (iso_a5_148x210mm, A5, letter), or a custom size (Custom.62x100mm, Custom.2x4in,
    // Custom.176x283 in points) that the queue takes.
    std::optional<CupsPaper> Paper(const QString& name) const;
    // The paper of this size that the queue offers, the nearest in size; of two, the borderless
    // one when asked, then the default, then the one whose name is `preferred`.
    std::optional<CupsPaper> PaperOfSize(const QSizeF& size, bool borderless = false,
                                         const QString& preferred = {}) const;
    // True when the queue tells which papers it takes (a queue without a driver takes any).
    bool ListsPapers() const { return !papers.empty(); }
    // The options of a job that prints on the paper named `media`: the program's own (`own`),
    // then every kept option that neither names the paper nor is one the program sets itself.
    CupsOptions JobOptions(const QByteArray& media, const CupsOptions& own = {}) const;
};

// Fills in the papers of `queue` from the server's answer to Get-Printer-Attributes (its
// media-col-database, media-size-supported and defaults) and the text of its PPD (empty for a
// queue without one); `queue.keptOptions` must be in already.
void DescribePapers(CupsQueue& queue, ipp_t* printerAttributes, const QByteArray& ppd);

// A paper by its PWG or standard PPD name, the case aside (A4, letter, iso_a5_148x210mm,
// na_legal_8.5x14in...), or a custom size (Custom.62x100mm), without asking any server; its size
// only.
std::optional<CupsPaper> KnownPaper(const QString& name);
// The standard PPD names KnownPaper takes, for a list of choices.
QStringList KnownPaperNames();

} // namespace platform

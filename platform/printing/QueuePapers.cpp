#include "QueuePapers.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cups/cups.h>
#include <map>

namespace platform {

namespace {
constexpr double kSameSize = 1.0; // millimetres: a PWG size and a driver's size in whole points
constexpr double kOneSize = 0.05; // millimetres: two sizes nearer than this are the same size
constexpr double kMillimetresPerPoint = 25.4 / 72;

double Millimetres(int hundredths) {
    return hundredths / 100.0;
}

int IntegerIn(ipp_t* collection, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    return attribute ? ippGetInteger(attribute, 0) : 0;
}

QMarginsF MarginsIn(ipp_t* mediaCol) {
    return QMarginsF(Millimetres(IntegerIn(mediaCol, "media-left-margin")),
                     Millimetres(IntegerIn(mediaCol, "media-top-margin")),
                     Millimetres(IntegerIn(mediaCol, "media-right-margin")),
                     Millimetres(IntegerIn(mediaCol, "media-bottom-margin")));
}

// A "media-col" value: its size and margins, and its name where it gives one.
std::optional<CupsPaper> PaperOf(ipp_t* mediaCol, QByteArray name = {}) {
    ipp_attribute_t* sizeAttribute = ippFindAttribute(mediaCol, "media-size", IPP_TAG_BEGIN_COLLECTION);
    if (!sizeAttribute) return std::nullopt;
    ipp_t* size = ippGetCollection(sizeAttribute, 0);
    const int width = IntegerIn(size, "x-dimension");
    const int length = IntegerIn(size, "y-dimension");
    if (width <= 0 || length <= 0) return std::nullopt; // a range of custom sizes
    if (name.isEmpty()) {
        if (ipp_attribute_t* key = ippFindAttribute(mediaCol, "media-size-name", IPP_TAG_ZERO))
            name = ippGetString(key, 0, nullptr);
        else if (const pwg_media_t* known = pwgMediaForSize(width, length))
            name = known->pwg;
    }
    return CupsPaper{name, QSizeF(Millimetres(width), Millimetres(length)), MarginsIn(mediaCol)};
}

// "Custom.62x100mm", "custom.2x4in", "Custom.176x283" (points): a size of the user's own, as lp
// takes it.
bool CustomName(const QString& name) {
    return name.startsWith(QStringLiteral("Custom."), Qt::CaseInsensitive);
}

// The custom name as CUPS spells it.
QByteArray CustomNameOf(const QString& name) {
    return "Custom." + name.mid(7).toUtf8();
}

// A name as CUPS's tables know it, the case aside: a PWG name, a legacy name, a standard PPD
// name (Qt's page size keys are the standard PPD names) or a custom size.
const pwg_media_t* MediaNamed(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    for (const QByteArray& form : {bytes, bytes.toLower()}) {
        if (const pwg_media_t* media = pwgMediaForPWG(form.constData())) return media;
        if (const pwg_media_t* media = pwgMediaForLegacy(form.constData())) return media;
    }
    if (CustomName(name)) {
        // Two measures and a unit CUPS knows (none or pt: points), nothing after: CUPS reads the
        // unit off the name's last letters and stops at what follows a measure, so
        // "62x100mm,Upper" would be 62 x 100 points, and "5.x1in" 1.76 x 0.35 mm.
        static const QRegularExpression form(
            QStringLiteral(R"(^custom\.(\d+(\.\d+)?|\.\d+)x(\d+(\.\d+)?|\.\d+)(mm|cm|m|in|ft|pt)?$)"),
            QRegularExpression::CaseInsensitiveOption);
        if (!form.match(name).hasMatch()) return nullptr;
        const pwg_media_t* media = pwgMediaForPPD(CustomNameOf(name).constData());
        return media && media->width > 0 && media->length > 0 ? media : nullptr;
    }
    if (const pwg_media_t* media = pwgMediaForPPD(bytes.constData())) return media;
    for (const QString& known : KnownPaperNames())
        if (known.compare(name, Qt::CaseInsensitive) == 0) return pwgMediaForPPD(known.toUtf8().constData());
    return nullptr;
}

QSizeF SizeOf(const pwg_media_t& media) {
    return QSizeF(Millimetres(media.width), Millimetres(media.length));
}

bool Borderless(const CupsPaper& paper) {
    return paper.margins.isNull();
}

// A PPD page size that prints to the edges: CUPS names it NAME.Borderless, other drivers
// NAME.Fullbleed.
bool BorderlessName(const QString& ppdName) {
    return ppdName.endsWith(QStringLiteral(".Borderless"), Qt::CaseInsensitive) ||
           ppdName.endsWith(QStringLiteral(".Fullbleed"), Qt::CaseInsensitive);
}

// How far apart two sizes are, in millimetres: the larger of the two differences.
double Apart(const QSizeF& a, const QSizeF& b) {
    return std::max(std::abs(a.width() - b.width()), std::abs(a.height() - b.height()));
}

bool SameSize(const QSizeF& a, const QSizeF& b) {
    return Apart(a, b) <= kSameSize;
}

bool Same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// What the program reads of a PPD: its page sizes, its default size, and the edges it keeps on
// a custom size.
struct Ppd {
    std::vector<PpdPageSize> sizes;
    QString defaultSize;
    std::optional<QMarginsF> customMargins;
};

Ppd ReadPpd(const QByteArray& text) {
    static const QRegularExpression pageSize(QStringLiteral(R"(^\*PageSize\s+([^/:\s]+)(?:/([^:]*))?:)"),
                                             QRegularExpression::MultilineOption);
    static const QRegularExpression dimension(
        QStringLiteral(R"(^\*PaperDimension\s+([^/:\s]+)(?:/[^:]*)?:\s*"\s*([0-9.]+)\s+([0-9.]+)\s*")"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression defaultSize(QStringLiteral(R"(^\*DefaultPageSize:\s*(\S+))"),
                                                QRegularExpression::MultilineOption);
    // Left, bottom, right and top, in points (CUPS's driverless PPDs quote them).
    static const QRegularExpression hwMargins(
        QStringLiteral(R"(^\*HWMargins:\s*"?\s*([0-9.]+)\s+([0-9.]+)\s+([0-9.]+)\s+([0-9.]+))"),
        QRegularExpression::MultilineOption);
    const QString ppdText = QString::fromUtf8(text);
    Ppd ppd;
    std::map<QString, QSizeF> sizes;
    for (const auto& match : dimension.globalMatch(ppdText))
        sizes[match.captured(1)] =
            QSizeF(match.captured(2).toDouble(), match.captured(3).toDouble()) * kMillimetresPerPoint;
    for (const auto& match : pageSize.globalMatch(ppdText)) {
        const auto size = sizes.find(match.captured(1));
        if (size != sizes.end())
            ppd.sizes.push_back({match.captured(1), match.captured(2).trimmed(), size->second});
    }
    ppd.defaultSize = defaultSize.match(ppdText).captured(1);
    if (const auto match = hwMargins.match(ppdText); match.hasMatch())
        ppd.customMargins = QMarginsF(match.captured(1).toDouble(), match.captured(4).toDouble(),
                                      match.captured(3).toDouble(), match.captured(2).toDouble()) *
                            kMillimetresPerPoint;
    return ppd;
}

// The range of custom sizes the queue tells in media-size-supported, with the edges its PPD
// keeps on them, else those its media-col-database gives the range.
std::optional<CustomSizes> CustomSizesOf(ipp_t* response, const std::optional<QMarginsF>& ppdMargins) {
    ipp_attribute_t* supported = ippFindAttribute(response, "media-size-supported", IPP_TAG_BEGIN_COLLECTION);
    const auto range = [](ipp_t* size, const char* name, int& lower, int& upper) {
        ipp_attribute_t* dimension = ippFindAttribute(size, name, IPP_TAG_ZERO);
        if (!dimension) return false;
        if (ippGetValueTag(dimension) == IPP_TAG_RANGE) {
            lower = ippGetRange(dimension, 0, &upper);
            return true;
        }
        lower = upper = ippGetInteger(dimension, 0);
        return false;
    };
    for (int i = 0; supported && i < ippGetCount(supported); ++i) {
        ipp_t* size = ippGetCollection(supported, i);
        int minWidth = 0, maxWidth = 0, minLength = 0, maxLength = 0;
        const bool widths = range(size, "x-dimension", minWidth, maxWidth);
        const bool lengths = range(size, "y-dimension", minLength, maxLength);
        if (!widths && !lengths) continue;
        CustomSizes custom{QSizeF(Millimetres(minWidth), Millimetres(minLength)),
                           QSizeF(Millimetres(maxWidth), Millimetres(maxLength)),
                           ppdMargins.value_or(QMarginsF())};
        if (!ppdMargins) {
            ipp_attribute_t* database =
                ippFindAttribute(response, "media-col-database", IPP_TAG_BEGIN_COLLECTION);
            for (int j = 0; database && j < ippGetCount(database); ++j) {
                ipp_t* mediaCol = ippGetCollection(database, j);
                ipp_attribute_t* entry = ippFindAttribute(mediaCol, "media-size", IPP_TAG_BEGIN_COLLECTION);
                ipp_attribute_t* width =
                    entry ? ippFindAttribute(ippGetCollection(entry, 0), "x-dimension", IPP_TAG_ZERO)
                          : nullptr;
                if (width && ippGetValueTag(width) == IPP_TAG_RANGE) {
                    custom.margins = MarginsIn(mediaCol);
                    break;
                }
            }
        }
        return custom;
    }
    return std::nullopt;
}

QString KeptOption(const CupsQueue& queue, const char* name) {
    for (const auto& [option, value] : queue.keptOptions)
        if (Same(QString::fromUtf8(option), QLatin1String(name))) return QString::fromUtf8(value);
    return {};
}

// The first of these that the queue offers: the paper kept for the queue in lpoptions (as lp
// would print: a kept PageSize or PageRegion over a kept media), the queue's media-col-default,
// its media-default, a paper it has ready, its PPD's default size (`ppdDefault`).
std::optional<CupsPaper> DefaultPaper(const CupsQueue& queue, ipp_t* response,
                                      const std::optional<CupsPaper>& ppdDefault) {
    for (const char* option : {"PageSize", "PageRegion"})
        if (auto paper = queue.Paper(KeptOption(queue, option))) return paper;
    // "media=A5,Upper" names a paper and a tray.
    for (const QString& name : KeptOption(queue, "media").split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (auto paper = queue.Paper(name.trimmed())) return paper;

    if (ipp_attribute_t* mediaCol =
            ippFindAttribute(response, "media-col-default", IPP_TAG_BEGIN_COLLECTION)) {
        ipp_attribute_t* media = ippFindAttribute(response, "media-default", IPP_TAG_ZERO);
        const char* mediaName = media ? ippGetString(media, 0, nullptr) : nullptr;
        if (auto paper =
                PaperOf(ippGetCollection(mediaCol, 0), mediaName ? QByteArray(mediaName) : QByteArray())) {
            // By the queue's own name for it: of two papers of that size, the PPD's default.
            if (queue.ppdSizes.empty()) return paper;
            if (auto own = queue.PaperOfSize(paper->size, Borderless(*paper))) return own;
        }
    }
    for (const char* attribute : {"media-default", "media-ready"}) {
        ipp_attribute_t* media = ippFindAttribute(response, attribute, IPP_TAG_ZERO);
        for (int i = 0; media && i < ippGetCount(media); ++i) {
            const QString name = QString::fromUtf8(ippGetString(media, i, nullptr));
            if (!queue.ListsPapers() || name == QStringLiteral("unknown")) continue;
            if (auto paper = queue.Paper(name)) return paper;
        }
    }
    return ppdDefault;
}

// A page size of the PPD under its own name, with the edges CUPS lists for its size (none for a
// borderless name).
CupsPaper PpdPaper(const std::vector<CupsPaper>& listed, const PpdPageSize& ppd) {
    const bool edgeless = BorderlessName(ppd.name);
    const CupsPaper* edges = nullptr;
    const auto better = [&](const CupsPaper& a, const CupsPaper& b) {
        if ((Borderless(a) == edgeless) != (Borderless(b) == edgeless)) return Borderless(a) == edgeless;
        return Apart(a.size, ppd.size) < Apart(b.size, ppd.size);
    };
    for (const CupsPaper& paper : listed)
        if (SameSize(paper.size, ppd.size) && (!edges || better(paper, *edges))) edges = &paper;
    return {ppd.name.toUtf8(), ppd.size, edges ? edges->margins : QMarginsF()};
}

// Options that say the same thing by other names: the program's paper takes the place of every
// kept name for a paper, its sides the place of a kept Duplex, and so on.
const std::vector<std::vector<QByteArray>>& Alike() {
    static const std::vector<std::vector<QByteArray>> groups{
        {"media", "PageSize", "PageRegion", "media-col"},
        {"sides", "Duplex"},
        {"landscape", "orientation-requested"},
        {"Collate", "multiple-document-handling"},
    };
    return groups;
}

bool SaysTheSame(const QByteArray& a, const QByteArray& b) {
    if (a.compare(b, Qt::CaseInsensitive) == 0) return true;
    const auto in = [](const std::vector<QByteArray>& group, const QByteArray& name) {
        return std::any_of(group.begin(), group.end(), [&](const QByteArray& member) {
            return member.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    return std::any_of(Alike().begin(), Alike().end(),
                       [&](const std::vector<QByteArray>& group) { return in(group, a) && in(group, b); });
}
} // namespace

QPageSize CupsPaper::PageSize() const {
    const QPageSize::PageSizeId standard = QPageSize::id(size, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    if (standard != QPageSize::Custom) return QPageSize(standard);
    return QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

std::optional<CupsPaper> CupsQueue::Paper(const QString& name) const {
    if (name.isEmpty()) return std::nullopt;
    if (CustomName(name)) {
        const pwg_media_t* media = MediaNamed(name);
        if (!media) return std::nullopt;
        const QSizeF size = SizeOf(*media);
        // A queue without a driver takes any size, with no edge of its own.
        if (!ListsPapers()) return CupsPaper{CustomNameOf(name), size, {}};
        const auto within = [](const QSizeF& size, const QSizeF& smallest, const QSizeF& largest) {
            constexpr double kRounding = 0.01; // CUPS's hundredths of a millimetre
            return size.width() >= smallest.width() - kRounding &&
                   size.height() >= smallest.height() - kRounding &&
                   size.width() <= largest.width() + kRounding &&
                   size.height() <= largest.height() + kRounding;
        };
        if (!customSizes || !within(size, customSizes->smallest, customSizes->largest)) return std::nullopt;
        return CupsPaper{CustomNameOf(name), size, customSizes->margins};
    }
    // The queue's own names first: by the whole name, by the text it shows (the default first
    // among sizes that show the same text), then by the name without its variant (4x6 for
    // 4x6.Borderless).
    const auto ppdPaper = [&](const PpdPageSize& ppd) { return PpdPaper(papers, ppd); };
    for (const PpdPageSize& ppd : ppdSizes)
        if (Same(ppd.name, name)) return ppdPaper(ppd);
    const PpdPageSize* shown = nullptr;
    for (const PpdPageSize& ppd : ppdSizes)
        if (!ppd.text.isEmpty() && Same(ppd.text, name) &&
            (!shown || (defaultPaper && QString::fromUtf8(defaultPaper->name) == ppd.name)))
            shown = &ppd;
    if (shown) return ppdPaper(*shown);
    for (const PpdPageSize& ppd : ppdSizes)
        if (Same(ppd.name.section(QLatin1Char('.'), 0, 0), name)) return ppdPaper(ppd);
    const pwg_media_t* media = MediaNamed(name);
    if (!media) return std::nullopt;
    // A queue without a driver tells no papers: it takes any, with no edge of its own.
    if (!ListsPapers()) return KnownPaper(name);
    return PaperOfSize(SizeOf(*media), false, QString::fromUtf8(media->ppd ? media->ppd : ""));
}

std::optional<CupsPaper> CupsQueue::PaperOfSize(const QSizeF& size, bool borderless,
                                                const QString& preferred) const {
    // The candidates: the PPD's page sizes under their own names; on a queue without a PPD,
    // CUPS's papers.
    std::vector<CupsPaper> offered;
    if (ppdSizes.empty()) offered = papers;
    for (const PpdPageSize& ppd : ppdSizes)
        offered.push_back(PpdPaper(papers, ppd));
    // Of the papers of the size: the edges asked for, the nearest size, the default, the name
    // preferred, the first listed.
    const auto rank = [&](const CupsPaper& paper) {
        const bool isDefault = defaultPaper && defaultPaper->name == paper.name;
        const bool isPreferred = !preferred.isEmpty() && Same(QString::fromUtf8(paper.name), preferred);
        return std::tuple(Borderless(paper) != borderless, std::lround(Apart(paper.size, size) / kOneSize),
                          !isDefault, !isPreferred);
    };
    const CupsPaper* best = nullptr;
    for (const CupsPaper& paper : offered)
        if (SameSize(paper.size, size) && (!best || rank(paper) < rank(*best))) best = &paper;
    if (!best) return std::nullopt;
    return *best;
}

CupsOptions CupsQueue::JobOptions(const QByteArray& media, const CupsOptions& own) const {
    // A kept "media=A5,Upper" names a tray or a media type besides the paper: they stay. A paper
    // the queue lacks ("media=A4" on a roll) is no tray: it was passed over, and goes.
    QByteArray named = media;
    for (const QString& part : KeptOption(*this, "media").split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!Paper(part.trimmed()) && !KnownPaper(part.trimmed())) named += "," + part.trimmed().toUtf8();
    CupsOptions options{{"media", named}};
    options.insert(options.end(), own.begin(), own.end());
    const std::size_t set = options.size();
    for (const auto& kept : keptOptions) {
        const bool overridden =
            std::any_of(options.begin(), options.begin() + static_cast<std::ptrdiff_t>(set),
                        [&](const auto& option) { return SaysTheSame(option.first, kept.first); });
        if (!overridden) options.push_back(kept);
    }
    return options;
}

void DescribePapers(CupsQueue& queue, ipp_t* response, const QByteArray& ppdText) {
    if (ipp_attribute_t* database =
            ippFindAttribute(response, "media-col-database", IPP_TAG_BEGIN_COLLECTION)) {
        for (int i = 0; i < ippGetCount(database); ++i)
            if (auto paper = PaperOf(ippGetCollection(database, i))) queue.papers.push_back(*paper);
    }
    const Ppd ppd = ReadPpd(ppdText);
    queue.ppdSizes = ppd.sizes;
    queue.customSizes = CustomSizesOf(response, ppd.customMargins);
    // The PPD's own default first: of the papers of one size, it is the one the queue means.
    queue.defaultPaper = queue.Paper(ppd.defaultSize);
    queue.defaultPaper = DefaultPaper(queue, response, queue.defaultPaper);
}

std::optional<CupsPaper> KnownPaper(const QString& name) {
    const pwg_media_t* media = MediaNamed(name);
    if (!media) return std::nullopt;
    return CupsPaper{CustomName(name) ? CustomNameOf(name) : QByteArray(media->pwg), SizeOf(*media), {}};
}

QStringList KnownPaperNames() {
    static const QStringList names = [] {
        QStringList known;
        for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
            const QString key = QPageSize::key(static_cast<QPageSize::PageSizeId>(id));
            if (id != QPageSize::Custom && pwgMediaForPPD(key.toUtf8().constData())) known << key;
        }
        return known;
    }();
    return names;
}

} // namespace platform

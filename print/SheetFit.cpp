#include "SheetFit.h"

#include <algorithm>

namespace print {

namespace {
bool OnPage(const QRect& copy, QSize printable) {
    return copy.isNull() || QRect(QPoint(0, 0), printable).contains(copy);
}
} // namespace

SheetFit FitOnPage(const std::vector<QRect>& copies, QSize printable) {
    SheetFit fit{static_cast<int>(copies.size()), 0};
    for (const QRect& copy : copies)
        if (OnPage(copy, printable)) ++fit.onPage;
    return fit;
}

int CopiesBeforeFirstOff(const std::vector<QRect>& copies, QSize printable) {
    const auto firstOff = std::find_if(copies.begin(), copies.end(),
                                       [&](const QRect& copy) { return !OnPage(copy, printable); });
    return static_cast<int>(firstOff - copies.begin());
}

QString CapacitySentence(int copies) {
    return QStringLiteral("Siden har plads til %1 vobrinter.").arg(copies);
}

QString FitSentence(const SheetFit& fit) {
    if (fit.copies == 1)
        return fit.onPage == 1 ? QString::fromUtf8("Vobrinen er på siden.")
                               : QString::fromUtf8("Vobrinen er ikke helt på siden.");
    if (fit.onPage == fit.copies) return QString::fromUtf8("Alle %1 vobrinter er på siden.").arg(fit.copies);
    return QString::fromUtf8("%1 af %2 vobrinter er helt på siden; %3 falder uden for.")
        .arg(fit.onPage)
        .arg(fit.copies)
        .arg(fit.copies - fit.onPage);
}

} // namespace print

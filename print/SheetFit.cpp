#include "SheetFit.h"

namespace print {

SheetFit FitOnPage(const std::vector<QRect>& copies, QSize printable) {
    const QRect area(QPoint(0, 0), printable);
    SheetFit fit{static_cast<int>(copies.size()), 0};
    for (const QRect& copy : copies)
        if (copy.isNull() || area.contains(copy)) ++fit.onPage;
    return fit;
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

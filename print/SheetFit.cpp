#include "SheetFit.h"

#include <algorithm>

namespace print {

namespace {
bool OnPage(const QRect& copy, QSize printable) {
    return copy.isNull() || QRect(QPoint(0, 0), printable).contains(copy);
}

bool Cut(const QRect& copy, QSize printable) {
    return !OnPage(copy, printable) && QRect(QPoint(0, 0), printable).intersects(copy);
}
} // namespace

SheetFit FitOnPage(const std::vector<QRect>& copies, QSize printable) {
    SheetFit fit{static_cast<int>(copies.size()), 0};
    for (const QRect& copy : copies)
        if (OnPage(copy, printable)) ++fit.onPage;
    return fit;
}

PageFill FillCount(const std::vector<QRect>& copies, QSize printable) {
    const auto lastOn = std::find_if(copies.rbegin(), copies.rend(),
                                     [&](const QRect& copy) { return OnPage(copy, printable); });
    PageFill fill{static_cast<int>(copies.rend() - lastOn), 0, 0};
    for (int i = 0; i < fill.copies; ++i) {
        const QRect& copy = copies[static_cast<std::size_t>(i)];
        if (Cut(copy, printable))
            ++fill.cut;
        else if (!OnPage(copy, printable))
            ++fill.off;
    }
    return fill;
}

QString CapacitySentence(int copies) {
    return QStringLiteral("Siden har plads til %1 vobrinter.").arg(copies);
}

QString CapacityText(const PageFill& fill) {
    QString text = CapacitySentence(fill.copies);
    if (fill.cut > 0 && fill.off > 0)
        return text + QString::fromUtf8(" %1 af dem skæres over af sidens kant, %2 falder helt uden for.")
                          .arg(fill.cut)
                          .arg(fill.off);
    if (fill.cut > 0) return text + QString::fromUtf8(" %1 af dem skæres over af sidens kant.").arg(fill.cut);
    if (fill.off > 0) return text + QString::fromUtf8(" %1 af dem falder helt uden for.").arg(fill.off);
    return text;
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

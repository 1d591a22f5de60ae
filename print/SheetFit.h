#pragma once
// How many copies of a sheet lie wholly on the page, and the sentence that tells the user.

#include <QRect>
#include <QString>
#include <vector>

namespace print {

struct SheetFit {
    int copies = 0; // copies drawn
    int onPage = 0; // of them, those that lie wholly inside the printable area
    bool operator==(const SheetFit&) const = default;
};

// A copy lies on the page when all of it (see DrawLabelSheet) lies inside the printable area,
// whose top left corner is the canvas origin. A copy with nothing drawn lies on it.
SheetFit FitOnPage(const std::vector<QRect>& copies, QSize printable);

// How many copies the page holds: the copies before the first one that does not lie wholly
// inside the printable area.
int CopiesBeforeFirstOff(const std::vector<QRect>& copies, QSize printable);

// "Siden har plads til 36 vobrinter."
QString CapacitySentence(int copies);

// "232 af 250 vobrinter er helt på siden; 18 falder uden for." or "Alle 250 vobrinter er på
// siden."; for a single copy "Vobrinen er på siden." or "Vobrinen er ikke helt på siden."
QString FitSentence(const SheetFit& fit);

} // namespace print

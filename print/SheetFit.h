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

// The count that fills the page: of a sheet of copies, the ones up to the last that lies wholly
// on the page, so no other count puts more of them wholly on it. The layout goes on in the next
// column when a copy crosses the column limit, not at the page's bottom, so on a page shorter
// than the column the count takes in copies that the page's edge cuts or that lie below it.
struct PageFill {
    int copies = 0; // the count
    int cut = 0;    // of them, those partly on the page
    int off = 0;    // of them, those wholly off it
    bool operator==(const PageFill&) const = default;
};
PageFill FillCount(const std::vector<QRect>& copies, QSize printable);

// "Siden har plads til 36 vobrinter."
QString CapacitySentence(int copies);

// The capacity sentence, and what filling the page costs: "Siden har plads til 240 vobrinter.
// 10 af dem skæres over af sidens kant." (and "..., 5 falder helt uden for." for copies below it).
QString CapacityText(const PageFill& fill);

// "232 af 250 vobrinter er helt på siden; 18 falder uden for." or "Alle 250 vobrinter er på
// siden."; for a single copy "Vobrinen er på siden." or "Vobrinen er ikke helt på siden."
QString FitSentence(const SheetFit& fit);

} // namespace print

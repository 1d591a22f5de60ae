// A page whose repeated copy is written once (a form XObject placed at each copy) against the
// same recorded page drawn out copy by copy: rendered by poppler at the job's 600 dpi, the two
// are the same pixel for pixel, their words are the same words in the same places, and the
// shared page is the smaller file. Both pages paint before they first save the graphics state
// (poppler's 1-bit renderer is slow on a page that does not).
#include "label/StartText.h"
#include "platform/graphics/Strings.h"
#include "platform/printing/PdfPrinter.h"
#include "print/PrintCommand.h"
#include "support/Pdf.h"
#include "support/TempDir.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <set>
#include <sstream>

namespace {

struct SheetCase {
    const char* name;
    QString text;
    const char* face;
    platform::TFontStyles style;
    int points;
    bool framed;
    int copies;
    bool cut; // a column break cuts a copy, which is drawn out
};

// Prints the sheet on the batch's printer and returns the page it recorded.
platform::PageDrawing RecordSheet(const SheetCase& sheet) {
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                             QPageLayout::Millimeter);
    std::optional<platform::PageDrawing> page;
    platform::PdfPrinter printer(layout, platform::kJobResolution,
                                 [&](platform::PageDrawing drawing) { page = std::move(drawing); });
    platform::TStringList lines(sheet.text);
    platform::TFont font;
    font.SetName(QString::fromLatin1(sheet.face));
    font.SetStyle(sheet.style);
    font.SetSize(sheet.points);
    print::PrintSheet(printer, {lines, font, [&] { return sheet.copies; }, [&] { return sheet.framed; }});
    return std::move(*page);
}

// The depth of saved graphics states at the first painting operator of each page of the PDF at
// `path` (-1 for a page that paints nothing). Qt writes strings in hex, without blanks.
std::vector<int> DepthAtFirstPaint(const QString& path) {
    static const std::set<std::string> painting = {"f", "F",  "f*", "B",  "B*", "b",  "b*", "S",
                                                   "s", "Do", "Tj", "TJ", "'",  "\"", "sh", "EI"};
    QPDF pdf;
    pdf.processFile(path.toLocal8Bit().constData());
    std::vector<int> depths;
    for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        Pl_Buffer buffer("contents");
        page.pipeContents(&buffer);
        const std::shared_ptr<Buffer> data = buffer.getBufferSharedPointer();
        std::istringstream contents(
            std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
        int depth = 0, atPaint = -1;
        for (std::string token; atPaint < 0 && contents >> token;) {
            if (token == "q")
                ++depth;
            else if (token == "Q")
                --depth;
            else if (painting.count(token))
                atPaint = depth;
        }
        depths.push_back(atPaint);
    }
    return depths;
}

class SharedCopiesTest : public TempDirTest, public ::testing::WithParamInterface<SheetCase> {
protected:
    QString Write(const platform::PageDrawing& page, platform::PdfPages::Copies copies, const QString& name) {
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                 QPageLayout::Millimeter);
        platform::PdfPages pages(layout, platform::kJobResolution, copies);
        pages.Add(page);
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pages.Finish());
        return file.fileName();
    }
};

TEST_P(SharedCopiesTest, PageIsTheSameAsDrawnOut) {
    const SheetCase& sheet = GetParam();
    const platform::PageDrawing page = RecordSheet(sheet);

    const platform::PageDrawing::SharedCopies shared = page.ShareCopies();
    ASSERT_FALSE(shared.copies.empty());
    EXPECT_EQ(!shared.drawings.empty(), sheet.cut);

    const QString together = Write(page, platform::PdfPages::Copies::Shared, "shared.pdf");
    const QString apart = Write(page, platform::PdfPages::Copies::Unshared, "apart.pdf");
    ASSERT_EQ(PdfPageCount(together), 1);
    EXPECT_EQ(DepthAtFirstPaint(together), std::vector<int>{0});
    EXPECT_EQ(DepthAtFirstPaint(apart), std::vector<int>{0}); // a page drawn as Qt drew it, too
    EXPECT_LT(QFile(together).size(), QFile(apart).size());

    QImageReader::setAllocationLimit(0); // a page at 600 dpi is larger than Qt's default limit
    const QImage a =
        QImage(PdfToPng(together, platform::kJobResolution)).convertToFormat(QImage::Format_Grayscale8);
    const QImage b =
        QImage(PdfToPng(apart, platform::kJobResolution)).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    int differing = 0, dark = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            differing += p[x] != q[x];
            dark += q[x] < 128;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(dark, 1000); // the page is drawn, not blank

    const std::vector<PdfWord> sharedWords = PdfWords(together), apartWords = PdfWords(apart);
    ASSERT_EQ(sharedWords.size(), apartWords.size());
    for (std::size_t i = 0; i < sharedWords.size(); ++i) {
        EXPECT_EQ(sharedWords[i].text, apartWords[i].text) << i;
        EXPECT_NEAR(sharedWords[i].xMin, apartWords[i].xMin, 0.01) << i;
        EXPECT_NEAR(sharedWords[i].yMin, apartWords[i].yMin, 0.01) << i;
    }
}

const QString kCutText = QStringLiteral("Syltet\u00f8j\r\nHaven 2026\r\nleg. 3\r\nGod appetit");

INSTANTIATE_TEST_SUITE_P(
    Sheets, SharedCopiesTest,
    ::testing::Values(SheetCase{"OneLineFramed250", QString::fromUtf8("Solb\u00e6r 2026"), "Arial", 0, 4,
                                true, 250, false},
                      SheetCase{"StartTextFramed", label::StartText(), "Arial", 0, 4, true, 6, false},
                      SheetCase{"StartTextUnframed", label::StartText(), "Arial", 0, 4, false, 6, false},
                      SheetCase{"ColumnBreakCutsACopy", kCutText, "Arial", 0, 4, true, 60, true},
                      SheetCase{"ItalicBold", QStringLiteral("Kursiv og fed\r\nto linjer"), "Arial",
                                platform::fsBold | platform::fsItalic, 8, true, 20, false},
                      SheetCase{"Times", QStringLiteral("Times Roman\r\nRabarber"), "Times New Roman", 0, 10,
                                true, 20, false}),
    [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

} // namespace

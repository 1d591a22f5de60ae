// Qt's PDF put together as Qt writes it: whatever pieces Qt's bytes come in (a byte at a time,
// an object cut anywhere), the document has the pages of the one put together from all of them
// at once, and poppler reads it without a complaint; it holds the pages planned: a page of shared
// copies with a part between them, and a page as Qt drew it, in their order and with their words
// where they were drawn.
#include "platform/printing/PdfForms.h"
#include "support/Pdf.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Qt's own document of three pages, each a word: a copy, a part, a page of its own.
QByteArray QtPages() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(100);
    painter.setFont(font);
    painter.drawText(600, 600, QStringLiteral("Kopi"));
    writer.newPage();
    painter.drawText(600, 3000, QStringLiteral("Del"));
    writer.newPage();
    painter.drawText(600, 600, QStringLiteral("Alene"));
    painter.end();
    return bytes;
}

// The copy at its place and 200 points to the right and 100 down, the part between them.
QByteArray Assemble(const QByteArray& qt, qsizetype piece) {
    platform::FormAssembler assembler;
    assembler.Plan({0, 1, 2, {{0, 0, 0, 0}, {-1, 0, 0, 0}, {0, 200, -100, 0}}});
    assembler.Plan({2, 0, 1, {}});
    for (qsizetype at = 0; at < qt.size(); at += piece) {
        assembler.Take(qt.constData() + at, std::min(piece, qt.size() - at));
        assembler.Drain();
    }
    return assembler.Finish();
}

class PdfAssemblyTest : public TempDirTest {
protected:
    QString Write(const QByteArray& pdf, const QString& name) {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        return file.fileName();
    }
};

// What poppler says on standard error about the document: a broken cross-reference table or
// object is named there, though poppler goes on.
QString PopplerComplaints(const QString& path) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(pdfinfo.waitForFinished(60000)) << "pdfinfo did not end";
    return QString::fromUtf8(pdfinfo.readAllStandardError());
}

TEST_F(PdfAssemblyTest, PiecesOfAnySizeMakeTheSameDocument) {
    const QByteArray qt = QtPages();
    const QString whole = Write(Assemble(qt, qt.size()), QStringLiteral("whole.pdf"));
    EXPECT_EQ(PopplerComplaints(whole), QString());
    ASSERT_EQ(PdfPageCount(whole), 2);
    const std::vector<PdfWord> words = PdfWords(whole);
    ASSERT_EQ(words.size(), 4u);
    // pdftotext's y grows downwards.
    EXPECT_EQ(words[0].text, QStringLiteral("Kopi"));
    EXPECT_EQ(words[1].text, QStringLiteral("Kopi"));
    EXPECT_NEAR(words[1].xMin - words[0].xMin, 200, 0.01);
    EXPECT_NEAR(words[1].yMin - words[0].yMin, 100, 0.01);
    EXPECT_EQ(words[2].text, QStringLiteral("Del"));
    EXPECT_NEAR(words[2].yMin - words[0].yMin, (3000 - 600) * 72.0 / 600, 0.01);
    EXPECT_EQ(words[3].text, QStringLiteral("Alene")); // on the second page
    EXPECT_NEAR(words[3].xMin, words[0].xMin, 0.01);

    // The objects come out in another order when a page can be written before Qt has written
    // its font: the pages are the same.
    for (const qsizetype piece : {1, 2, 7, 100, 4096}) {
        const QString pieces = Write(Assemble(qt, piece), QStringLiteral("pieces%1.pdf").arg(piece));
        EXPECT_EQ(PopplerComplaints(pieces), QString()) << piece;
        ASSERT_EQ(PdfPageCount(pieces), 2) << piece;
        const std::vector<PdfWord> read = PdfWords(pieces);
        ASSERT_EQ(read.size(), words.size()) << piece;
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(read[i].text, words[i].text) << piece;
            EXPECT_NEAR(read[i].xMin, words[i].xMin, 0.01) << piece;
            EXPECT_NEAR(read[i].yMin, words[i].yMin, 0.01) << piece;
        }
        for (const int page : {1, 2})
            EXPECT_EQ(QImage(PdfPageToPng(pieces, page, 72)), QImage(PdfPageToPng(whole, page, 72)))
                << "page " << page << ", pieces of " << piece << " bytes";
    }
}

} // namespace

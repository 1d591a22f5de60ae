// The print command reads the editor's rows: what the editor shows is what prints.
#include "platform/controls/Memo.h"
#include "platform/graphics/Exceptions.h"
#include "platform/printing/QtPrinter.h"
#include "print/PrintCommand.h"
#include "support/CapacityText.h"
#include "support/Failures.h"
#include "support/Pdf.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class PrintFromMemoTest : public TempDirTest {
protected:
    PrintFromMemoTest() {
        memo.show();
        printer.Device().setOutputFormat(QPrinter::PdfFormat);
        printer.Device().setOutputFileName(PathOf("sheet.pdf"));
    }
    // The printed lines of a one-copy sheet, as pdftotext lays them out.
    QStringList PrintOneCopy() {
        ScriptedPrintDialog confirm(true);
        print::PrintLabels(
            {confirm, printer, memo.Lines(), memo.Font(), [] { return 1; }, [] { return false; }});
        QStringList printed;
        for (const QString& line : PdfText(PathOf("sheet.pdf")).split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty()) printed << line.trimmed();
        return printed;
    }
    QStringList Rows() {
        QStringList rows;
        for (int i = 0; i < memo.Lines().Count(); ++i)
            rows << memo.Lines().Get(i).trimmed();
        return rows;
    }

    platform::TMemo memo;
    platform::QtPrinter printer;
};

TEST_F(PrintFromMemoTest, WrappedLinePrintsAsTheEditorsRows) {
    memo.SetText(QStringLiteral(
        "Kort\r\nDenne linje er alt for lang til editoren og brydes derfor om flere gange\r\n\r\nSlut"));
    const QStringList rows = Rows();
    ASSERT_GT(rows.size(), 4);
    QStringList nonEmpty = rows;
    nonEmpty.removeAll(QString());
    EXPECT_EQ(PrintOneCopy(), nonEmpty);
    // The empty line was written back as a blank, in the editor and its text.
    EXPECT_TRUE(memo.Text().contains(QStringLiteral("\r\n \r\n")));

    memo.Font().SetHeight(18); // 6 pkt wraps into more rows, and the print follows
    const QStringList larger = Rows();
    EXPECT_GT(larger.size(), rows.size());
    QStringList largerNonEmpty = larger;
    largerNonEmpty.removeAll(QString());
    EXPECT_EQ(PrintOneCopy(), largerNonEmpty);
}

// A blank that would take the text past the capacity fails the print: the job is dropped, no
// page is written, and the editor keeps a text that still saves and loads back.
TEST_F(PrintFromMemoTest, WriteBackPastTheCapacityDropsTheJob) {
    const QString text = CapacityTextWithAnEmptyLine();
    memo.SetText(text);
    ASSERT_EQ(memo.TextLength(), platform::TMemo::kCapacity);
    ScriptedPrintDialog confirm(true);
    EXPECT_EQ(FailureOf<platform::EInvalidOperation>([&] {
                  print::PrintLabels(
                      {confirm, printer, memo.Lines(), memo.Font(), [] { return 1; }, [] { return false; }});
              }),
              platform::kExceedsCapacity);
    EXPECT_EQ(memo.Text(), text);
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(QFile::exists(PathOf("sheet.pdf")));
}

} // namespace

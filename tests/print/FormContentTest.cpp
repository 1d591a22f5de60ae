// What a shared copy's form holds of the copy Qt drew: its saves, restores and graphics state
// dictionaries as far as they change what is drawn, its reals as short as their values, its
// strings, arrays and inline images as they were.
#include "platform/printing/PdfForms.h"

#include <gtest/gtest.h>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>

namespace {

// A one-page document drawn as `content` (compressed unless `raw`), its graphics state
// dictionaries: A and N set only what nothing but `gs` sets (N with no soft mask), B another
// opacity, L a line width, M a soft mask. A is an object of its own, as Qt writes it.
QByteArray Drawn(const std::string& content, bool raw) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle a = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /ExtGState /CA 1.0 /ca 1.0 /SA true /SM 0.02 /AIS false /SMask /None >>"));
    QPDFObjectHandle resources = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /ExtGState << /N << /SMask /None /BM /Normal >> /B << /CA 0.5 >> "
                                "/L << /LW 3 >> /M << /SMask << /S /Luminosity >> >> >> >>"));
    resources.getKey("/ExtGState").replaceKey("/A", a);
    QPDFObjectHandle page =
        pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 100 100] >>"));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    QPDFPageDocumentHelper(pdf).addPage(page, false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setCompressStreams(!raw);
    writer.write();
    const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(written->getBuffer()),
                      static_cast<qsizetype>(written->getSize()));
}

// The content of the form the page's one copy became, placed twice.
std::string FormOf(const std::string& content, bool raw = false) {
    platform::FormAssembler assembler;
    assembler.Plan({0, 1, 1, {{0, 0, 0, 0}, {0, 10, 0, 0}}});
    const QByteArray drawn = Drawn(content, raw);
    assembler.Take(drawn.constData(), drawn.size());
    const QByteArray assembled = assembler.Finish();
    QPDF pdf;
    pdf.processMemoryFile("assembled", assembled.constData(), static_cast<std::size_t>(assembled.size()));
    QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().at(0);
    QPDFObjectHandle form = page.getAttribute("/Resources", false).getKey("/XObject").getKey("/Copy0");
    const std::shared_ptr<Buffer> data = form.getStreamData();
    return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

struct FormCase {
    const char* name;
    const char* drawn;
    const char* form;
};

class FormContent : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormContent, DrawsWhatTheCopyDrew) {
    EXPECT_EQ(FormOf(GetParam().drawn), GetParam().form);
    EXPECT_EQ(FormOf(GetParam().drawn, true), GetParam().form) << "from an uncompressed stream";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormContent,
    ::testing::Values(
        FormCase{"EmptySavesGo", "/A gs\nq q\nQ\nQ q\n0 0 1 1 re f\nQ\n", "/A gs\nq\n0 0 1 1 re\nf\nQ\n"},
        FormCase{"SavesAroundDrawingStay", "q q 1 w Q Q", "q\nq\n1 w\nQ\nQ\n"},
        FormCase{"SaveLeftOpenStays", "1 w q q Q", "1 w\nq\n"},
        FormCase{"DictionaryInEffectGoes", "/A gs\nq\n/A gs\n1 w\nQ\n/A gs\n/N gs /N gs S",
                 "/A gs\nq\n1 w\nQ\n/N gs\nS\n"},
        FormCase{"DictionaryAfterAnotherStays", "/A gs /B gs /A gs f", "/A gs\n/B gs\n/A gs\nf\n"},
        FormCase{"DictionarySetInASaveOnlyStays", "q /A gs f Q /A gs f", "q\n/A gs\nf\nQ\n/A gs\nf\n"},
        FormCase{"DictionaryAfterTheCallersRestoreStays", "/A gs Q /A gs f", "/A gs\nQ\n/A gs\nf\n"},
        // A line width can be changed by `w` in between; a soft mask is placed where it is set.
        FormCase{"LineWidthAndSoftMaskStay", "/L gs 1 w /L gs S /M gs /M gs f",
                 "/L gs\n1 w\n/L gs\nS\n/M gs\n/M gs\nf\n"},
        FormCase{"RealsLoseTrailingZeros", "1.500 0.000 -0.000 2.0 .50 100. 10 cm",
                 "1.5 0.000 -0.000 2 .5 100 10 cm\n"},
        FormCase{"StringsStay", "BT <0001> Tj (a\\) (q Q) 1.50) Tj [(x) -2.50 <02>] TJ ET",
                 "BT\n<0001> Tj\n(a\\) (q Q) 1.50) Tj\n[ (x) -2.5 <02> ] TJ\nET\n"},
        FormCase{"DictionariesStay", "/P << /MCID 1.50 /N /A >> BDC q Q EMC",
                 "/P << /MCID 1.5 /N /A >> BDC\nEMC\n"},
        // An inline image's data are not PDF tokens: from the image on, the stream is as it was.
        FormCase{"InlineImageOnAsItIs", "q Q 1.50 w BI /W 1 /H 1 /BPC 8 ID q Q 1.50\nEI q Q",
                 "1.5 w\nBI /W 1 /H 1 /BPC 8 ID q Q 1.50\nEI q Q"}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

} // namespace

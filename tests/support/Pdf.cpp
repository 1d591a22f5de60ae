#include "Pdf.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

namespace {
QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        throw std::runtime_error(("failed: " + program + " " + arguments.join(' ')).toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

int PdfPageCount(const QString& path) {
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(Run(QStringLiteral("pdfinfo"), {path})).captured(1).toInt();
}

QString PdfText(const QString& path) {
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

std::vector<PdfWord> PdfWords(const QString& path) {
    const QString html =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    for (const auto& m : word.globalMatch(html))
        words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble(), m.captured(5)});
    return words;
}

QString PdfPageToPng(const QString& path, int page, int dpi) {
    const QString stem = path + QStringLiteral(".page%1").arg(page);
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), path, stem});
    return stem + QStringLiteral(".png");
}

QString PdfToPng(const QString& path, int dpi) {
    const QString stem = path + QStringLiteral(".page");
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), path, stem});
    return stem + QStringLiteral(".png");
}

#pragma once
// Looks at a printed PDF with poppler's tools.

#include <QString>
#include <QStringList>
#include <vector>

struct PdfWord {
    double xMin, yMin, xMax, yMax; // points
    QString text;
};

int PdfPageCount(const QString& path);
QString PdfText(const QString& path);               // pdftotext -layout
std::vector<PdfWord> PdfWords(const QString& path); // pdftotext -bbox
// Renders page 1 at `dpi` into a PNG next to the PDF and returns the PNG's path.
QString PdfToPng(const QString& path, int dpi);
// Renders page `page` (from 1) at `dpi` into a PNG next to the PDF and returns the PNG's path.
QString PdfPageToPng(const QString& path, int page, int dpi);

#pragma once
// The pages Qt drew, put together with libqpdf: each shared copy's page becomes a form XObject,
// placed at each of its copies' places between the parts, which are drawn as Qt drew them. Kept
// apart from the rest of the PDF writer: it needs no Qt Gui, only the bytes.

#include <QByteArray>
#include <vector>

namespace platform {

// One piece of a page, in the recorded order: a shared copy placed at (dx, dy) points, or, with
// `copy` -1, Qt's drawing number `drawing` as it is.
struct FormPart {
    int copy;
    double dx;
    double dy;
    int drawing;
};

// A page with shared copies: Qt's pages from `firstPage` hold its `copies` shared copies, then its
// drawings.
struct FormPage {
    int firstPage;
    int copies;
    std::vector<FormPart> parts;
};

// The document `drawn` with each page of `pages` put together; the other pages as they are.
QByteArray AssembleForms(const QByteArray& drawn, const std::vector<FormPage>& pages);

} // namespace platform

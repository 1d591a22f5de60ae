#pragma once
// The label tables' sizes and faces as vobrin-batch names them, for tests that check a text
// listing them: a size or face added to a table is then expected everywhere at once.

#include "label/FormatCommands.h"
#include "label/SizeSteps.h"

#include <QStringList>

inline QStringList TableSizes() {
    QStringList sizes;
    for (const label::SizeStep& step : label::kSizeSteps)
        sizes << QString::number(step.pkt);
    return sizes;
}

inline QStringList TableFaces() {
    QStringList faces;
    for (const label::Face& face : label::kFaces)
        faces << QString::fromLatin1(face.item).toLower();
    return faces;
}

// "6, 5, 4 eller 3": the list with its last two items joined by a word.
inline QString Listed(const QStringList& items, const char* lastJoin) {
    return items.first(items.size() - 1).join(QStringLiteral(", ")) + QString::fromUtf8(lastJoin) +
           items.last();
}

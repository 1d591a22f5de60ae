#pragma once
// A text exactly at the editor's capacity, with an empty first line: its blank would take it
// past the capacity, so it can be held and saved but not printed.

#include "platform/controls/Memo.h"

#include <QString>

inline QString CapacityTextWithAnEmptyLine() {
    QString text = QStringLiteral("\r\n");
    while (text.size() + 40 <= platform::TMemo::kCapacity)
        text += QStringLiteral("linje med ord der fylder op i editoren\r\n");
    text += QString(platform::TMemo::kCapacity - text.size(), QLatin1Char('x'));
    return text;
}

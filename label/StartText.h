#pragma once
// The help text the editor holds when the program starts: nine lines, each ended by a line
// break; eight of them end with a blank.

#include <QString>

namespace label {

inline QString StartText() {
    return QString::fromUtf8("Dette program er beregnet til at fremstille \r\n"
                             "nogle stykker af en enkelt vobrin. Du \r\n"
                             "skriver din tekst her og sætter evt. format \r\n"
                             "for teksten. Tryk på udskriv for at udskrive \r\n"
                             "siden med vobrinterne. Hvis du ikke bruger \r\n"
                             "rammer, kan du skrive flere obrinter under \r\n"
                             "hinanden. Hvis du skal ruge mange \r\n"
                             "forskellige vobrinter, er det og nemmere at \r\n"
                             "bruge en tekstbehandling.\r\n");
}

} // namespace label

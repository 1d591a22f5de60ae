#pragma once
// Label texts the editor tests share.

#include <QString>

// Nine lines of words, each ended by a line break, most of them about as wide as the editor:
// they break into more rows as the font grows and join again as it shrinks.
inline const QString kNineLines = QString::fromUtf8("Denne tekst har ni linjer af ord, og de fleste \r\n"
                                                    "af dem er omtrent lige så brede som editoren, \r\n"
                                                    "så de brydes om ved kanten, når skriften bliver \r\n"
                                                    "større, og samles igen, når skriften bliver \r\n"
                                                    "mindre. Teksten selv ændres aldrig af det, for \r\n"
                                                    "brudene findes kun på skærmen og aldrig i den \r\n"
                                                    "tekst, der gemmes. Hver linje slutter med et \r\n"
                                                    "linjeskift, også den sidste, så tekstens sidste \r\n"
                                                    "tomme linje ikke tælles med.\r\n");

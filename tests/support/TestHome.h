#pragma once
// Every test program runs with its own home, configuration and data folders, so nothing a test
// or Qt does (file dialog history, the standard label) touches the real user's files, and
// prints only through the tests' own CUPS server (scripts/test-printer.sh), never the machine's.

#include <QByteArray>
#include <QTemporaryDir>
#include <cstdlib>

class TestHome {
public:
    TestHome() {
        const QByteArray home = dir_.path().toLocal8Bit();
        setenv("HOME", home.constData(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
        setenv("CUPS_SERVER", VOBRIN_TEST_CUPS_SERVER, 1);
    }

private:
    QTemporaryDir dir_;
};

#pragma once
// Every test program runs with its own home, configuration and data folders, so nothing a test
// or Qt does (file dialog history, the standard label) touches the real user's files, and
// prints only through the tests' own CUPS server (scripts/test-printer.sh), never the machine's.
// Unit tests (ctest runs them with --no-cups-server) reach no server at all: their CUPS_SERVER is
// a socket that does not exist, so they neither wait for nor depend on one.
// Each test process prints as a CUPS user of its own (CUPS_USER, which libcups, lp and cancel
// take as the job's owner), so the jobs a test counts or cancels on a queue are only its own,
// however many tests print on that queue at once.

#include <QByteArray>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

class TestHome {
public:
    // Takes --no-cups-server out of the arguments.
    TestHome(int& argc, char** argv) {
        const QByteArray home = dir_.path().toLocal8Bit();
        setenv("HOME", home.constData(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
        bool noServer = false;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], "--no-cups-server") == 0) {
                noServer = true;
                std::copy(argv + i + 1, argv + argc + 1, argv + i);
                --argc;
                break;
            }
        setenv("CUPS_SERVER",
               noServer ? (home + "/no-cups-server.sock").constData() : VOBRIN_TEST_CUPS_SERVER, 1);
        setenv("CUPS_USER", ("vobrin-test-" + QByteArray::number(::getpid())).constData(), 1);
    }

private:
    QTemporaryDir dir_;
};

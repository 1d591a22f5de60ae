#include "QtStart.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace app::qt_start {

namespace {
const char* failureSentence = nullptr;
bool quietRun = false;
int qtArgc = 1;
char* qtArgv[2] = {nullptr, nullptr};
QtMessageHandler previous = nullptr;

void EndOnFatal(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        if (!quietRun) std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    std::fprintf(stderr, failureSentence, qPrintable(message));
    std::fputc('\n', stderr);
    std::_Exit(1);
}
} // namespace

void Prepare(const char* programName, const char* failure, bool quiet) {
    // Qt keeps the argument vector for the application's whole life.
    qtArgv[0] = const_cast<char*>(programName);
    failureSentence = failure;
    quietRun = quiet;
    previous = qInstallMessageHandler(EndOnFatal);
}

void Started() {
    if (!quietRun) qInstallMessageHandler(previous);
}

int& Argc() {
    return qtArgc;
}

char** Argv() {
    return qtArgv;
}

} // namespace app::qt_start

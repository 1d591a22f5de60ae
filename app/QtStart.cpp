#include "QtStart.h"

#include <cstdio>
#include <cstdlib>

namespace app {

namespace {
const char* failureSentence = nullptr;
bool quietRun = false;
int qtArgc = 1;
char* qtArgv[2] = {nullptr, nullptr};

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

std::unique_ptr<QApplication> StartQt(const char* programName, const char* failure, bool quiet) {
    // Qt keeps the argument vector for the application's whole life.
    qtArgv[0] = const_cast<char*>(programName);
    failureSentence = failure;
    quietRun = quiet;
    const QtMessageHandler previous = qInstallMessageHandler(EndOnFatal);
    auto application = std::make_unique<QApplication>(qtArgc, qtArgv);
    if (!quiet) qInstallMessageHandler(previous);
    return application;
}

} // namespace app

#pragma once
// Starting Qt for both programs: Qt is given the program's name and nothing else of the command
// line. When Qt cannot start (no display for the window, an unusable platform), the program
// says so on standard error and ends with exit code 1 instead of Qt's abort(). The window starts
// a QApplication, vobrin-batch a QGuiApplication: it links no Qt Widgets.

#include <memory>

namespace app {

namespace qt_start {
// `failure` is the sentence told, with a %s for Qt's own message. Qt's other messages go to
// standard error as they are, or nowhere when `quiet`: then standard error holds only what the
// program itself says, for the whole run.
void Prepare(const char* programName, const char* failure, bool quiet);
void Started();
int& Argc();
char** Argv();
} // namespace qt_start

template <class Application>
std::unique_ptr<Application> StartQt(const char* programName, const char* failure, bool quiet = false) {
    qt_start::Prepare(programName, failure, quiet);
    auto application = std::make_unique<Application>(qt_start::Argc(), qt_start::Argv());
    qt_start::Started();
    return application;
}

} // namespace app

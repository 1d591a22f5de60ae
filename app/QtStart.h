#pragma once
// Starting Qt for both programs: Qt is given the program's name and nothing else of the command
// line. When Qt cannot start (no display for the window, an unusable platform), the program
// says so on standard error and ends with exit code 1 instead of Qt's abort().

#include <QApplication>
#include <memory>

namespace app {

// `failure` is the sentence told, with a %s for Qt's own message. Qt's other messages go to
// standard error as they are, or nowhere when `quiet`: then standard error holds only what the
// program itself says, for the whole run.
std::unique_ptr<QApplication> StartQt(const char* programName, const char* failure, bool quiet = false);

} // namespace app

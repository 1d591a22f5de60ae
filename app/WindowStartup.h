#pragma once
// The window program's start-up: names the application, creates the one window and runs the event
// loop. A failure before the loop runs is shown in the run time's box and ends the program with
// exit code 1. Starting Qt itself, for both programs, is app/QtStart.

#include "platform/printing/QtPrinter.h"

#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

namespace app {

using FormFactory = std::function<std::unique_ptr<QWidget>(platform::QtPrinter&)>;
using StartupBox = std::function<void(const QString& caption, const QString& text)>;

// "Exception <class> in module <file> at <address>.\n<message>[.]"
QString StartupFailureText(std::exception_ptr failure, const QString& module);

// The program: Qt is given the program's name and nothing else of the command line, which the
// program does not read. Without a display to show the window on, it says so on standard error
// and ends with exit code 1.
int Main(const char* programName);

// Runs the program on an existing QApplication and returns its exit code.
int Run(FormFactory createForm, StartupBox startupBox);

// The window of the program. The run time's box is the platform's stop box.
std::unique_ptr<QWidget> CreateMainForm(platform::QtPrinter& printer);

} // namespace app

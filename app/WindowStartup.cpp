#include "WindowStartup.h"

#include "EndSignals.h"
#include "OutOfMemory.h"
#include "QtStart.h"

#include "platform/controls/Application.h"
#include "platform/controls/Hints.h"
#include "platform/controls/QtTexts.h"
#include "platform/controls/RunSettings.h"
#include "platform/files/SafeWrite.h"
#include "platform/graphics/Exceptions.h"
#include "platform/printing/QtPrinter.h"
#include "ui/Vobrin32.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <dlfcn.h>
#include <new>

#include "vobrin.xpm"

namespace app {

namespace {
const QString kTitle = QStringLiteral("Vobrin");
} // namespace

QString StartupFailureText(std::exception_ptr failure, const QString& module) {
    const auto [className, message, address] = platform::Describe(failure);
    quintptr offset = reinterpret_cast<quintptr>(address);
    if (Dl_info module{}; address && dladdr(address, &module) && module.dli_fbase)
        offset -= reinterpret_cast<quintptr>(module.dli_fbase); // the address within the module
    const QString period =
        !message.isEmpty() && !message.endsWith(QLatin1Char('.')) ? QStringLiteral(".") : QString();
    return QStringLiteral("Exception %1 in module %2 at %3.\n%4%5")
        .arg(className, module, QStringLiteral("%1").arg(offset, 8, 16, QLatin1Char('0')).toUpper(), message,
             period);
}

std::unique_ptr<QWidget> CreateMainForm(platform::QtPrinter& printer) {
    return std::make_unique<TForm1>(printer);
}

int Main(const char* programName) {
    platform::RecordHandedOverDescriptors(); // before anything of the program's own is open
    const auto application =
        StartQt<QApplication>(programName, "vobrin: der er ingen skærm at vise vinduet på (%s)");
    return Run(CreateMainForm, platform::ShowStopBox);
}

int Run(FormFactory createForm, StartupBox startupBox) {
    // A logout ends the run as Exit does, from the moment the run has a folder to remove.
    const EndSignals endSignals;
    const platform::RunSettings qtSettings; // what Qt keeps for its dialogs goes with the run
    std::unique_ptr<QWidget> form;
    platform::TApplication application;
    platform::QtPrinter printer;
    try {
        QCoreApplication::setApplicationName(kTitle);
        application.Title = kTitle;
        application.OutOfMemoryNote = SayOutOfMemory; // also on standard error, as at the end
        QApplication::setWindowIcon(QIcon(QPixmap(vobrin_xpm)));
        platform::UseDanishQtTexts();
        platform::InstallHintTiming();
        platform::StartPaintingThreads();
        qApp->installEventFilter(new platform::HintRules(qApp));
        form = createForm(printer);
    } catch (const std::bad_alloc&) {
        throw; // no box without memory: main says so
    } catch (...) {
        startupBox(QStringLiteral("Application Error"),
                   StartupFailureText(std::current_exception(),
                                      QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
        return 1;
    }
    form->show();
    QApplication::exec();
    return 0;
}

} // namespace app

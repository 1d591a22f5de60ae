#include "app/WindowStartup.h"
#include "platform/graphics/Exceptions.h"
#include "platform/printing/QtPrinter.h"
#include "support/QtPrinters.h"
#include "ui/Vobrin32.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

TEST(Startup, FailureBeforeTheLoopShowsTheRunTimeBoxAndEndsWithOne) {
    QString caption, text;
    const int code = app::Run(
        [](platform::QtPrinter&) -> std::unique_ptr<QWidget> {
            throw platform::EInvalidOperation(QStringLiteral("Broken design"));
        },
        [&](const QString& c, const QString& t) {
            caption = c;
            text = t;
        });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(caption, QStringLiteral("Application Error"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Exception EInvalidOperation in module app_tests at ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(".\nBroken design."))) << text.toStdString();
}

TEST(Startup, FailureTextFillsInClassModuleAddressAndMessage) {
    const auto text = [](auto failure) {
        return app::StartupFailureText(std::make_exception_ptr(failure), QStringLiteral("vobrin"));
    };
    const QString open = text(platform::EFOpenError(QStringLiteral("Cannot open file a.vbr")));
    EXPECT_TRUE(open.contains(QRegularExpression(QStringLiteral(
        "^Exception EFOpenError in module vobrin at [0-9A-F]{8}\\.\\nCannot open file a\\.vbr\\.$"))))
        << open.toStdString();
    EXPECT_TRUE(text(platform::EPrinter(QStringLiteral("done."))).endsWith(QStringLiteral("\ndone.")));
    EXPECT_TRUE(text(platform::EPrinter(QString())).endsWith(QStringLiteral("\n")));
}

// Closing the window by any road ends the event loop with exit code 0.
TEST(Startup, EveryRoadOutEndsWithZero) {
    const std::pair<const char*, std::function<void(TForm1&)>> roads[] = {
        {"Afslut button", [](TForm1& form) { form.BitBtn1->click(); }},
        {"Exit menu item", [](TForm1& form) { form.Exit1->trigger(); }},
        {"title bar's close box", [](TForm1& form) { form.close(); }},
    };
    for (const auto& [name, road] : roads) {
        SCOPED_TRACE(name);
        QString title, saveAs;
        const int code = app::Run(
            [&](platform::QtPrinter& printer) {
                auto form = std::make_unique<TForm1>(printer);
                TForm1* raw = form.get();
                QTimer::singleShot(50, raw, [raw, &road = road] { road(*raw); });
                title = QCoreApplication::applicationName();
                saveAs = QCoreApplication::translate("QFileDialog", "Save As");
                return form;
            },
            [](const QString&, const QString&) { FAIL() << "no start-up failure expected"; });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(title, QStringLiteral("Vobrin"));
        EXPECT_EQ(saveAs, QStringLiteral("Gem som")); // Qt's own dialogs speak Danish
    }
    EXPECT_EQ(QApplication::windowIcon().availableSizes().value(0), QSize(32, 32));
}

// A run in which both file dialogs are opened and cancelled leaves the home as it was: Qt's
// dialog history lives in a folder of the run and goes with it, and no folder for labels is
// made. What an earlier run of a Qt program kept stays as it was.
TEST(Startup, OpeningTheFileDialogsWritesNothingThatOutlivesTheRun) {
    const QString userSettings = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/QtProject.conf");
    const QString labelFolder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vobrin");
    ASSERT_TRUE(userSettings.startsWith(QDir::tempPath())) << "the test's own home";
    QTemporaryDir earlier;
    {
        QSettings before(QSettings::UserScope, QStringLiteral("QtProject"));
        before.setValue(QStringLiteral("FileDialog/history"),
                        QStringList{QUrl::fromLocalFile(earlier.path()).toString()});
        before.setValue(QStringLiteral("FileDialog/lastVisited"),
                        QUrl::fromLocalFile(earlier.path()).toString());
    }
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    const QByteArray settingsBefore = bytesOf(userSettings);
    ASSERT_NE(settingsBefore, QByteArray("(none)"));

    QStringList folders;
    QString runSettings;
    const int code = app::Run(
        [&](platform::QtPrinter& printer) {
            auto form = std::make_unique<TForm1>(printer);
            TForm1* raw = form.get();
            auto* cancel = new QTimer(raw); // cancels each dialog once it shows
            QObject::connect(cancel, &QTimer::timeout, raw, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible()) return;
                folders << dialog->directory().absolutePath();
                runSettings = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
                dialog->reject();
            });
            cancel->start(20);
            QTimer::singleShot(50, raw, [raw] {
                raw->Button5->click();
                raw->Button8->click();
                raw->close();
            });
            return form;
        },
        [](const QString&, const QString&) { FAIL() << "no start-up failure expected"; });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(folders, QStringList({QDir::homePath(), QDir::homePath()})); // no folder for labels yet
    EXPECT_FALSE(QFileInfo::exists(labelFolder));
    EXPECT_EQ(bytesOf(userSettings), settingsBefore);
    ASSERT_FALSE(runSettings.isEmpty());
    EXPECT_NE(runSettings, userSettings);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(runSettings).absolutePath())) << runSettings.toStdString();
    // After the run Qt's settings are where they were.
    EXPECT_EQ(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName(), userSettings);
}

// The program itself, started as a user starts it.
class ProgramTest : public ::testing::Test {
protected:
    // Starts the program without a display; true when it still runs after `ms`.
    bool StillRuns(const QStringList& arguments, const QString& platform, int ms) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VOBRIN_EXECUTABLE), arguments);
        EXPECT_TRUE(program.waitForStarted());
        if (program.waitForFinished(ms)) return false;
        program.kill();
        program.waitForFinished();
        return true;
    }
    QProcess program;
};

// Without a display the program says so and ends with 1, not with Qt's abort.
TEST_F(ProgramTest, WithoutADisplayEndsWithOneAndASentence) {
    EXPECT_FALSE(StillRuns({}, QStringLiteral("xcb"), 20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains(
        "vobrin: der er ingen sk\xc3\xa6rm at vise vinduet p\xc3\xa5"));
}

// The command line does not reach Qt: "-platform xcb" would end the program for want of a
// display, and the program goes on running on the platform its environment names.
TEST_F(ProgramTest, ReadsNoCommandLine) {
    EXPECT_TRUE(StillRuns({QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("-reverse")},
                          QStringLiteral("offscreen"), 2000))
        << program.readAllStandardError().toStdString();
}

} // namespace

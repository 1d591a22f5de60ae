#include "app/Startup.h"
#include "platform/graphics/Exceptions.h"
#include "support/QtPrinters.h"
#include "ui/Vobrin32.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTimer>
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
    const std::function<void(TForm1&)> roads[] = {
        [](TForm1& form) { form.BitBtn1->click(); }, [](TForm1& form) { form.Exit1->trigger(); },
        [](TForm1& form) { form.close(); }, // the title bar's close box
    };
    for (const auto& road : roads) {
        QString title, saveAs;
        const int code = app::Run(
            [&](platform::QtPrinter& printer) {
                auto form = std::make_unique<TForm1>(printer);
                TForm1* raw = form.get();
                QTimer::singleShot(50, raw, [raw, &road] { road(*raw); });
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

} // namespace

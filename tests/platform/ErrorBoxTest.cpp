#include "platform/controls/Application.h"
#include "platform/graphics/Exceptions.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ErrorBoxText, AddsAPeriodAfterCharactersAboveIt) {
    const std::pair<const char*, const char*> rows[] = {
        {"abc", "abc."}, {"abc.", "abc."}, {"why?", "why?."}, {"wow!", "wow!"}, {"(x)", "(x)"}, {"", ""},
        {"a ", "a "},    {"a,", "a,"},     {"3", "3."},       {"a/", "a/."},    {"a:", "a:."},
    };
    for (const auto& [message, shown] : rows)
        EXPECT_EQ(platform::ErrorBoxText(QString::fromLatin1(message)), QString::fromLatin1(shown))
            << message;
}

TEST(Dispatch, ShowsTheFailureAndGoesOn) {
    platform::TApplication application;
    application.Title = QStringLiteral("Vobrin");
    QStringList shown;
    application.ErrorBox = [&](const QString& caption, const QString& text) { shown << caption << text; };
    bool after = false;
    platform::Dispatch([] { throw platform::EFOpenError(QStringLiteral("Cannot open file x")); });
    platform::Dispatch([] { throw std::runtime_error("plain"); });
    platform::Dispatch([] { throw std::bad_alloc(); }); // in Danish, as the window's other words
    platform::Dispatch([&] { after = true; });
    EXPECT_EQ(shown, QStringList({"Vobrin", "Cannot open file x.", "Vobrin", "plain.", "Vobrin",
                                  QString::fromUtf8("Der er ikke hukommelse nok.")}));
    EXPECT_TRUE(after);
}

// The real box: stop icon, one OK button, the caption, modal to the application.
TEST(StopBox, IsAModalStopBoxWithOneOk) {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        modal = box->windowModality() == Qt::ApplicationModal;
        box->button(QMessageBox::Ok)->click();
    });
    platform::ShowStopBox(QStringLiteral("Vobrin"), QString());
    EXPECT_EQ(caption, QStringLiteral("Vobrin"));
    EXPECT_EQ(text, QString());
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(modal);
}

} // namespace

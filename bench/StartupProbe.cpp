// Started by startup_bench: builds either the program's window (through the program's own
// start-up) or a bare Qt window with as many widgets, and writes one line to stdout as soon as
// the window has been shown and painted: the peak resident memory in kB. Then it quits.
#include "app/WindowStartup.h"
#include "platform/controls/Application.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

class ReportAfterFirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            QTimer::singleShot(0, watched, [watched] {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("%ld\n", usage.ru_maxrss);
                std::fflush(stdout);
                static_cast<QWidget*>(watched)->close();
            });
        }
        return false;
    }

private:
    bool reported_ = false;
};

// The floor: a main window with a menu and 36 plain widgets, the program's number of components.
std::unique_ptr<QWidget> BareWindow() {
    auto window = std::make_unique<QMainWindow>();
    auto* surface = new QWidget;
    window->setCentralWidget(surface);
    auto* menu = window->menuBar()->addMenu(QStringLiteral("&Filer"));
    for (int i = 0; i < 14; ++i)
        menu->addAction(QStringLiteral("Punkt %1").arg(i));
    for (int i = 0; i < 9; ++i)
        (new QPushButton(QStringLiteral("Knap %1").arg(i), surface))
            ->setGeometry(8 + 88 * (i % 2), 8 + 32 * (i / 2), 75, 25);
    (new QPlainTextEdit(QStringLiteral("tekst"), surface))->setGeometry(192, 32, 193, 144);
    for (int i = 0; i < 6; ++i)
        (new QCheckBox(QStringLiteral("Valg %1").arg(i), surface))->setGeometry(400, 24 + 20 * i, 97, 20);
    for (int i = 0; i < 4; ++i)
        (new QLabel(QStringLiteral("Tekst %1").arg(i), surface))->move(520, 40 + 20 * i);
    window->resize(645, 459);
    return window;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
    auto* reporter = new ReportAfterFirstPaint;
    return app::Run(
        [&](platform::QtPrinter& printer) {
            std::unique_ptr<QWidget> window = bare ? BareWindow() : app::CreateMainForm(printer);
            window->installEventFilter(reporter);
            return window;
        },
        platform::ShowStopBox);
}

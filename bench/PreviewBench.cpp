// "Vis udskrift" from the command to the preview window shown with the page drawn: the start
// text, 4 pkt, framed, 250 copies, on the PDF printer (A4), through the window's own handler.
#include "BenchMain.h"
#include "label/StartText.h"
#include "platform/controls/PreviewDialog.h"
#include "platform/printing/QtPrinter.h"
#include "ui/Vobrin32.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Waits, inside the handler, for the preview window to show and paint its page.
class TimedPreview : public platform::TPreviewDialog {
public:
    explicit TimedPreview(QWidget* parent) : parent_(parent) {}
    bool Execute(platform::PreviewPrinter& page, const platform::PreviewText& text,
                 const platform::FillPage& fill) override {
        const auto dialog = platform::QtPreviewDialog::Make(page, text, fill, parent_);
        auto* view = dialog->findChild<QPrintPreviewWidget*>(QStringLiteral("page"));
        PaintWatch watch;
        view->findChild<QGraphicsView*>()->viewport()->installEventFilter(&watch);
        dialog->show();
        while (!(watch.painted && view->pageCount() == 1))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return false;
    }

private:
    struct PaintWatch : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override {
            painted |= event->type() == QEvent::Paint;
            return false;
        }
    };
    QWidget* parent_;
};

// A text as large as the editor holds, in short lines of words.
QString CapacityOfShortLines() {
    const QString line = QStringLiteral("Hjemmelavet syltet\u00F8j\r\n");
    return line.repeated(platform::kEditorCapacity / line.size());
}

// The window with a text (the start text unless told), frames and 250 copies, on the PDF printer.
struct Window {
    explicit Window(const QString& text = label::StartText()) {
        printer.Device().setOutputFormat(QPrinter::PdfFormat);
        printer.Device().setPageSize(QPageSize(QPageSize::A4));
        form.PreviewDialog1 = std::make_unique<TimedPreview>(&form);
        form.Memo1->SetText(text);
        form.CheckBox1->setChecked(true);
        form.SpinEdit1->SetValue(250);
        form.show();
    }
    platform::QtPrinter printer;
    TForm1 form{printer};
};

void BM_PreviewOf250Copies(benchmark::State& state) {
    Window window;
    for (auto _ : state)
        window.form.PrintPreview1->trigger();
}
BENCHMARK(BM_PreviewOf250Copies)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

// The same for a text as large as the editor holds, in short lines: most of every sheet lies
// past the page.
void BM_PreviewOfACapacityText(benchmark::State& state) {
    Window window(CapacityOfShortLines());
    for (auto _ : state)
        window.form.PrintPreview1->trigger();
}
BENCHMARK(BM_PreviewOfACapacityText)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

// The window's resident memory now, in kB.
long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // --growth N: N previews one after another in one window, and what they leave behind: the
    // window's resident memory after N against after the first 50.
    if (argc > 2 && std::strcmp(argv[1], "--growth") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        const int previews = std::atoi(argv[2]);
        Window window;
        long after50 = 0;
        for (int i = 1; i <= previews; ++i) {
            window.form.PrintPreview1->trigger();
            if (i == 50) after50 = ResidentKb();
        }
        const long after = ResidentKb();
        std::printf("%d previews: resident %.1f MB after 50, %.1f MB after %d; %.2f MB more, %.1f kB "
                    "a preview\n",
                    previews, after50 / 1024.0, after / 1024.0, previews, (after - after50) / 1024.0,
                    double(after - after50) / std::max(1, previews - 50));
        return 0;
    }
    return BenchMain(argc, argv, [] {
        Window window;
        window.form.PrintPreview1->trigger();
        return std::string("preview of 250 framed copies of the start text");
    });
}

// The editor and the print path at their edges: labels as large as the editor holds.
//  - printing a label of empty lines, where every line gets its blank written back;
//  - printing 250 copies of a capacity-size label of one-character lines (most of the sheet
//    falls off the page); run with --peak-memory to print it once and report peak memory;
//  - typing one character into a capacity-size text that is one unbroken line, in the editor
//    and in a bare QPlainTextEdit with the same font, width and wrapping.
#include "BenchMain.h"
#include "platform/controls/Memo.h"
#include "platform/printing/QtPrinter.h"
#include "print/PrintCommand.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

// Prints the editor's label; false when the print failed (as it must past the capacity).
bool Print(platform::TMemo& memo, int copies, const QString& pdf) {
    static platform::QtPrinter printer;
    printer.Device().setOutputFormat(QPrinter::PdfFormat);
    printer.Device().setOutputFileName(pdf);
    ConfirmingDialog dialog;
    try {
        print::PrintLabels(
            {dialog, printer, memo.Lines(), memo.Font(), [=] { return copies; }, [] { return true; }});
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

QString Repeated(const QString& piece, int length) {
    QString text;
    while (text.size() + piece.size() <= length)
        text += piece;
    return text;
}

// Empty lines: 43 690 is the most that print (each blank written back fits the capacity);
// 65 536 fails at the capacity after the first blanks.
void BM_PrintEmptyLines(benchmark::State& state) {
    QTemporaryDir dir;
    platform::TMemo memo;
    memo.show();
    const QString text = QStringLiteral("\r\n").repeated(state.range(0) - 1);
    bool printed = false;
    for (auto _ : state) {
        state.PauseTiming();
        memo.SetText(text);
        memo.Lines().Count();
        state.ResumeTiming();
        printed = Print(memo, 1, dir.filePath("sheet.pdf"));
    }
    state.SetLabel(printed ? "printed" : "failed at the capacity");
}
BENCHMARK(BM_PrintEmptyLines)->Arg(43690)->Arg(65536)->Unit(benchmark::kMillisecond)->Iterations(3);

QString CapacityOfOneCharacterLines() {
    const QString text = Repeated(QStringLiteral("x\r\n"), platform::TMemo::kCapacity);
    return text + QString(platform::TMemo::kCapacity - text.size(), QLatin1Char('x'));
}

void BM_Print250CopiesOfACapacityLabel(benchmark::State& state) {
    QTemporaryDir dir;
    platform::TMemo memo;
    memo.show();
    memo.SetText(CapacityOfOneCharacterLines());
    for (auto _ : state)
        benchmark::DoNotOptimize(Print(memo, 250, dir.filePath("sheet.pdf")));
    state.SetLabel(std::to_string(memo.Lines().Count()) + " rows");
}
BENCHMARK(BM_Print250CopiesOfACapacityLabel)->Unit(benchmark::kMillisecond)->Iterations(3);

// One key typed at the end of a capacity-size unbroken line (arg 0), or of a text of words
// (arg 1), and the editor painted again (synchronously, as the next paint event would).
template <class Editor> void TypeOneKey(benchmark::State& state) {
    Editor editor;
    editor.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor.setFont(platform::MakeCellFont(platform::TFont()).font);
    editor.resize(193, 144);
    editor.show();
    const int length = platform::TMemo::kCapacity - 1;
    const QString text = state.range(0) == 0 ? QString(length, QLatin1Char('x'))
                                             : Repeated(QStringLiteral("ord i en linje "), length);
    editor.setPlainText(text);
    editor.moveCursor(QTextCursor::End);
    QApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&editor, &press);
        editor.viewport()->repaint();
        state.PauseTiming();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(&editor, &erase);
        editor.viewport()->repaint();
        state.ResumeTiming();
    }
}
void BM_TypeInTheEditor(benchmark::State& state) {
    TypeOneKey<platform::TMemo>(state);
}
void BM_TypeInABarePlainTextEdit(benchmark::State& state) {
    TypeOneKey<QPlainTextEdit>(state);
}
BENCHMARK(BM_TypeInTheEditor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TypeInABarePlainTextEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Loading a capacity-size text into the editor: one unbroken word, and words.
void BM_SetText(benchmark::State& state) {
    platform::TMemo memo;
    memo.show();
    const int length = platform::TMemo::kCapacity;
    const QString text = state.range(0) == 0 ? QString(length, QLatin1Char('x'))
                                             : Repeated(QStringLiteral("ord i en linje "), length);
    for (auto _ : state) {
        memo.SetText(text);
        benchmark::DoNotOptimize(memo.Lines().Count());
        state.PauseTiming();
        memo.SetText(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return BenchMain(argc, argv, [] {
        QTemporaryDir dir;
        platform::TMemo memo;
        memo.show();
        memo.SetText(CapacityOfOneCharacterLines());
        const bool printed = Print(memo, 250, dir.filePath("sheet.pdf"));
        return std::string("250 copies of a capacity-size label ") + (printed ? "printed" : "FAILED") +
               "; PDF " + std::to_string(QFileInfo(dir.filePath("sheet.pdf")).size()) + " bytes";
    });
}

// The label editor: counting and reading every row (what the print command does), and
// re-wrapping the whole text after a size change, for a 64 KiB text and one at the capacity.
#include "platform/controls/Memo.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

QString LabelText(int length) {
    const QString line = QStringLiteral("Et stykke tekst til en vobrin, skrevet over flere linjer her\r\n");
    QString text;
    while (text.size() + line.size() <= length)
        text += line;
    return text;
}

int LengthOf(const benchmark::State& state) {
    return state.range(0) == 0 ? platform::TMemo::kCapacity : static_cast<int>(state.range(0));
}

void BM_ReadEveryRow(benchmark::State& state) {
    platform::TMemo memo;
    memo.show();
    memo.SetText(LabelText(LengthOf(state)));
    platform::TStrings& lines = memo.Lines();
    for (auto _ : state) {
        lines.Put(0, lines.Get(0)); // a write, as the print command makes, means the rows are found anew
        qsizetype characters = 0;
        for (int i = 0; i < lines.Count(); ++i)
            characters += lines.Get(i).size();
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_ReadEveryRow)->Arg(64 * 1024)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_RewrapAfterSizeChange(benchmark::State& state) {
    platform::TMemo memo;
    memo.show();
    memo.SetText(LabelText(LengthOf(state)));
    for (auto _ : state) {
        memo.Font().SetHeight(memo.Font().Height() == 12 ? 18 : 12);
        benchmark::DoNotOptimize(memo.Lines().Count());
    }
}
BENCHMARK(BM_RewrapAfterSizeChange)->Arg(64 * 1024)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

// vobrin-batch writing a PDF in place over a file with a second name (a hard link), for old
// files from 1 MiB to 3 GiB (sparse, so the bench costs no disk): wall time and peak memory
// (maximum resident set), which stay as they are whatever the old file's size.
// Usage: inplace_bench [ROUNDS]   (5 by default)
#include "ProcessTiming.h"
#include "label/StartText.h"
#include "platform/graphics/Windows1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string self = argv[0];
    const std::string batch = self.substr(0, self.rfind('/') + 1) + "../app/vobrin-batch";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QTemporaryDir dir;
    const QString label = dir.filePath(QStringLiteral("start.vbr"));
    const QString target = dir.filePath(QStringLiteral("sheet.pdf"));
    const QString second = dir.filePath(QStringLiteral("second"));
    QFile file(label);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(platform::ToWindows1252(label::StartText()));
    file.close();

    std::printf("%-24s %10s %12s\n", "old file (median)", "ms", "peak");
    for (const qint64 size : {1LL << 20, 1LL << 30, 3LL << 30}) {
        std::vector<double> ms;
        double peak = 0;
        for (int round = 0; round < rounds; ++round) {
            QFile::remove(target);
            QFile::remove(second);
            QFile old(target);
            if (!old.open(QIODevice::WriteOnly) || !old.resize(size)) return 1;
            old.close();
            if (::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()) != 0)
                return 1;
            const ProcessRun run =
                RunProcess({batch, "-o", target.toStdString(), label.toStdString()}, "inplace_bench");
            if (QFile(second).size() != QFile(target).size() || QFile(target).size() >= size) return 1;
            ms.push_back(run.ms);
            peak = std::max(peak, run.peakMB);
        }
        std::printf("%-24s %10.1f %9.1f MB\n", (std::to_string(size >> 20) + " MiB, hard-linked").c_str(),
                    Median(ms), peak);
    }
    return 0;
}

// Fuzzes the label file load on arbitrary bytes, as "Hent vobrin" does it: the file is read with
// the editor's capacity as its limit and handed to the editor. Either the editor refuses the
// text with "Text exceeds memo capacity" and keeps what it held, or it takes the text, and the
// text saves back to exactly the file's bytes up to the first NUL, line breaks made CR LF.
#include "label/LabelFiles.h"
#include "platform/controls/Memo.h"
#include "platform/graphics/Exceptions.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Fixture {
    QTemporaryDir dir;
    platform::TMemo memo;
    QString in = dir.filePath(QStringLiteral("in.vbr"));
    QString out = dir.filePath(QStringLiteral("out.vbr"));
};
Fixture* fixture = nullptr;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "load fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    fixture = new Fixture;
    fixture->memo.show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QFile file(fixture->in);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            Fail("cannot write the input");
    }
    QByteArray expected = bytes;
    if (const qsizetype nul = expected.indexOf('\0'); nul >= 0) expected.truncate(nul);
    expected = label::NormaliseLineBreaks(expected);

    const QString kept = QStringLiteral("kept");
    fixture->memo.SetText(kept);
    try {
        fixture->memo.SetText(label::LoadLabelFile(fixture->in, platform::TMemo::kCapacity));
    } catch (const platform::EInvalidOperation& e) {
        if (e.Message() != QStringLiteral("Text exceeds memo capacity")) Fail("unexpected message");
        if (fixture->memo.Text() != kept) Fail("a refused load changed the editor");
        if (expected.size() <= platform::TMemo::kCapacity) Fail("a text within the capacity was refused");
        return 0;
    }
    if (expected.size() > platform::TMemo::kCapacity) Fail("a text past the capacity was taken");
    label::SaveLabelFile(fixture->out, fixture->memo.Text());
    QFile saved(fixture->out);
    if (!saved.open(QIODevice::ReadOnly)) Fail("cannot read the save back");
    if (saved.readAll() != expected) Fail("the text did not save back to the normalised bytes");
    return 0;
}

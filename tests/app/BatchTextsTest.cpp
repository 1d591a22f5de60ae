// What vobrin-batch tells a user and a shell about its options: the help, the usage errors, the
// manual page and the bash completion, each tied to the program's own tables.
#include "TableLists.h"
#include "app/BatchArguments.h"
#include "app/BatchPrint.h"
#include "platform/graphics/EditorRows.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A text as the build wrote it, the tables' sizes and faces in it ("vobrin-batch.1").
QString BuiltText(const char* name) {
    QFile file(QStringLiteral(VOBRIN_BUILT_TEXTS "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

QStringList Sizes() {
    return TableSizes();
}
QStringList Faces() {
    return TableFaces();
}

// The program's messages in the words it has always said them; every other test takes them from
// the program's constants and functions.
TEST(BatchTexts, MessagesSayTheirWords) {
    using namespace app::batch;
    const struct {
        QString text;
        const char* words;
    } cases[] = {
        {CannotWriteOutText(QStringLiteral("grund")), "standardoutput: grund"},
        {CannotOpenLabelText(QStringLiteral("grund")), "vobrinfilen kan ikke åbnes: grund"},
        {CannotReadLabelText(QStringLiteral("grund")), "vobrinfilen kan ikke læses: grund"},
        {kHeldLocked, "et andet program holder den låst"},
        {kIsAFolder, "er en mappe, ikke en vobrinfil"},
        {kNotAPlainFile, "er ingen almindelig fil"},
        {kBeingWritten, "et andet program skriver i filen"},
        {kLooksLikeUtf8,
         "advarsel: filen ser ud til at være UTF-8, men læses som Windows-1252; brug --encoding utf-8"},
        {SkipLeavesAllText(232, 240),
         "Siden har plads til 232 vobrinter, og --skip 240 lader dem alle stå tomme."},
        {kNoDefaultPrinter, "der er ingen standardprinter; vælg en med -p eller -o"},
        {kNoSuchQueue, "printerkøen findes ikke"},
        {MissingPaperText(QStringLiteral("A4")), "printerkøen har ikke papiret A4"},
        {NoDefaultPaperText(QStringLiteral("kø")), "printerkøen oplyser intet standardpapir; vælg et med "
                                                   "--paper (--paper help -p kø viser køens papirer)"},
        {UnknownPaperText(QStringLiteral("A11")), "ukendt papir: A11"},
        {kSameFile, "uddata og vobrinfil er den samme fil"},
        {kNoPdfOnTerminal,
         "PDF skrives ikke til en terminal; send standardoutput til en fil eller et program"},
        {TryHelpText(), "Prøv 'vobrin-batch --help' for at få mere at vide."},
        {JobIdText(QStringLiteral("kø"), 12, 1), "anmodnings-id er kø-12 (1 fil(er))\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, QString::fromUtf8(c.words));
    EXPECT_STREQ(kQtCannotStart, "vobrin-batch: Qt kan ikke starte (%s)");
    EXPECT_EQ(CapacityText(), QStringLiteral("teksten er længere, end editoren kan rumme: højst %1 tegn, et "
                                             "linjeskift tæller to, og hver tom linje får et mellemrum")
                                  .arg(platform::kEditorCapacity));
}

// A size added to the table, or a face, changes every text that lists them, or a test fails.
TEST(BatchTexts, ListTheTablesSizesAndFaces) {
    const QString sizes = Sizes().join(QLatin1Char('|')), faces = Faces().join(QLatin1Char('|'));

    const QString help = app::batch::HelpText();
    EXPECT_TRUE(help.contains(QStringLiteral("[-s %1]").arg(sizes))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("[-f %1]").arg(faces))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("størrelse: %1 pkt").arg(Listed(Sizes(), " eller "))));
    EXPECT_TRUE(help.contains(QStringLiteral("skrift: %1 ").arg(Listed(Faces(), " eller "))));

    // The usage errors' words are pinned here; other tests take them from the program.
    EXPECT_EQ(app::batch::UnknownSizeText(QStringLiteral("0")),
              QStringLiteral("størrelsen skal være %1: 0").arg(Listed(Sizes(), " eller ")));
    EXPECT_EQ(app::batch::UnknownFaceText(QStringLiteral("x")),
              QStringLiteral("skriften skal være %1: x").arg(Listed(Faces(), " eller ")));

    const QString manual = BuiltText("vobrin-batch.1");
    EXPECT_TRUE(manual.contains(QStringLiteral(".BR %1 ]").arg(QString(sizes).replace('|', " | "))));
    EXPECT_TRUE(manual.contains(QStringLiteral(".BR %1 ]").arg(QString(faces).replace('|', " | "))));
    EXPECT_TRUE(manual.contains(QStringLiteral("The size in pkt: %1 ").arg(Listed(Sizes(), " or "))));
    EXPECT_TRUE(manual.contains(QStringLiteral("The face: %1 ").arg(Listed(Faces(), " or "))));

    const QString completion = BuiltText("vobrin-batch.bash-completion");
    EXPECT_TRUE(completion.contains(QStringLiteral("compgen -W '%1'").arg(Sizes().join(' '))));
    EXPECT_TRUE(completion.contains(QStringLiteral("compgen -W '%1'").arg(Faces().join(' '))));
}

// The window's manual page and its AppStream description, in English and Danish, list the same
// sizes and faces as the tables, read as flowing text (a line break is a blank).
TEST(BatchTexts, WindowTextsListTheTablesSizesAndFaces) {
    QStringList faces;
    for (const label::Face& face : label::kFaces)
        faces << QString::fromLatin1(face.item);
    const std::pair<const char*, QString> texts[] = {
        {"vobrin.1", QStringLiteral("the face (%1), a size of %2 pkt")
                         .arg(Listed(faces, " or "), Listed(Sizes(), " or "))},
        {"dk.vobrin.Vobrin.metainfo.xml",
         QStringLiteral("choose %1, a size of %2 pkt").arg(Listed(faces, " or "), Listed(Sizes(), " or "))},
        {"dk.vobrin.Vobrin.metainfo.xml", QString::fromUtf8("vælg %1, en størrelse på %2 pkt")
                                              .arg(Listed(faces, " eller "), Listed(Sizes(), " eller "))},
    };
    for (const auto& [name, phrase] : texts)
        EXPECT_TRUE(BuiltText(name).simplified().contains(phrase)) << name << ": " << phrase.toStdString();
}

// Every option the parser takes is in the help, the manual page and the completion.
TEST(BatchTexts, NameEveryOption) {
    const QString help = app::batch::HelpText();
    const QString manual = BuiltText("vobrin-batch.1");
    const QString completion = BuiltText("vobrin-batch.bash-completion");
    const QStringList names = app::batch::OptionNames();
    ASSERT_TRUE(names.contains(QStringLiteral("copies")));
    for (const QString& name : names) {
        const QString dashed = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        EXPECT_TRUE(help.contains(dashed + QLatin1Char(' ')) || help.contains(dashed + QLatin1Char('\n')))
            << dashed.toStdString();
        EXPECT_TRUE(manual.contains(QString(dashed).replace(QLatin1Char('-'), QStringLiteral("\\-"))))
            << dashed.toStdString();
        EXPECT_TRUE(completion.contains(QRegularExpression(QStringLiteral("[\\s']%1[\\s']").arg(dashed))))
            << dashed.toStdString();
    }
    for (const QString& line : help.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 79) << line.toStdString();
}

// The completion as a shell meets it: found by bash-completion where an installation under
// ~/.local puts it, and asked as Tab asks it.
class BatchCompletion : public TempDirTest {
protected:
    BatchCompletion() {
        const QString folder = PathOf(QStringLiteral("home/.local/share/bash-completion/completions"));
        QDir().mkpath(folder);
        QFile::copy(QStringLiteral(VOBRIN_BUILT_TEXTS "/vobrin-batch.bash-completion"),
                    folder + QStringLiteral("/vobrin-batch"));
        QDir().mkpath(PathOf(QStringLiteral("labels/folder")));
        for (const char* name : {"jam.vbr", "OLD.TXT", "sheet.pdf", "photo.png"})
            QFile(PathOf(QStringLiteral("labels/") + QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    }
    // What Tab offers at the end of the line, sorted.
    QStringList Complete(const QString& line) {
        const QString script = QStringLiteral(R"(
source /usr/share/bash-completion/bash_completion
__load_completion vobrin-batch || exit 3
function=$(complete -p vobrin-batch | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
COMP_LINE=$1 COMP_POINT=${#1}
read -ra COMP_WORDS <<<"$COMP_LINE"
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
"$function" vobrin-batch "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}" | sort
)");
        QProcess bash;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), PathOf(QStringLiteral("home")));
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        environment.remove(QStringLiteral("BASH_COMPLETION_USER_DIR"));
        // The papers are vobrin-batch's own list: the program is found where it was built.
        environment.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(VOBRIN_BATCH_EXECUTABLE)).path() +
                                                       QLatin1Char(':') +
                                                       environment.value(QStringLiteral("PATH")));
        bash.setProcessEnvironment(environment);
        bash.setWorkingDirectory(PathOf(QStringLiteral("labels")));
        bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral("bash"), line});
        EXPECT_TRUE(bash.waitForFinished(30000));
        EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
        return QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(BatchCompletion, OffersOptionsValuesQueuesAndLabelFiles) {
    QStringList sizes = Sizes(), faces = Faces();
    sizes.sort();
    faces.sort();
    EXPECT_EQ(Complete(QStringLiteral("vobrin-batch -s ")), sizes);
    EXPECT_EQ(Complete(QStringLiteral("vobrin-batch --size=")), sizes);
    EXPECT_EQ(Complete(QStringLiteral("vobrin-batch -f ")), faces);
    EXPECT_EQ(Complete(QStringLiteral("vobrin-batch --font=t")), QStringList{QStringLiteral("times")});
    EXPECT_EQ(Complete(QStringLiteral("vobrin-batch -e u")), QStringList{QStringLiteral("utf-8")});
    EXPECT_EQ(Complete(QStringLiteral("vobrin-batch --co")), QStringList{QStringLiteral("--copies")});
    EXPECT_EQ(Complete(QStringLiteral("vobrin-batch -n ")), QStringList());
    EXPECT_EQ(Complete(QStringLiteral("vobrin-batch -r ")),
              (QStringList{QStringLiteral("OLD.TXT"), QStringLiteral("folder"), QStringLiteral("jam.vbr")}));
    EXPECT_EQ(Complete(QStringLiteral("vobrin-batch -o ")),
              (QStringList{QStringLiteral("folder"), QStringLiteral("sheet.pdf")}));

    // The queues are the ones lpstat lists: the tests' own CUPS server has some. Tests beside
    // this one may add or remove a queue of their own meanwhile: every queue lpstat lists before
    // and after is completed, and nothing it lists neither time.
    const auto listed = [] {
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-e")});
        lpstat.waitForFinished();
        QStringList queues =
            QString::fromUtf8(lpstat.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        queues.sort();
        return queues;
    };
    const QStringList before = listed();
    ASSERT_TRUE(before.contains(QStringLiteral("vobrin-test-batch"))) << "run scripts/test-printer.sh";
    const QStringList completed = Complete(QStringLiteral("vobrin-batch -p "));
    const QString batch = QStringLiteral("vobrin-test-bat");
    const QStringList batchCompleted = Complete(QStringLiteral("vobrin-batch --printer ") + batch);
    const QStringList after = listed();
    for (const QString& queue : before) {
        if (!after.contains(queue)) continue;
        EXPECT_TRUE(completed.contains(queue)) << queue.toStdString();
        if (queue.startsWith(batch)) {
            EXPECT_TRUE(batchCompleted.contains(queue)) << queue.toStdString();
        }
    }
    for (const QString& queue : completed)
        EXPECT_TRUE(before.contains(queue) || after.contains(queue)) << queue.toStdString();
    for (const QString& queue : batchCompleted)
        EXPECT_TRUE(queue.startsWith(batch) && (before.contains(queue) || after.contains(queue)))
            << queue.toStdString();

    // Papers: the -p queue's own names, or without a queue the names CUPS knows.
    EXPECT_EQ(Complete(QStringLiteral("vobrin-batch -p vobrin-test-batch-label --paper w8")),
              QStringList{QStringLiteral("w81h252")});
    EXPECT_EQ(Complete(QStringLiteral("vobrin-batch --printer=vobrin-test-batch-ipp-borderless --paper ")),
              (QStringList{QStringLiteral("4x6.Borderless"), QStringLiteral("help")}));
    const QStringList letters = Complete(QStringLiteral("vobrin-batch --paper Let"));
    EXPECT_TRUE(letters.contains(QStringLiteral("Letter"))) << letters.join(' ').toStdString();
}

} // namespace

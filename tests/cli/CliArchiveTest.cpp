// halvern-th-cli archive: import of folders, the default archive, list and
// show as text and JSON, a read-only archive, and refused addresses.
#include "cli/CliRun.h"
#include "support/MissionFiles.h"
#include "support/StagedProgram.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSample = QStringLiteral(HALVERN_SAMPLES "/mission.tavo");

class CliArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(dir.path("files/deeper"));
        ASSERT_TRUE(QFile::copy(kSample, sample));
        ASSERT_TRUE(WriteMission(plain, {"UT300000003", 20, false}));
        QFile bad(damaged);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a data file");
    }

    // Runs the CLI with XDG_DATA_HOME in the test's folder; with staged, the
    // staged copy as the unprivileged user (root may write any file).
    CliRun Run(const QStringList& args, const StagedProgram* staged = nullptr)
    {
        const auto setup = [&](QProcess& p) {
            QProcessEnvironment env = staged ? staged->environment() : QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path("xdg"));
            p.setProcessEnvironment(env);
            if (staged) {
                p.setWorkingDirectory(staged->root());
                p.setChildProcessModifier(&StagedProgram::BecomeNobody);
            }
        };
        return CliAt(staged ? staged->path() : CliProgram(), QStringList{"archive"} + args, 0, setup);
    }

    TempDir dir;
    const QString sample = dir.path("files/deeper/sample.tavo");
    const QString plain = dir.path("files/plain.tavo");
    const QString damaged = dir.path("files/damaged.tavo");
    const QString defaultArchive = dir.path("xdg/halvern-th/archive.sqlite");
};

TEST_F(CliArchive, ImportSearchesFoldersListsEachFileAndIsIdempotent)
{
    const CliRun first = Run({"import", dir.path("files")});
    EXPECT_EQ(first.code, 1) << first.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(defaultArchive));
    const QStringList lines = first.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << first.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("refused\t" + damaged + ": damaged: ")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "indexed\t" + sample);
    EXPECT_EQ(lines[2], "indexed\t" + plain);
    EXPECT_EQ(lines[3], "2 indexed, 0 known, 0 moved, 1 refused");

    const CliRun again = Run({"import", sample, plain, "--json"});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, "{\"file\": \"" + sample + "\", \"result\": \"known\", \"reason\": null}\n"
                         "{\"file\": \"" + plain + "\", \"result\": \"known\", \"reason\": null}\n");
}

TEST_F(CliArchive, ListAndShowPrintTheMissionsNewestFirstWithTheJsonKeys)
{
    ASSERT_EQ(Run({"import", sample, plain}).code, 0);
    const CliRun text = Run({"list"});
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    EXPECT_EQ(text.out, "UT300000003\t2026-6-20 08:00\t2026-6-20 16:10\t50\t0\t" + plain + "\n"
                        "UTH26061501\t2026-6-15 08:00\t2026-6-18 19:45\t336\t2\t" + sample + "\n");

    const CliRun json = Run({"list", "--alarms", "--json"});
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    ASSERT_EQ(json.out.count('\n'), 1) << json.out.toStdString();
    QStringList keys;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("\"([a-z0-9_]+)\": ")).globalMatch(json.out))
        keys << m.captured(1);
    EXPECT_EQ(keys.join(' '), "id type start stop interval_s samples temp min max avg mkt humi min max avg "
                              "excursions file missing sha256 archived_at station");
    const QJsonObject mission = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(mission["id"].toString(), "UTH26061501");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2026-06-15T08:00:00[+-]\\d\\d:\\d\\d$"))
                    .match(mission["start"].toString()).hasMatch());
    EXPECT_EQ(mission["interval_s"].toInt(), 900);
    EXPECT_EQ(mission["excursions"].toInt(), 2);
    EXPECT_DOUBLE_EQ(mission["temp"]["max"].toDouble(), 11.52);
    EXPECT_DOUBLE_EQ(mission["humi"]["min"].toDouble(), 49.08);

    // show by file and by logger ID print the same mission; a logger
    // without humidity has none.
    const CliRun byFile = Run({"show", plain, "--json"});
    const CliRun byId = Run({"show", "UT300000003", "--json"});
    ASSERT_EQ(byFile.code, 0) << byFile.err.toStdString();
    EXPECT_EQ(byFile.out, byId.out);
    EXPECT_TRUE(QJsonDocument::fromJson(byFile.out.toUtf8()).object()["humi"].isNull());
    const CliRun unknown = Run({"show", "UT399999999"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_EQ(unknown.err, "halvern-th-cli archive: no mission of 'UT399999999' in the archive\n");

    ASSERT_TRUE(QFile::remove(plain));
    EXPECT_TRUE(Run({"list", "--id", "UT300000003"}).out.endsWith("\t" + plain + "\tmissing\n"));
}

TEST_F(CliArchive, AReadOnlyArchiveListsButRefusesImportsByName)
{
    std::optional<StagedProgram> staged;
    if (geteuid() == 0) {
        staged.emplace(CliProgram());
        if (!staged->error().isEmpty())
            GTEST_SKIP() << "cannot run the program as nobody: " << staged->error().toStdString();
    }
    const StagedProgram* asNobody = staged ? &*staged : nullptr;
    ASSERT_EQ(Run({"import", sample}).code, 0);
    // Readable by everyone, writable by no one but its owner.
    for (const QString& folder : {dir.root(), dir.path("xdg"), dir.path("xdg/halvern-th"), dir.path("files"),
                                  dir.path("files/deeper")})
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0755), 0);
    for (const QString& file : {defaultArchive, sample, plain})
        ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0444), 0);
    const CliRun list = Run({"list"}, asNobody);
    EXPECT_EQ(list.code, 0) << list.err.toStdString();
    EXPECT_TRUE(list.out.startsWith("UTH26061501\t")) << list.out.toStdString();
    const CliRun import = Run({"import", plain}, asNobody);
    EXPECT_EQ(import.code, 1);
    EXPECT_EQ(import.err, "halvern-th-cli archive: the archive " + defaultArchive
                              + " is read-only: it can be listed but not added to\n");
}

TEST_F(CliArchive, WrongArgumentsAndPasswordsInTheAddressAreRefused)
{
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{"list", "--archive-db", "postgresql://clerk:s3cret-word@db.example/archive"},
         "the archive address must not carry a password"},
        {{"list", "--archive-db", "postgresql://clerk@db.example/archive?password=s3cret-word"},
         "the archive address must not carry a password"},
        {{"list", "--from", "yesterday"}, "--from takes a local time YYYY-MM-DD HH:MM[:SS], not 'yesterday'"},
        {{"import"}, "import needs one or more files or folders"},
        {{"show", "UT300000003", "--alarms"}, "--id, --from, --to and --alarms belong to list"},
        {{"forget"}, "give import, list or show (try --help)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("halvern-th-cli archive: ") + c.error)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("s3cret"));
    }
    EXPECT_FALSE(QFileInfo::exists(defaultArchive));
}

} // namespace

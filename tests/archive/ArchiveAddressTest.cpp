// Archive addresses: what reaches the database driver, and that a password
// never gets in.
#include "archive/ArchiveAddress.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(ArchiveAddress, ParsesPostgresUrlsAndSqliteFiles)
{
    const struct {
        const char* text;
        ArchiveAddress::Kind kind;
        const char* display; // Display(): a PostgreSQL address, or the file
        const char* options;
    } cases[] = {
        {"postgresql://station@db.example/missions", ArchiveAddress::Kind::Postgres, "station@db.example/missions", ""},
        {"postgres://station@db.example:6543/missions?sslmode=verify-full&connect_timeout=10",
         ArchiveAddress::Kind::Postgres, "station@db.example:6543/missions", "sslmode=verify-full connect_timeout=10"},
        {"postgresql://station@%2Frun%2Fpostgresql/missions", ArchiveAddress::Kind::Postgres,
         "station@/run/postgresql/missions", ""},
        {"postgresql://station@[::1]:5432/missions", ArchiveAddress::Kind::Postgres, "station@::1:5432/missions", ""},
        {"sqlite:/srv/archive.sqlite", ArchiveAddress::Kind::Sqlite, "/srv/archive.sqlite", ""},
        {"/srv/../srv/archive.sqlite", ArchiveAddress::Kind::Sqlite, "/srv/archive.sqlite", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ArchiveAddress address;
        QString error;
        ASSERT_TRUE(ParseArchiveAddress(QString::fromLatin1(c.text), address, error)) << error.toStdString();
        EXPECT_EQ(address.kind, c.kind);
        EXPECT_EQ(address.Display(), QString::fromLatin1(c.display));
        EXPECT_EQ(address.options.join(' '), QString::fromLatin1(c.options));
    }
    ArchiveAddress relative;
    QString error;
    ASSERT_TRUE(ParseArchiveAddress(QStringLiteral("archive.sqlite"), relative, error));
    EXPECT_EQ(relative.path, QDir::current().absoluteFilePath(QStringLiteral("archive.sqlite")));
}

TEST(ArchiveAddress, RefusesPasswordsAndMalformedAddressesWithoutRepeatingThem)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"postgresql://station:hunter2@db.example/missions", "the archive address must not carry a password"},
        {"postgresql://station@db.example/missions?password=hunter2", "the archive address must not carry a password"},
        {"postgresql://station@db.example/missions?PassWord=hunter2", "the archive address must not carry a password"},
        {"postgresql://db.example/missions", "the archive address must be postgresql://USER@HOST"},
        {"postgresql://station@db.example:99999/missions", "the archive address's port must be 1 to 65535"},
        {"postgresql://station@db.example/missions?sslmode", "the archive address option 'sslmode' is not"},
        {"postgresql://station@db.example/missions?options=-c%20x=hunter2", "the archive address option 'options' is not"},
        {"mysql://station@db.example/missions", "the archive address must be a SQLite file or postgresql://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ArchiveAddress address;
        QString error;
        EXPECT_FALSE(ParseArchiveAddress(QString::fromLatin1(c.text), address, error));
        EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1String("hunter2")));
    }
}

} // namespace

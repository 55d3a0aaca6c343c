// What the archive makes of addresses, dates and files it did not write, and what it writes out.
#include "ArchiveSamples.h"

#include "archive/Archive.h"
#include "archive/ArchiveExport.h"
#include "archive/ArchiveQueries.h"
#include "archive/RecordImport.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace kalvo;
using namespace kalvo::archive;
using namespace kalvo::testing;

namespace {

TEST(ArchiveAddress, NamesAFileOrAServer)
{
    const struct {
        const char *url;
        ArchiveTarget::Kind kind;
        const char *path, *host;
        int port;
        const char *database, *user, *password;
    } cases[] = {
        {"/data/archiv.sqlite", ArchiveTarget::Kind::SQLite, "/data/archiv.sqlite", "", -1, "", "", ""},
        {"sqlite:///data/mit%20blank.sqlite", ArchiveTarget::Kind::SQLite, "/data/mit blank.sqlite", "", -1,
         "", "", ""},
        {"sqlite://C:/Daten/archiv.sqlite?wait=2", ArchiveTarget::Kind::SQLite, "C:/Daten/archiv.sqlite", "",
         -1, "", "", ""},
        {"postgresql://pruef:geheim@db.firma.de:6543/archiv", ArchiveTarget::Kind::PostgreSQL, "",
         "db.firma.de", 6543, "archiv", "pruef", "geheim"},
        {"postgres://pruef@localhost/archiv?host=%2Frun%2Fpg&port=5433", ArchiveTarget::Kind::PostgreSQL, "",
         "/run/pg", 5433, "archiv", "pruef", ""},
    };
    for (const auto &c : cases) {
        const ArchiveTarget t = ParseArchiveUrl(QString::fromLatin1(c.url));
        EXPECT_EQ(t.kind, c.kind) << c.url;
        EXPECT_EQ(t.path, QLatin1String(c.path)) << c.url;
        EXPECT_EQ(t.host, QLatin1String(c.host)) << c.url;
        EXPECT_EQ(t.port, c.port) << c.url;
        EXPECT_EQ(t.database, QLatin1String(c.database)) << c.url;
        EXPECT_EQ(t.user, QLatin1String(c.user)) << c.url;
        EXPECT_EQ(t.password, QLatin1String(c.password)) << c.url;
        EXPECT_FALSE(t.Describe().contains(QStringLiteral("geheim"))) << c.url;
    }
    EXPECT_EQ(ParseArchiveUrl(QString()).path, DefaultArchivePath());
    for (const char *bad : {"postgresql://host", "mysql://host/db", "sqlite://"})
        EXPECT_THROW(ParseArchiveUrl(QString::fromLatin1(bad)), ArchiveError) << bad;
}

TEST(ArchiveTimestamp, ReadsTheTestersDateAndTime)
{
    const struct {
        const char *date, *time;
        QDateTime expected;
    } cases[] = {
        {"12.01.09", "08:14", {QDate(2009, 1, 12), QTime(8, 14), Qt::UTC}},
        {"1.2.1998", "7:5:3", {QDate(1998, 2, 1), QTime(7, 5, 3), Qt::UTC}},
        {"31.12.85", "23:59", {QDate(1985, 12, 31), QTime(23, 59), Qt::UTC}},
        {"29.02.24", "", {QDate(2024, 2, 29), QTime(0, 0), Qt::UTC}},
        {"12.01.09", "25:00", {QDate(2009, 1, 12), QTime(0, 0), Qt::UTC}},
        {"29.02.23", "08:00", {}},
        {"12/01/09", "08:00", {}},
        {"", "08:00", {}},
        {"12.01", "08:00", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TestTimestamp(c.date, c.time), c.expected) << c.date << ' ' << c.time;
}

// The stored text must sort like the time it stands for: every part at its full width.
TEST(ArchiveTimestamp, IsStoredAtFullWidthAndReadBack)
{
    const QDateTime early(QDate(2009, 1, 2), QTime(3, 4, 5), Qt::UTC);
    EXPECT_EQ(TimestampValue(early).toString(), QStringLiteral("2009-01-02 03:04:05"));
    EXPECT_EQ(TimestampFrom(TimestampValue(early)), early);
    EXPECT_EQ(DateValue(QDate(987, 11, 30)).toString(), QStringLiteral("0987-11-30"));
    EXPECT_EQ(DateFrom(DateValue(QDate(2079, 12, 31))), QDate(2079, 12, 31));
    EXPECT_TRUE(TimestampValue({}).isNull());
    EXPECT_TRUE(DateValue({}).isNull());
}

class ArchiveFileTest : public ::testing::Test {
protected:
    QString Path() const { return m_dir.filePath(QStringLiteral("archive.sqlite")); }
    // Opening fails with a message that names the file, and the file keeps its bytes.
    void ExpectRefusedUnchanged(const QByteArray &bytes, const char *why)
    {
        ASSERT_TRUE(WriteFile(Path(), bytes));
        try {
            Archive archive(ParseArchiveUrl(Path()));
            ADD_FAILURE() << "opened: " << why;
        } catch (const ArchiveError &e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(Path()))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(why))) << e.message().toStdString();
        }
        EXPECT_EQ(ReadFile(Path()), bytes);
        EXPECT_FALSE(QFile::exists(Path() + QStringLiteral("-wal")));
    }
    QTemporaryDir m_dir;
};

TEST_F(ArchiveFileTest, CreatesItsFileAndFolderOnFirstUse)
{
    const QString nested = m_dir.filePath(QStringLiteral("a/b/archive.sqlite"));
    Archive archive(ParseArchiveUrl(nested));
    EXPECT_TRUE(QFile::exists(nested));
    EXPECT_EQ(CountRecords(archive, {}), 0);
}

TEST_F(ArchiveFileTest, AFileThatIsNoArchiveIsNeverOverwritten)
{
    ExpectRefusedUnchanged("Das ist eine Notiz, keine Datenbank.\n", "keine SQLite-Datenbank");
    QByteArray damaged = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xA5');
    ExpectRefusedUnchanged(damaged, "fehlgeschlagen");

    // A real SQLite database of another program.
    const QString other = m_dir.filePath(QStringLiteral("other.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE kunden (name TEXT)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    const QByteArray before = ReadFile(other);
    EXPECT_THROW(Archive(ParseArchiveUrl(other)), ArchiveError);
    EXPECT_EQ(ReadFile(other), before);
}

TEST_F(ArchiveFileTest, CsvHasAHeaderAndOneQuotedWhereNeededRowPerRecord)
{
    Archive archive(ParseArchiveUrl(Path()));
    ImportRecords(archive,
                  {MakeRecord({.device = "C1", .type = " Kabel 5 m", .date = "01.01.22", .time = "x"}),
                   MakeRecord({.device = "C2",
                               .type = "Lampe \"Eva\"",
                               .date = "02.01.22",
                               .more = {{61, "B\x84"
                                             "cker"}}})},
                  {"COM 1", "", "", "alt;neu.txt"});
    const QString csv = m_dir.filePath(QStringLiteral("out.csv"));
    ASSERT_TRUE(WriteFile(csv, "old"));
    EXPECT_EQ(ExportArchiveCsv(archive, {}, csv), 2);
    const QByteArray bytes = ReadFile(csv);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3], QString());
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Nr;SHA-256;Prüfgerät;ID-Nr;Typ;Prüfdatum;")));
    EXPECT_EQ(lines[0].count(QLatin1Char(';')), CsvColumns().size() - 1);
    EXPECT_TRUE(lines[1].contains(QStringLiteral(";C2;\"Lampe \"\"Eva\"\"\";2022-01-02 08:14:00;")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(";Bäcker;"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral(";C1;Kabel 5 m;2022-01-01 00:00:00;")))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral(";COM 1;;;\"alt;neu.txt\";"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(";2023-01-01"))) << lines[2].toStdString();

    EXPECT_EQ(CsvLine({" a", "b\nc", "", "d"}), QStringLiteral("\" a\";\"b\nc\";;d"));
}

TEST_F(ArchiveFileTest, PdfHasOneReportAPageWithItsHashUnderIt)
{
    Archive archive(ParseArchiveUrl(Path()));
    ImportRecords(archive, {MakeRecord({.device = "PDF-1"}), MakeRecord({.device = "PDF-2"})}, {});
    const QList<ArchivedRecord> all = ListRecords(archive, {});
    const QString pdf = m_dir.filePath(QStringLiteral("out.pdf"));
    EXPECT_EQ(ExportArchivePdf(archive, {all[0].id, all[1].id}, pdf), 2);

    const std::optional<QString> text = PdfText(pdf, {QStringLiteral("-layout")});
    if (!text)
        GTEST_SKIP() << "no pdftotext on this system";
    const QStringList pages = text->split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2) << text->toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(pages[i].contains(all[i].deviceId)) << pages[i].toStdString();
        const qsizetype hash =
            pages[i].indexOf(QStringLiteral("SHA-256: ") + QString::fromLatin1(all[i].sha256));
        EXPECT_GT(hash, pages[i].indexOf(all[i].deviceId)) << pages[i].toStdString();
    }
    // A record that is not there writes nothing.
    const QByteArray before = ReadFile(pdf);
    EXPECT_THROW(ExportArchivePdf(archive, {all[0].id, 999}, pdf), ArchiveError);
    EXPECT_EQ(ReadFile(pdf), before);
}

} // namespace

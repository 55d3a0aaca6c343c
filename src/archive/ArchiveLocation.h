// Which archive to use: the SQLite file in the user's data folder, or a PostgreSQL server.
#pragma once

#include <QSettings>
#include <QString>

namespace kalvo::archive {

struct ArchiveTarget {
    enum class Kind { SQLite, PostgreSQL };
    Kind kind = Kind::SQLite;
    QString path;     // SQLite: the database file
    QString host;     // PostgreSQL: a host name, or the folder of the server's Unix socket
    int port = -1;    // -1: the driver's default
    QString database; // PostgreSQL: the database's name
    QString user;
    QString password;
    // The longest the archive waits: SQLite for another program's write lock, PostgreSQL for any
    // one answer of the server (a lock held elsewhere is given less). 0: the default of the kind.
    int waitSeconds = 0;
    // SQLite: a file no other program opens while this one writes it (a backup being made); it may
    // lie in a folder shared over the network, which a live archive may not.
    bool privateCopy = false;
    // For messages: the file, or the server and database without the password.
    QString Describe() const;
    // waitSeconds, or the default: a few seconds for a file another program is writing, a minute
    // for a server's answer.
    int WaitSeconds() const;
};

// Whether an archive is opened to be read (lists, searches, verify) or written as well. Reading
// never creates an archive and takes no write lock; it works on a file the user may only read.
enum class ArchiveAccess { Read, Write };

// What the user settings say about the archive.
struct ArchiveSettings {
    bool enabled = true; // records read go into the archive
    QString url;         // empty: the SQLite file in the user's data folder
};

// The user settings (kalvo.ini) that kalvo and kalvo-cli share: the archive's address and switch,
// the report's settings, the last backups.
QSettings UserSettings();
ArchiveSettings ReadArchiveSettings();
void WriteArchiveSettings(const ArchiveSettings &settings);

// The customer last chosen for records read that name none (empty: none chosen yet).
QString ReadLastCustomer();
void WriteLastCustomer(const QString &customer);

// The SQLite file used when nothing else is chosen; the same for kalvo and kalvo-cli.
QString DefaultArchivePath();

// "postgresql://user:password@host:port/database" (a host may also be given as "?host=/socket/dir"),
// "sqlite:///path/file.sqlite", or a plain file path. Either address may end in "?wait=SECONDS"
// (1 to 3600; with "&" behind other items). An empty url is the default SQLite file.
// Throws ArchiveError for a url it cannot use.
ArchiveTarget ParseArchiveUrl(const QString &url);

} // namespace kalvo::archive

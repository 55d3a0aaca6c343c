// Which archive to use: the SQLite file in the user's data folder, or a PostgreSQL server.
#pragma once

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
    // For messages: the file, or the server and database without the password.
    QString Describe() const;
};

// What the user settings say about the archive.
struct ArchiveSettings {
    bool enabled = true; // records read go into the archive
    QString url;         // empty: the SQLite file in the user's data folder
};

ArchiveSettings ReadArchiveSettings();
void WriteArchiveSettings(const ArchiveSettings &settings);

// The SQLite file used when nothing else is chosen; the same for kalvo and kalvo-cli.
QString DefaultArchivePath();

// "postgresql://user:password@host:port/database" (a host may also be given as "?host=/socket/dir"),
// "sqlite:///path/file.sqlite", or a plain file path. An empty url is the default SQLite file.
// Throws ArchiveError for a url it cannot use.
ArchiveTarget ParseArchiveUrl(const QString &url);

} // namespace kalvo::archive

#pragma once
// The project file that /project names: a small UTF-8 text file of
// "key=value" lines saying which backend holds the project and where.
//
//   # Casewright project
//   Name=Demo
//   Backend=sqlite                 (or postgresql)
//   Database=Demo.cwdb             (sqlite: file, relative to the project file)
//   Connection=host=db1 dbname=qa  (postgresql: libpq conninfo, no password)
//   DataFolder=Demo.files          (the project's own folder for log files,
//                                   attachments and reports; relative allowed)
//
// A password never appears here: a "password" keyword in Connection is
// refused; libpq's password file, service file or environment supply it.
#include "platform/vex/vexdb.h"

#include <QString>

namespace vex {

struct VexProjectFile
{
    QString path;          // absolute path of the project file
    QString name;
    Backend backend = Backend::Sqlite;
    QString database;      // sqlite: absolute path of the database file
    QString connection;    // postgresql: conninfo
    QString dataFolder;    // absolute

    // Reads and checks a project file (9 when missing, 2 when malformed).
    static VexProjectFile Read(const QString& path);
    // Checks the text of a project file that lies at path (2 when malformed).
    static VexProjectFile Parse(const QByteArray& text, const QString& path);
    // Writes it (database and data folder relative to the file when they
    // lie beside it).
    void Write() const;
    // A project file for path with default names beside it.
    static VexProjectFile ForSqlite(const QString& path, const QString& name);
    static VexProjectFile ForPostgres(const QString& path, const QString& name, const QString& conninfo);

    std::unique_ptr<VexDb> Connect(bool create) const;
};

// True when conninfo names a password (refused everywhere).
bool ConninfoHasPassword(const QString& conninfo);

} // namespace vex

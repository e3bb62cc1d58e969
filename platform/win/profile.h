// Profile values of one application under a profile root, kept in an INI
// file: <config folder>/<root with "\" as "/">/<application>.ini, where the
// config folder is $XDG_CONFIG_HOME (else ~/.config). Sections and value
// names compare without regard to case, as registry keys do, and keep the
// spelling they were first written with. Every write goes to disk at once
// (atomically); the file is read again when another process changed it.
// Safe to use from any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class CProfile {
public:
    CProfile(const QString& root, const QString& application);
    ~CProfile();

    // The file used: the default place, or another for tests and callers
    // that read a settings file of their own.
    static QString DefaultPath(const QString& root, const QString& application);
    void SetPath(const QString& path);
    QString Path() const;

    int GetInt(const QString& section, const QString& entry, int nDefault) const;
    QString GetString(const QString& section, const QString& entry, const QString& strDefault = QString()) const;
    // Binary values are kept as hexadecimal text.
    bool GetBinary(const QString& section, const QString& entry, QByteArray& data) const;
    bool HasValue(const QString& section, const QString& entry) const;
    // The sections, and the value names of one section, in file order.
    QStringList Sections() const;
    QStringList Entries(const QString& section) const;

    bool WriteInt(const QString& section, const QString& entry, int nValue);
    bool WriteString(const QString& section, const QString& entry, const QString& value);
    bool WriteBinary(const QString& section, const QString& entry, const QByteArray& data);
    // Removes one value; an empty entry removes the whole section.
    bool Delete(const QString& section, const QString& entry);
    // Why the last write failed (full disk, read-only file); empty after a good one.
    QString LastError() const;

    // Reads INI text as a profile file is read; gives the number of values.
    // Profile files larger than 16 MiB, and anything but a regular file, are
    // not read at all (the profile then starts empty).
    static qsizetype ParseForCheck(const QByteArray& text);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

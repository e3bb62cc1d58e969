#pragma once
// The program's source control: a local store beside the project that keeps
// the versions of its elements (test scripts, test logs) and who has an
// element checked out. An element is named by an id of the caller's (a
// datastore key); the id is data only: the store names its files by a
// digest of it, never by the id itself.
//
// Layout of the store folder: "index.json" (every element with its versions
// and check-out) and one folder per element holding each version's content
// as a file named by its number. Every file goes through the durable writer;
// a failed write leaves the store as it was and reports why.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace srcctl {

struct Version {
    int number = 0;
    QString user;
    QDateTime time;
    QString comment;
};

struct ElementState {
    bool controlled = false;   // added to source control
    QString checkedOutBy;      // empty: checked in
    QList<Version> versions;   // oldest first
    bool IsCheckedOut() const { return !checkedOutBy.isEmpty(); }
};

class CSourceControl {
public:
    // Largest content and index the store reads back.
    static constexpr qint64 kMaxContent = 64 * 1024 * 1024;

    explicit CSourceControl(QString folder);
    // The store of a project, in the project's own folder for files. A
    // store without a folder refuses every operation.
    static CSourceControl OfProject(const QString& dataFolder);
    const QString& Folder() const { return m_folder; }

    // The element's state now, read afresh from the store.
    ElementState State(const QString& element) const;

    // Each operation answers false with a reason in *error when it is
    // refused or the store could not be written; nothing changed then.
    // Add: the content becomes version 1 (refused when already added).
    bool Add(const QString& element, const QByteArray& content, const QString& user, QString* error);
    // Check out: refused when not added or checked out by anyone.
    bool CheckOut(const QString& element, const QString& user, QString* error);
    // Check in: the content becomes the next version; only by the user who
    // has it checked out.
    bool CheckIn(const QString& element, const QByteArray& content, const QString& user, const QString& comment,
                 QString* error);
    // Undo check out: releases it; *restored gets the latest version's
    // content, which the caller puts back. Only by the user who has it.
    bool UndoCheckOut(const QString& element, const QString& user, QByteArray* restored, QString* error);
    // A version's content; false when there is none.
    bool Content(const QString& element, int number, QByteArray* content, QString* error) const;

private:
    QString ElementFolder(const QString& element) const;
    bool ReadIndex(QJsonObject* index, QString* error) const;
    bool WriteIndex(const QJsonObject& index, QString* error) const;

    QString m_folder;
};

} // namespace srcctl

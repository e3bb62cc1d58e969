/*
 * Keeps numbered versions of elements on disk, with one JSON index recording which versions exist
 * and who holds each element. Add, CheckOut, CheckIn and UndoCheckOut each read the whole index,
 * test their condition, change the copy in memory and write it all back as the last step. New
 * content is written before the index that names it, so the index does not point to a version
 * whose file failed to be written. State works from the index alone and Content from the version
 * files alone.
 */
#include "platform/srcctl/sourcecontrol.h"

#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace srcctl {

namespace {

constexpr qint64 kMaxIndex = 16 * 1024 * 1024;

// A null error is allowed: State reads the index that way.
void Fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

QJsonObject VersionJson(int number, const QString& user, const QString& comment)
{
    return QJsonObject{{QStringLiteral("n"), number},
                       {QStringLiteral("user"), user},
                       {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                       {QStringLiteral("comment"), comment}};
}

// The highest version number of an element.
int LastVersion(const QJsonArray& versions)
{
    // Takes the highest number, not the array's size: versions 1, 2 and 5 give 5, so the next
    // check-in becomes 6 and overwrites none of them. An empty list gives 0.
    int last = 0;
    for (const QJsonValue& v : versions)
        last = std::max(last, v.toObject().value(QStringLiteral("n")).toInt());
    return last;
}

} // namespace

CSourceControl::CSourceControl(QString folder) : m_folder(std::move(folder)) {}

CSourceControl CSourceControl::OfProject(const QString& dataFolder)
{
    // An empty data folder stays empty instead of becoming "/SourceControl" at the file system's
    // root; ReadIndex and Content refuse an empty folder.
    return CSourceControl(dataFolder.isEmpty() ? QString() : dataFolder + QStringLiteral("/SourceControl"));
}

QString CSourceControl::ElementFolder(const QString& element) const
{
    // The first 32 of the 64 hex digits name the folder, so slashes or dots in an id never reach
    // the path. Changing the hash or the length would cut existing elements off from their stored
    // content.
    const QByteArray digest = QCryptographicHash::hash(element.toUtf8(), QCryptographicHash::Sha256).toHex();
    return m_folder + u'/' + QString::fromLatin1(digest.left(32));
}

bool CSourceControl::ReadIndex(QJsonObject* index, QString* error) const
{
    if (m_folder.isEmpty()) {
        Fail(error, QStringLiteral("There is no source control store."));
        return false;
    }
    QByteArray bytes;
    QString why;
    switch (durable::ReadBoundedFile(m_folder + QStringLiteral("/index.json"), kMaxIndex, bytes, &why)) {
    // No index yet means an empty store, so the first Add needs no setup. Other read failures must
    // not be taken for empty, because the next write would then replace the index and lose its
    // entries.
    case durable::ReadResult::Missing:
        *index = QJsonObject();
        return true;
    case durable::ReadResult::Ok:
        break;
    default:
        Fail(error, why.isEmpty() ? QStringLiteral("The source control index cannot be read.") : why);
        return false;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        Fail(error, QStringLiteral("The source control index is damaged."));
        return false;
    }
    *index = doc.object();
    return true;
}

bool CSourceControl::WriteIndex(const QJsonObject& index, QString* error) const
{
    if (!QDir().mkpath(m_folder)) {
        Fail(error, QStringLiteral("The source control folder cannot be made: %1").arg(m_folder));
        return false;
    }
    return durable::WriteFile(m_folder + QStringLiteral("/index.json"), QJsonDocument(index).toJson(), error, 0600);
}

ElementState CSourceControl::State(const QString& element) const
{
    ElementState state;
    QJsonObject index;
    // An unreadable index gives the same default state as an element that was never added, and no
    // reason is passed on.
    if (!ReadIndex(&index, nullptr))
        return state;
    const QJsonValue v = index.value(element);
    if (!v.isObject())
        return state;
    const QJsonObject e = v.toObject();
    state.controlled = true;
    state.checkedOutBy = e.value(QStringLiteral("checkedOutBy")).toString();
    for (const QJsonValue& item : e.value(QStringLiteral("versions")).toArray()) {
        const QJsonObject o = item.toObject();
        // The time format must stay the one VersionJson writes, or the parsed time comes out
        // invalid.
        state.versions << Version{o.value(QStringLiteral("n")).toInt(), o.value(QStringLiteral("user")).toString(),
                                  QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs),
                                  o.value(QStringLiteral("comment")).toString()};
    }
    return state;
}

bool CSourceControl::Add(const QString& element, const QByteArray& content, const QString& user, QString* error)
{
    QJsonObject index;
    if (!ReadIndex(&index, error))
        return false;
    if (index.contains(element)) {
        Fail(error, QStringLiteral("The element is already under source control."));
        return false;
    }
    const QString folder = ElementFolder(element);
    if (!QDir().mkpath(folder)) {
        Fail(error, QStringLiteral("The source control folder cannot be made: %1").arg(folder));
        return false;
    }
    if (!durable::WriteFile(folder + QStringLiteral("/1"), content, error, 0600))
        return false;
    index.insert(element, QJsonObject{{QStringLiteral("checkedOutBy"), QString()},
                                      {QStringLiteral("versions"), QJsonArray{VersionJson(1, user, QString())}}});
    return WriteIndex(index, error);
}

bool CSourceControl::CheckOut(const QString& element, const QString& user, QString* error)
{
    QJsonObject index;
    if (!ReadIndex(&index, error))
        return false;
    if (!index.value(element).isObject()) {
        Fail(error, QStringLiteral("The element is not under source control."));
        return false;
    }
    QJsonObject e = index.value(element).toObject();
    const QString by = e.value(QStringLiteral("checkedOutBy")).toString();
    // The holder's own second check-out is refused too.
    if (!by.isEmpty()) {
        Fail(error, QStringLiteral("The element is checked out by %1.").arg(by));
        return false;
    }
    e.insert(QStringLiteral("checkedOutBy"), user);
    index.insert(element, e);
    return WriteIndex(index, error);
}

bool CSourceControl::CheckIn(const QString& element, const QByteArray& content, const QString& user,
                             const QString& comment, QString* error)
{
    QJsonObject index;
    if (!ReadIndex(&index, error))
        return false;
    QJsonObject e = index.value(element).toObject();
    // A checked-in element, or one not in the index, has an empty holder. Without the test for an
    // empty user, a caller with no name would match it and pass as the holder.
    if (!index.value(element).isObject() || e.value(QStringLiteral("checkedOutBy")).toString() != user || user.isEmpty()) {
        Fail(error, QStringLiteral("The element is not checked out by %1.").arg(user));
        return false;
    }
    QJsonArray versions = e.value(QStringLiteral("versions")).toArray();
    const int last = LastVersion(versions);
    // Stopping at 2^30 (1073741824) keeps last + 1 well inside the range of int.
    if (last >= (1 << 30)) {
        Fail(error, QStringLiteral("The element has too many versions."));
        return false;
    }
    const int next = last + 1;
    // With versions 1 to 3 in the index this writes file 4. If WriteIndex then fails, the index
    // still ends at 3 and the element stays checked out, so a retry uses number 4 again.
    if (!durable::WriteFile(ElementFolder(element) + u'/' + QString::number(next), content, error, 0600))
        return false;
    versions.append(VersionJson(next, user, comment));
    e.insert(QStringLiteral("versions"), versions);
    // The new version and the release go out in the same index write, so neither is recorded
    // without the other.
    e.insert(QStringLiteral("checkedOutBy"), QString());
    index.insert(element, e);
    return WriteIndex(index, error);
}

bool CSourceControl::UndoCheckOut(const QString& element, const QString& user, QByteArray* restored, QString* error)
{
    QJsonObject index;
    if (!ReadIndex(&index, error))
        return false;
    QJsonObject e = index.value(element).toObject();
    if (!index.value(element).isObject() || e.value(QStringLiteral("checkedOutBy")).toString() != user || user.isEmpty()) {
        Fail(error, QStringLiteral("The element is not checked out by %1.").arg(user));
        return false;
    }
    const QJsonArray versions = e.value(QStringLiteral("versions")).toArray();
    const int last = LastVersion(versions);
    // The content is read before the release is saved, so a failed read leaves the element checked
    // out and the user can try again. With a null restored the read is skipped and the element is
    // just released. An empty version list gives last = 0, which Content refuses.
    if (restored && !Content(element, last, restored, error))
        return false;
    e.insert(QStringLiteral("checkedOutBy"), QString());
    index.insert(element, e);
    return WriteIndex(index, error);
}

bool CSourceControl::Content(const QString& element, int number, QByteArray* content, QString* error) const
{
    // Numbers start at 1, so the 0 that LastVersion gives for an empty list is turned away here.
    if (number < 1 || m_folder.isEmpty()) {
        Fail(error, QStringLiteral("There is no such version."));
        return false;
    }
    QString why;
    if (durable::ReadBoundedFile(ElementFolder(element) + u'/' + QString::number(number), kMaxContent, *content, &why) !=
        durable::ReadResult::Ok) {
        Fail(error, why.isEmpty() ? QStringLiteral("There is no such version.") : why);
        return false;
    }
    return true;
}

} // namespace srcctl

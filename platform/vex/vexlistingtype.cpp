/*
 * Ties a listed asset type to its report assets and its layout files. A listing type holds just
 * the server pointer and the type name, so folders and reports are looked up afresh on each call.
 * NewListingReport writes two properties on a report, Reports selects by the same two, and
 * OpenReport searches that selection by name. ListingTypeOf checks the type name against the fixed
 * list, while the constructor checks nothing; a null server is noticed when a method first needs
 * it and throws NotLoggedIn.
 */
#include "platform/vex/vexlistingtype.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vex {

namespace {
const QString kAssetType = QStringLiteral("AssetType");
const QString kExtended = QStringLiteral("Extended");
const QString kLayoutExtension = QStringLiteral(".rpt");
} // namespace

CListingType::CListingType(IVexServerPtr server, QString typeName) : m_server(std::move(server)), m_name(std::move(typeName)) {}

QString CListingType::DisplayName() const
{
    // These two names are answered before the general lookup. A type for which the lookup gives an
    // empty text shows its raw name.
    if (m_name == QLatin1String("Session"))
        return QStringLiteral("Session");
    if (m_name == QLatin1String("TestUser"))
        return QStringLiteral("User");
    const QString display = AssetTypeDisplayName(m_name);
    return display.isEmpty() ? m_name : display;
}

QString CListingType::LayoutFolder() const
{
    if (!m_server)
        ThrowError(err::NotLoggedIn, QStringLiteral("No project is open."), QStringLiteral("CListingType"));
    const QString folder = QDir(m_server->DataFolder()).filePath(QStringLiteral("Listings/") + m_name);
    // Permissions are set just after creating the folder, so those of an existing folder stay as
    // they are.
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return QDir::cleanPath(folder);
}

QString CListingType::LayoutFile(const QString& layoutFilePath) const
{
    // Older definitions hold a path with either separator; the name is what
    // follows the last one, without the extension.
    QString name = layoutFilePath;
    // With one kind of separator a single search finds the last one. Without any, lastIndexOf
    // gives -1 and mid(0) keeps the whole name. "old\Summary.RPT" becomes "Summary" and ends as
    // "Summary.rpt" in the layout folder.
    name.replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1);
    if (name.endsWith(kLayoutExtension, Qt::CaseInsensitive))
        name.chop(kLayoutExtension.size());
    // Values such as "a/" or ".rpt" leave nothing, and "...rpt" leaves "..". Returning here also
    // avoids creating the folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return LayoutFolder() + u'/' + name + kLayoutExtension;
}

IVexAssetPtr CListingType::NewListingReport(bool extended) const
{
    if (!m_server)
        ThrowError(err::NotLoggedIn, QStringLiteral("No project is open."), QStringLiteral("CListingType"));
    IVexAssetPtr report = m_server->NewAsset(QString::fromLatin1(type::ListingReport));
    report->SetProperty(kAssetType, m_name);
    report->SetProperty(kExtended, extended ? 1 : 0);
    return report;
}

QList<IVexAssetPtr> CListingType::Reports(bool extended) const
{
    if (!m_server)
        ThrowError(err::NotLoggedIn, QStringLiteral("No project is open."), QStringLiteral("CListingType"));
    QList<IVexAssetPtr> reports;
    const IVexAssetCollectionPtr all = m_server->Assets(QString::fromLatin1(type::ListingReport));
    for (long i = 1; i <= all->Count(); ++i) {
        IVexAssetPtr report = all->Item(i);
        if (report->Property(kAssetType).toString() != m_name)
            continue;
        // Any nonzero number counts as extended; a value that does not convert to a number reads
        // as 0.
        if ((report->Property(kExtended).toInt() != 0) != extended)
            continue;
        reports << report;
    }
    return reports;
}

IVexAssetPtr CListingType::OpenReport(const QString& name, bool extended) const
{
    // The comparison is case-sensitive, and the first of several equal names wins.
    for (const IVexAssetPtr& report : Reports(extended))
        if (report->Name() == name)
            return report;
    ThrowError(err::NotFound, QStringLiteral("There is no listing report named %1.").arg(name),
               QStringLiteral("CListingType"));
}

QStringList ListingAssetTypes()
{
    return {QStringLiteral("Build"),   QStringLiteral("Computer"),      QStringLiteral("ComputerList"),
            QStringLiteral("Configuration"), QStringLiteral("Iteration"), QStringLiteral("Session"),
            QStringLiteral("Suite"),   QStringLiteral("Log"),           QStringLiteral("TestPlan"),
            QStringLiteral("Script"),  QStringLiteral("TestUser")};
}

CListingTypePtr ListingTypeOf(const IVexServerPtr& server, const QString& typeName)
{
    if (!ListingAssetTypes().contains(typeName))
        return nullptr;
    return std::make_shared<CListingType>(server, typeName);
}

} // namespace vex

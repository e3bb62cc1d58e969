/*
 * Looks up another program's settings in INI files. Init sets the two keys, and whether there is a
 * company key decides both how AppKeyFile forms the path and how GetProfileString treats missing
 * names and empty values. The root key is set apart from Init and matters only in registry mode.
 */
#include "app/registryprofile.h"

#include "platform/win/profile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {
// Key names are relative: "." and ".." parts are dropped, so a key name
// cannot reach outside its root folder.
QString RelativeKeyPath(const QString& key)
{
    QString rel = key;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    // Dots are dropped, not resolved: "A\..\B" becomes "A/B".
    for (const QString& p : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (p != QLatin1String(".") && p != QLatin1String(".."))
            parts << p;
    return parts.join(QLatin1Char('/'));
}

std::optional<QString> CopyOfDefault(const std::optional<QString>& d) { return d; }
} // namespace

void CRegistryProfile::Init(const std::optional<QString>& companyKey, const QString& appKey)
{
    m_strCompanyKey = companyKey;
    m_strAppKey = appKey;
}

void CRegistryProfile::CleanUp()
{
    // With no company key and an empty application key there is no file, so later lookups give the
    // default.
    m_strCompanyKey.reset();
    m_strAppKey.clear();
}

QString CRegistryProfile::RootFolder(HKEY_ROOT root)
{
    if (root == HKEY_LOCAL_MACHINE) {
        const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
        const QString first = dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts).value(0);
        return first.isEmpty() ? QStringLiteral("/etc/xdg") : first;
    }
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    return home.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : home;
}

QString CRegistryProfile::AppKeyFile() const
{
    if (!m_strCompanyKey)
        return m_strAppKey;
    const QString company = RelativeKeyPath(*m_strCompanyKey);
    // The application key must yield one file name, so its separators become "_": company
    // "Foo\Bar" with application "Tool\1.0" gives "Foo/Bar/Tool_1.0.ini" under the root folder.
    const QString app = RelativeKeyPath(m_strAppKey).replace(QLatin1Char('/'), QLatin1Char('_'));
    // An empty path counts as an absent file in GetProfileString.
    if (app.isEmpty())
        return {};
    return RootFolder(m_hRootKey) + QLatin1Char('/') + (company.isEmpty() ? QString() : company + QLatin1Char('/')) +
           app + QStringLiteral(".ini");
}

std::optional<QString> CRegistryProfile::GetProfileString(const std::optional<QString>& section,
                                                          const std::optional<QString>& entry,
                                                          const std::optional<QString>& defaultValue) const
{
    const QString file = AppKeyFile();
    const bool present = !file.isEmpty() && QFileInfo(file).isFile();
    CProfile profile(QString(), QStringLiteral("unused"));
    if (!file.isEmpty())
        profile.SetPath(file);

    // Listing exists in registry mode only; in INI mode a missing section or entry gives the
    // default.
    if (m_strCompanyKey && (!section || !entry)) {
        if (!present)
            return std::nullopt;
        const QStringList names = !section ? profile.Sections() : profile.Entries(*section);
        if (names.isEmpty())
            return std::nullopt;
        // Names "a" and "b" give a, NUL, b, NUL, NUL.
        QString list;
        for (const QString& n : names)
            list += n + QChar(0);
        return list + QChar(0);
    }
    if (!section || !entry || !present)
        return CopyOfDefault(defaultValue);
    if (!profile.HasValue(*section, *entry))
        return CopyOfDefault(defaultValue);
    const QString value = profile.GetString(*section, *entry);
    if (value.isEmpty()) {
        if (!m_strCompanyKey)
            return CopyOfDefault(defaultValue);
        // In registry mode an empty stored value never yields an empty string: the result is a
        // non-empty default or none.
        return defaultValue && !defaultValue->isEmpty() ? defaultValue : std::nullopt;
    }
    return value;
}

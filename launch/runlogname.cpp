/*
 * Builds the automatic log name of a run in two steps: FromProfile reads the switches into a plain
 * value, and Compose joins the enabled pieces from that value without going back to the profile.
 */
#include "launch/runlogname.h"

#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"

namespace {
constexpr UINT IDS_USERS = 5356;
constexpr UINT IDS_AUTONAME = 5357;
const QString kSection = QStringLiteral("RunSchedOpts");
} // namespace

RunLogNaming RunLogNaming::FromProfile(CWinApp& app)
{
    RunLogNaming n;
    n.includePrefix = app.GetProfileInt(kSection, QStringLiteral("IncludePrefix"), 0) != 0;
    n.prefixName = app.GetProfileString(kSection, QStringLiteral("PrefixName"));
    n.addSuiteName = app.GetProfileInt(kSection, QStringLiteral("AddSuiteName"), 1) != 0;
    n.includeNumUsers = app.GetProfileInt(kSection, QStringLiteral("IncludeNumUsers"), 1) != 0;
    n.autoName = app.GetProfileInt(kSection, QStringLiteral("AutoName"), 1) != 0;
    return n;
}

QString RunLogNaming::Compose(const std::optional<QString>& suiteName, std::optional<qint64> users,
                              std::optional<int> counter) const
{
    QString name;
    if (includePrefix && !prefixName.isEmpty())
        name = prefixName + QLatin1Char(' ');
    if (addSuiteName && suiteName)
        name += *suiteName + QLatin1Char(' ');
    if (includeNumUsers && users)
        name += AfxFormatString(IDS_USERS, {*users});
    if (autoName && counter)
        name += AfxFormatString(IDS_AUTONAME, {*counter});
    // The cut comes last and takes from the end of the name, so a prefix and a suite name that
    // fill 40 characters together push out the users and the counter.
    return name.left(kMaxName);
}

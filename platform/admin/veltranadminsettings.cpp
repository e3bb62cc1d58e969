/*
 * Works out the settings path afresh on each call; a variable that is set but empty counts as
 * unset.
 */
#include "platform/admin/veltranadminsettings.h"

#include <QStandardPaths>

QString CVeltranAdminSettings::Path()
{
    const QString named = qEnvironmentVariable("CASEWRIGHT_ADMIN_INI");
    if (!named.isEmpty())
        return named;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/casewright/admin.ini");
}

#include "platform/win/windowstate.h"

#include <QMainWindow>

void RestoreWindowState(QMainWindow* window, const CProfile& profile, const QString& section)
{
    QByteArray geometry, state;
    if (profile.GetBinary(section, QStringLiteral("Geometry"), geometry))
        window->restoreGeometry(geometry);
    if (profile.GetBinary(section, QStringLiteral("State"), state))
        window->restoreState(state);
}

bool SaveWindowState(const QMainWindow* window, CProfile& profile, const QString& section)
{
    return profile.WriteBinary(section, QStringLiteral("Geometry"), window->saveGeometry()) &&
           profile.WriteBinary(section, QStringLiteral("State"), window->saveState());
}

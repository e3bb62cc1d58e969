/*
 * Carries a main window's layout between runs through a profile section. The two free functions
 * move Qt's own geometry and state blobs; the window class restores them on request and saves them
 * as it closes.
 */
#include "platform/win/windowstate.h"

#include <QMainWindow>

void RestoreWindowState(QMainWindow* window, const CProfile& profile, const QString& section)
{
    // Each entry is restored on its own, so a missing one leaves that part of the window as built.
    QByteArray geometry, state;
    if (profile.GetBinary(section, QStringLiteral("Geometry"), geometry))
        window->restoreGeometry(geometry);
    if (profile.GetBinary(section, QStringLiteral("State"), state))
        window->restoreState(state);
}

bool SaveWindowState(const QMainWindow* window, CProfile& profile, const QString& section)
{
    // A failed geometry write short-circuits: the state is then not written.
    return profile.WriteBinary(section, QStringLiteral("Geometry"), window->saveGeometry()) &&
           profile.WriteBinary(section, QStringLiteral("State"), window->saveState());
}

CStatefulMainWindow::CStatefulMainWindow(QString application, QString section, QWidget* parent)
    : QMainWindow(parent), m_application(std::move(application)), m_section(std::move(section))
{
}

void CStatefulMainWindow::RestoreState()
{
    RestoreWindowState(this, CProfile(QStringLiteral("Casewright"), m_application), m_section);
}

void CStatefulMainWindow::closeEvent(QCloseEvent* event)
{
    CProfile profile(QStringLiteral("Casewright"), m_application);
    SaveWindowState(this, profile, m_section);
    QMainWindow::closeEvent(event);
}

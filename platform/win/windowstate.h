#pragma once
// A top-level window's size, place and bars kept in a profile between runs,
// for the small programs that have no frame of the class library.

#include "platform/win/profile.h"

#include <QMainWindow>

// Restores what SaveWindowState kept under section (nothing when none).
void RestoreWindowState(QMainWindow* window, const CProfile& profile, const QString& section);
// Keeps the window's geometry and state under section; false when the
// profile could not be written (the window is not affected).
bool SaveWindowState(const QMainWindow* window, CProfile& profile, const QString& section);

// A main window that comes back as it was closed: its state is kept under
// section in the profile "Casewright/<application>.ini".
class CStatefulMainWindow : public QMainWindow
{
public:
    CStatefulMainWindow(QString application, QString section, QWidget* parent = nullptr);

protected:
    // Call at the end of the derived constructor, once the bars exist.
    void RestoreState();
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_application;
    QString m_section;
};

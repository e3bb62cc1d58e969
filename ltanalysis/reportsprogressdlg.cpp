/*
 * Shows a small modeless window with two progress bars that the working code moves. The
 * constructor makes only an empty dialog; Create builds the widgets, and until then the bar
 * pointers are null and the setters skip them. DestroyWindow merely hides the window, leaving the
 * object to be deleted by its owner.
 */
#include "ltanalysis/reportsprogressdlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

CReportsProgressDlg::CReportsProgressDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportsProgressDlg"));
}

CReportsProgressDlg::~CReportsProgressDlg() = default;

bool CReportsProgressDlg::Create(QWidget* parent)
{
    if (m_created)
        return true;
    // Changing the parent replaces the window flags, so Qt::Dialog is passed again to keep a
    // separate window rather than a child drawn inside the parent.
    if (parent)
        setParent(parent, windowFlags() | Qt::Dialog);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Analyzing Data"), this));
    m_analysis = new QProgressBar(this);
    m_analysis->setObjectName(QStringLiteral("5041"));
    layout->addWidget(m_analysis);
    // The template's Cancel (10065) exists but is never shown.
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("10065"));
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(new QLabel(QStringLiteral("Generating Display"), this));
    m_display = new QProgressBar(this);
    m_display->setObjectName(QStringLiteral("5045"));
    layout->addWidget(m_display);
    // Qt draws a bar with the range 0..0 as busy, until a real total is set.
    m_analysis->setRange(0, 0);
    m_display->setRange(0, 0);
    m_analysis->setValue(0);
    m_display->setValue(0);
    resize(440, 130);
    // Needs the resize above, since rect() supplies the dialog's half size. An owner of 1000 by
    // 600 at (100, 100) has its center at (599, 399); less (219, 64), the dialog goes to (380,
    // 335).
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    m_created = true;
    show();
    return true;
}

void CReportsProgressDlg::SetWindowTextFromString(QString text)
{
    setWindowTitle(text);
}

// Ranges keep their full value: a bar of 70,000 steps shows 70,000 steps.
void CReportsProgressDlg::SetRange(int n)
{
    if (m_analysis)
        m_analysis->setRange(0, std::max(n, 0));
}

void CReportsProgressDlg::SetDisplayRange(int n)
{
    if (m_display)
        m_display->setRange(0, std::max(n, 0));
}

void CReportsProgressDlg::SetAnalysisPos(int n)
{
    if (m_analysis)
        m_analysis->setValue(n);
}

void CReportsProgressDlg::SetPos(int n)
{
    // The position is counted here because QProgressBar ignores values outside its range: from 4,
    // -1 gives 5 even if the bar stays where it was.
    m_displayPos = n == -1 ? m_displayPos + 1 : n;
    if (m_display)
        m_display->setValue(m_displayPos);
}

bool CReportsProgressDlg::DestroyWindow()
{
    hide();
    m_created = false;
    return true;
}

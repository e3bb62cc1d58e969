/*
 * Lets the user pick a stored report definition, with a combo box for the kind and a list of that
 * kind's definitions. A change of kind refills the list and m_keys together, and OK is enabled
 * only while a list line is current. OnOK copies the choice into the public members for the caller
 * to read.
 */
#include "ltanalysis/dlgreportselect.h"

#include "ltanalysis/anareportoptions.h"
#include "ltanalysis/loadtestrepository.h"
#include "ltanalysis/reportopendlg.h"
#include "platform/vex/comerror.h"

#include <QComboBox>
#include <QListWidget>

BEGIN_MESSAGE_MAP(CDlgReportSelect, CDialog)
    ON_CBN_SELCHANGE(IDC_KIND, OnKindChanged)
    ON_LBN_SELCHANGE(IDC_REPORTS, OnReportChanged)
    ON_LBN_DBLCLK(IDC_REPORTS, OnDblClk)
    ON_BN_CLICKED(IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgReportSelect::CDlgReportSelect(CWnd* pParent, vex::IVexServerPtr project)
    : CDialog(IDD, pParent), m_project(std::move(project))
{
}

// The range test also covers the -1 that QComboBox::currentIndex gives when no item is current.
QString CDlgReportSelect::KindName(int index)
{
    return index >= 0 && index < kReportBarSlots ? QString::fromLatin1(ReportBarSlots()[size_t(index)].type)
                                                 : QString();
}

int CDlgReportSelect::KindOfIndex(int index)
{
    return index >= 0 && index < kReportBarSlots ? ReportBarSlots()[size_t(index)].reportKind : 0;
}

BOOL CDlgReportSelect::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_project = ReportDialogProject(m_project);
    if (auto* kinds = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_KIND))) {
        // QComboBox makes the first added item current and signals it. Blocking signals keeps
        // filling and preselecting quiet, and the list is filled once, by FillReports below.
        const QSignalBlocker quiet(kinds);
        for (int i = 0; i < kReportBarSlots; ++i)
            kinds->addItem(KindName(i));
        // A preset outside the slots moves to the nearest one: -1 becomes 0, and 9 becomes the
        // last slot.
        kinds->setCurrentIndex(std::clamp(m_nKindIndex, 0, kReportBarSlots - 1));
        kinds->setEnabled(m_bKindEnabled);
    }
    FillReports();
    return TRUE;
}

void CDlgReportSelect::FillReports()
{
    auto* kinds = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_KIND));
    // Without the combo box the caller's preset decides the kind.
    const int index = kinds ? kinds->currentIndex() : m_nKindIndex;
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_REPORTS));
    const int kind = KindOfIndex(index);
    // Unlike the other lists, a datastore error here is said.
    FillReportDefinitionList(list, m_project, kind, &m_keys, true);
    // Called by hand because OK must match the refilled list, which may have no current line.
    OnReportChanged();
}

void CDlgReportSelect::OnKindChanged() { FillReports(); }

void CDlgReportSelect::OnReportChanged()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_REPORTS));
    QListWidgetItem* line = list ? list->currentItem() : nullptr;
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(line);
}

// Goes through the same check as the button, so a double click without a current line does
// nothing.
void CDlgReportSelect::OnDblClk() { OnOK(); }

void CDlgReportSelect::OnHelp() { ShowReportDialogHelp(IDD); }

void CDlgReportSelect::OnOK()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_REPORTS));
    QListWidgetItem* line = list ? list->currentItem() : nullptr;
    if (!line)
        return;
    auto* kinds = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_KIND));
    m_nKindIndex = kinds ? kinds->currentIndex() : m_nKindIndex;
    m_strName = line->text();
    // The line carries its index into m_keys, so a line holding 2 yields m_keys[2] wherever it
    // stands in the list. An index outside m_keys gives an empty UID.
    const int at = line->data(Qt::UserRole).toInt();
    m_strUID = at >= 0 && size_t(at) < m_keys.size() ? m_keys[size_t(at)] : QString();
    m_strType = KindName(m_nKindIndex);
    CDialog::OnOK();
}

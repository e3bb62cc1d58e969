/*
 * Lets the user choose, per computer, which resource counters a graph overlays. The dialog edits a
 * working copy of the selections: picking a computer fills the list from that copy, ticking a
 * counter writes back to it, and only OK moves it into the graph. ShowResourceDialog sets the
 * graph before running the dialog and updates the overlay after OK.
 */
#include "ltanalysis/dlganashowresource.h"

#include "platform/win/messagebox.h"
#include "platform/win/winapp.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace {
const QString kSection = QStringLiteral("ResourceAccounting");
const QString kEntry = QStringLiteral("Computer");
} // namespace

BEGIN_MESSAGE_MAP(CDlgAnaShowResource, CDialog)
ON_CBN_SELCHANGE(CDlgAnaShowResource::IDC_COMPUTER, OnSelchangeComputer)
ON_BN_CLICKED(CDlgAnaShowResource::IDC_CLEAR_ALL, OnClearAll)
END_MESSAGE_MAP()

CDlgAnaShowResource::CDlgAnaShowResource(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgAnaShowResource::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pCombo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_COMPUTER));
    m_pList = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_COUNTERS));
    if (!m_pGraph || !m_pCombo || !m_pList)
        return TRUE;
    // Cancel leaves the graph untouched because only these copies change until OnOK.
    for (const auto& c : m_pGraph->Computers())
        m_working.push_back({c.selected, c.position});
    const QStringList names = m_pGraph->ComputerNames();
    int chosen = 0;
    {
        // Keeps the combo box from reporting changes while it is filled; OnSelchangeComputer is
        // called once at the end instead.
        const QSignalBlocker quiet(m_pCombo);
        m_pCombo->addItems(names);
        const QString stored = AfxGetApp() ? AfxGetApp()->GetProfileString(kSection, kEntry) : QString();
        // A stored name that is no longer in the list leaves the first computer chosen.
        if (const int at = names.indexOf(stored); at >= 0)
            chosen = at;
        m_pCombo->setCurrentIndex(names.isEmpty() ? -1 : chosen);
    }
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QObject::connect(m_pList, &QListWidget::itemChanged, m_pList, [this](QListWidgetItem* item) { OnCounterChanged(item); });
    OnSelchangeComputer();
    return TRUE;
}

void CDlgAnaShowResource::OnSelchangeComputer()
{
    if (!m_pGraph || !m_pCombo || !m_pList)
        return;
    // Building the items raises itemChanged, and OnCounterChanged would then copy a half-filled
    // list over the selections.
    m_bFilling = true;
    m_pList->clear();
    m_nComputer = m_pCombo->currentIndex();
    const bool any = m_nComputer >= 0 && static_cast<size_t>(m_nComputer) < m_working.size();
    m_pList->setEnabled(any);
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(any);
    if (QWidget* clear = GetDlgItemWidget(IDC_CLEAR_ALL))
        clear->setEnabled(any);
    if (any) {
        const QStringList counters = m_pGraph->CounterNames();
        // The first computer measures no network counters.
        const int offered = m_nComputer == 0 ? ResourceCounterFile::kSystemCounters : CAnaResourceGraph::kCounters;
        const Working& w = m_working[size_t(m_nComputer)];
        for (int k = 0; k < offered; ++k) {
            auto* item = new QListWidgetItem(counters.value(k), m_pList);
            const bool available = w.position[size_t(k)] != CAnaResourceGraph::kNotAvailable;
            // A counter that is not available is listed greyed out and cannot be ticked.
            item->setFlags(available ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                                     : Qt::ItemIsUserCheckable);
            item->setCheckState(available && w.selected[size_t(k)] == 1 ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_bFilling = false;
}

void CDlgAnaShowResource::OnCounterChanged(QListWidgetItem*)
{
    if (m_bFilling || m_nComputer < 0 || static_cast<size_t>(m_nComputer) >= m_working.size())
        return;
    Working& w = m_working[size_t(m_nComputer)];
    // Copies all listed rows, not just the changed one, so an unavailable counter, shown unticked,
    // is stored as 0.
    for (int k = 0; k < m_pList->count() && k < CAnaResourceGraph::kCounters; ++k)
        w.selected[size_t(k)] = m_pList->item(k)->checkState() == Qt::Checked ? 1 : 0;
}

void CDlgAnaShowResource::OnClearAll()
{
    // Clears the selections of all computers, not only of the one shown.
    for (Working& w : m_working)
        w.selected.fill(0);
    m_bFilling = true;
    for (int k = 0; k < m_pList->count(); ++k)
        m_pList->item(k)->setCheckState(Qt::Unchecked);
    m_bFilling = false;
}

void CDlgAnaShowResource::OnOK()
{
    if (m_pGraph) {
        auto& computers = m_pGraph->Computers();
        // Only the selections go back; the graph keeps its own positions.
        for (size_t c = 0; c < computers.size() && c < m_working.size(); ++c)
            computers[c].selected = m_working[c].selected;
        if (AfxGetApp() && m_pCombo && m_pCombo->currentIndex() >= 0)
            AfxGetApp()->WriteProfileString(kSection, kEntry, m_pCombo->currentText());
    }
    CDialog::OnOK();
}

bool ShowResourceDialog(CWnd* parent, CAnaResourceGraph& graph, ResourceOverlay& overlay)
{
    if (graph.Computers().empty()) {
        AfxMessageBox(3119, MB_OK);
        return false;
    }
    CDlgAnaShowResource dlg(parent);
    dlg.m_pGraph = &graph;
    if (dlg.DoModal() != IDOK)
        return false;
    graph.UpdateOverlay(overlay);
    return true;
}

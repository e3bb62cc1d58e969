/*
 * Runs two modal dialogs that ask for a scenario name, one for a scenario definition and one for a
 * placed scenario that refers to a definition by name. Fields move between controls and members in
 * DoDataExchange; OnOK pulls them in first, then checks them, and closes only when the checks
 * pass. Both look the name up in the suite tree. The first refuses a match when inserting, while
 * the second accepts a match and otherwise offers to add the definition to the tree before it
 * closes.
 */
#include "suiteedit/dlginsscenario.h"

#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "suite/suitetree.h"

#include <QComboBox>

namespace
{
constexpr int kMaxName = 40;
constexpr int kMaxIterations = 32767;
constexpr int kMustEnterData = 466;
constexpr int kScenarioExists = 5015;
constexpr int kCreateScenario = 5013;

void Focus(CWnd* dlg, int id)
{
    if (CWnd* w = dlg->GetDlgItem(id))
        w->SetFocus();
}

// Refuses (466) a name that is empty or only white space.
bool RefuseBlankName(CWnd* dlg, const QString& name, int id)
{
    if (!IsBlankText(name))
        return false;
    AfxMessageBox(AfxLoadString(kMustEnterData), MB_OK | MB_ICONEXCLAMATION);
    Focus(dlg, id);
    return true;
}
} // namespace

// ---------------------------------------------------------------- definition

CDlgInsReuse::CDlgInsReuse(CWnd* pParent) : CItemPropertiesDialog(IDD, pParent) {}

void CDlgInsReuse::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxName);
}

BOOL CDlgInsReuse::OnInitDialog()
{
    CItemPropertiesDialog::OnInitDialog();
    ApplyReadOnly();
    return TRUE;
}

void CDlgInsReuse::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (RefuseBlankName(this, m_strName, IDC_NAME))
        return;
    // Only an insert looks for a clash; an existing definition that keeps its name would otherwise
    // match itself.
    if (m_bInsert && m_pSuiteTree && FindScenarioByName(*m_pSuiteTree, m_strName)) {
        AfxMessageBox(String(kScenarioExists), MB_OK | MB_ICONEXCLAMATION);
        Focus(this, IDC_NAME);
        return;
    }
    EndDialog(IDOK);
}

// ---------------------------------------------------------------- placed scenario

CDlgInsScenario::CDlgInsScenario(CWnd* pParent) : CItemPropertiesDialog(IDD, pParent) {}

QStringList CDlgInsScenario::DefinitionNames(const CItemTree& tree)
{
    QStringList names;
    if (TreeItem root = ScenariosRoot(tree))
        for (TreeItem s = tree.GetChild(root); s; s = tree.GetNextSibling(s))
            names << GetSuiteItemName(tree, s);
    return names;
}

void CDlgInsScenario::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxName);
    DDX_Text(pDX, IDC_ITERATIONS, m_nIterations);
    DDV_MinMaxInt(pDX, m_nIterations, 1, kMaxIterations);
    DDX_Text(pDX, IDC_EVENT, m_strEvent);
    DDV_MaxChars(pDX, m_strEvent, kMaxEvent);
    // While the weight is not shown, m_nWeight is neither read nor range-checked and keeps the
    // caller's value.
    if (m_bShowWeight) {
        DDX_Text(pDX, IDC_WEIGHT, m_nWeight);
        DDV_MinMaxInt(pDX, m_nWeight, 1, kMaxWeight);
    }
}

BOOL CDlgInsScenario::OnInitDialog()
{
    // The box is filled before the base class loads the fields, so that m_strName meets a complete
    // list.
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_NAME)); combo && m_pSuiteTree) {
        QStringList names = DefinitionNames(*m_pSuiteTree);
        names.sort(Qt::CaseInsensitive);
        combo->addItems(names);
    }
    CItemPropertiesDialog::OnInitDialog();
    SetUpDownRange(IDC_ITERATIONS_SPIN, 1, kMaxIterations);
    ShowWeight(m_bShowWeight);
    ApplyReadOnly();
    return TRUE;
}

void CDlgInsScenario::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (RefuseBlankName(this, m_strName, IDC_NAME))
        return;
    if (!CheckUniqueEvent(m_strEvent, m_strOldEvent))
        return;
    // Without a tree the name cannot be looked up and is accepted as typed.
    if (!m_pSuiteTree || FindScenarioByName(*m_pSuiteTree, m_strName)) {
        EndDialog(IDOK);
        return;
    }
    if (AfxMessageBox(String(kCreateScenario), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        Focus(this, IDC_NAME);
        return;
    }
    // m_nCreatedKind is set only on this path, so it keeps its initial -1 when no definition was
    // added.
    m_nCreatedKind = m_nNewDefinitionKind;
    InsertScenarioDefinition(*m_pSuiteTree, m_strName, m_nNewDefinitionKind);
    EndDialog(IDOK);
}

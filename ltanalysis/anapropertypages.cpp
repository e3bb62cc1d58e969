/*
 * Runs the pages of the filter wizard and of the chart settings sheet. A filter page keeps its
 * choice in the controls while the user works; leaving it by Next, Back or Finish writes the mode
 * to the report definition and the marks to the shared wizard data. Each activation fills the page
 * again from that data, so it reflects choices made on other pages. The chart pages instead copy
 * the output data into members at the start, exchange these with the controls, and write them back
 * in OnApply.
 */
#include "ltanalysis/anapropertypages.h"

#include "ltanalysis/anapagecontrols.h"
#include "ltanalysis/anawizarddata.h"
#include "ltanalysis/anawizardserver.h"
#include "platform/analyzer/anareportoutputdata.h"
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"

#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include <set>

namespace {

// Tree items carry their group and user index in the run map, because sorting makes their position
// in the tree useless for finding them again.
constexpr int kUserGroupRole = Qt::UserRole;
constexpr int kUserIndexRole = Qt::UserRole + 1;

QString Q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// ===========================================================================
// Filter pages

CAnaFilterPage::CAnaFilterPage(UINT nIDTemplate, CPropertySheet* pSheet, int nIndex, CLoadTestReportDef* pDef,
                               CAnaReportOutput* pOutput, CAnaWizardServer* pServer, CAnaWizardData* pData)
    : CPropertyPage(nIDTemplate), m_pSheet(pSheet), m_nIndex(nIndex), m_pReportDef(pDef), m_pOutput(pOutput),
      m_pServer(pServer), m_pData(pData)
{
}

// Mode 0 takes everything and needs no choice. Mode 1 needs at least one entry on the selected
// side, whether highlighted or not.
bool CAnaFilterPage::IsComplete() const { return m_nMode == 0 || HasSelected(false); }

BOOL CAnaFilterPage::OnInitDialog()
{
    // Has to come before ConnectLists: signals connected to a widget that is then replaced would
    // be lost with it.
    MakeMarkedControls(this, m_nIDTemplate, GetDialog());
    CPropertyPage::OnInitDialog();
    // DefinitionFlag returns a reference into the definition, so the null test must stand first.
    m_nMode = m_pReportDef && DefinitionFlag() ? 1 : 0;
    CheckDlgButton(m_nMode ? IDC_SELECT : IDC_ALL, 1);
    ConnectLists();
    return TRUE;
}

// The page is told to the server before the title is asked for, and the lists are filled before
// UpdateButtons, which derives every button's state from their content.
BOOL CAnaFilterPage::OnSetActive()
{
    if (m_pServer) {
        m_pServer->SetCurrentPage(m_nIndex);
        if (m_pSheet)
            m_pSheet->SetWindowText(m_pServer->Title());
    }
    if (!Fill())
        AfxMessageBox(EmptyMessage(), MB_OK | MB_ICONEXCLAMATION);
    UpdateButtons();
    return TRUE;
}

// Brings lists, move buttons and wizard buttons in line with the mode and the list contents. To be
// called after each change of either.
void CAnaFilterPage::UpdateButtons()
{
    const bool select = m_nMode == 1;
    EnableLists(select);
    const std::pair<int, bool> buttons[] = {{IDC_MOVE, HasAvailable(true)},
                                            {IDC_MOVE_ALL, HasAvailable(false)},
                                            {IDC_BACK, HasSelected(true)},
                                            {IDC_BACK_ALL, HasSelected(false)}};
    for (const auto& [id, can] : buttons)
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(select && can);
    if (!m_pServer || !m_pSheet)
        return;
    // Set before the wizard buttons are asked for. It is true only when both sides are empty, not
    // when the user has merely chosen nothing yet.
    m_pServer->m_bNothingToChoose = !HasAvailable(false) && !HasSelected(false);
    // GetWizardButtons may put a button id here; 0 leaves the focus where it is.
    int focus = 0;
    const DWORD flags = m_pServer->GetWizardButtons(IsComplete(), focus);
    m_pSheet->SetWizardButtons(flags);
    if (QWidget* button = focus ? m_pSheet->GetDlgItemWidget(focus) : nullptr)
        button->setFocus();
}

// Writes the mode to the definition in both modes, but the marks only in mode 1. After a switch to
// "all", the marks in the wizard data stay as they were last stored.
void CAnaFilterPage::StoreMode()
{
    if (m_pReportDef)
        DefinitionFlag() = m_nMode;
    if (m_nMode == 1 && m_pData && m_pData->IsLoaded())
        StoreChoices();
}

// The server decides which page follows, so the page activates it itself. The -1 then keeps the
// sheet from moving on by its own count. The choice must be stored first, because the next page
// fills itself from it while being activated.
LRESULT CAnaFilterPage::OnWizardNext()
{
    StoreMode();
    if (m_pServer && m_pSheet)
        m_pSheet->SetActivePage(m_pServer->NextPage(m_nIndex));
    return -1;
}

LRESULT CAnaFilterPage::OnWizardBack()
{
    // The choice made here is kept for when the user comes back.
    StoreMode();
    if (m_pServer && m_pSheet)
        m_pSheet->SetActivePage(m_pServer->PrevPage(m_nIndex));
    return -1;
}

BOOL CAnaFilterPage::OnWizardFinish()
{
    // The last page is left by neither Next nor Back, so its choice is stored here.
    StoreMode();
    return TRUE;
}

BOOL CAnaFilterPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = int(LOWORD(wParam));
    const UINT code = HIWORD(wParam);
    // A non-zero lParam marks a message from a control rather than a menu or accelerator.
    if (lParam && code == BN_CLICKED) {
        switch (id) {
        case IDC_ALL:
        case IDC_SELECT:
            // Changes only the page's own mode; the definition gets it in StoreMode. The lists are
            // not filled again, so entries already moved stay where they are.
            m_nMode = id == IDC_SELECT ? 1 : 0;
            UpdateButtons();
            return TRUE;
        case IDC_MOVE:
        case IDC_MOVE_ALL:
            Move(true, id == IDC_MOVE_ALL);
            UpdateButtons();
            return TRUE;
        case IDC_BACK:
        case IDC_BACK_ALL:
            Move(false, id == IDC_BACK_ALL);
            UpdateButtons();
            return TRUE;
        default:
            break;
        }
    }
    if (lParam && code == LBN_SELCHANGE) {
        // Highlighting decides whether the single move buttons are enabled.
        UpdateButtons();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// --- two lists ---------------------------------------------------------------

QListWidget* CAnaFilterListPage::Available() const
{
    return qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_AVAILABLE));
}

QListWidget* CAnaFilterListPage::Selected() const
{
    return qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_SELECTED));
}

// Splits the offered entries over the two lists by their flag. False means there is nothing to
// list on either side, for which OnSetActive shows the page's message.
bool CAnaFilterListPage::Fill()
{
    QListWidget* available = Available();
    QListWidget* selected = Selected();
    if (!available || !selected)
        return false;
    available->clear();
    selected->clear();
    if (m_pData && m_pData->IsLoaded())
        for (const auto& [entry, isSelected] : Offered())
            (isSelected ? selected : available)->addItem(entry);
    // With the first entry highlighted, the move button can work at once in mode 1.
    if (available->count() > 0)
        available->item(0)->setSelected(true);
    return available->count() > 0 || selected->count() > 0;
}

// Marks both sides, not just the chosen one, so that an entry moved back loses its earlier mark.
// Entries in neither list keep the mark they have.
void CAnaFilterListPage::StoreChoices()
{
    for (const QString& entry : ListEntries(Available()))
        Mark(entry, 0);
    for (const QString& entry : ListEntries(Selected()))
        Mark(entry, 1);
}

void CAnaFilterListPage::Move(bool bToSelected, bool bAll)
{
    if (bToSelected)
        MoveListEntries(Available(), Selected(), bAll);
    else
        MoveListEntries(Selected(), Available(), bAll);
}

// "Selected" has two meanings here: the argument asks for highlighted rows, while the Selected
// list holds the chosen entries. HasAvailable(true) is thus true when a row of the left-over
// entries is highlighted.
bool CAnaFilterListPage::HasAvailable(bool bSelectedOnly) const
{
    const QListWidget* l = Available();
    return l && (bSelectedOnly ? HasSelectedEntries(l) : l->count() > 0);
}

bool CAnaFilterListPage::HasSelected(bool bSelectedOnly) const
{
    const QListWidget* l = Selected();
    return l && (bSelectedOnly ? HasSelectedEntries(l) : l->count() > 0);
}

void CAnaFilterListPage::EnableLists(bool bEnable)
{
    for (QListWidget* l : {Available(), Selected()})
        if (l)
            l->setEnabled(bEnable);
}

void CAnaFilterListPage::ConnectLists()
{
    // A double click moves the entry across (the dialog's LBN_DBLCLK).
    for (QListWidget* l : {Available(), Selected()}) {
        if (!l)
            continue;
        // The list is also the connection's context, so the connection ends when the list is
        // destroyed.
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, [this, l](QListWidgetItem* item) {
            if (m_nMode != 1 || !item)
                return;
            const bool toSelected = l == Available();
            MoveListEntry(l, toSelected ? Selected() : Available(), l->row(item));
            UpdateButtons();
        });
    }
}

// --- virtual testers -----------------------------------------------------------

CPageAnaUser::CPageAnaUser(CPropertySheet* pSheet, int nIndex, CLoadTestReportDef* pDef, CAnaReportOutput* pOutput,
                           CAnaWizardServer* pServer, CAnaWizardData* pData)
    : CAnaFilterPage(IDD, pSheet, nIndex, pDef, pOutput, pServer, pData)
{
}

void CPageAnaUser::BuildControls(QDialog* pDialog) { CAnaFilterPage::BuildControls(pDialog); }

// Needs a definition; callers test m_pReportDef first. The reference lets the base class both read
// and set the flag.
int& CPageAnaUser::DefinitionFlag() { return m_pReportDef->bSelectedUsers; }

QTreeWidget* CPageAnaUser::Tree(int nID) const { return qobject_cast<QTreeWidget*>(GetDlgItemWidget(nID)); }

namespace {

QTreeWidgetItem* FindRoot(QTreeWidget* tree, const QString& name)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == name)
            return tree->topLevelItem(i);
    return nullptr;
}

// Groups are matched by name, so two groups of the same name share one root, which keeps the index
// of the first. Nothing is lost by that, as each tester item carries its own group index. The user
// index of -1 tells a root from a tester.
QTreeWidgetItem* RootFor(QTreeWidget* tree, const QString& name, int group)
{
    if (QTreeWidgetItem* root = FindRoot(tree, name))
        return root;
    auto* root = new QTreeWidgetItem(tree, QStringList{name});
    root->setData(0, kUserGroupRole, group);
    root->setData(0, kUserIndexRole, -1);
    root->setExpanded(true);
    return root;
}

int TesterCount(const QTreeWidget* tree)
{
    int n = 0;
    if (tree)
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            n += tree->topLevelItem(i)->childCount();
    return n;
}

} // namespace

// A root is made only when a tester needs it, so a group without users does not appear. A group of
// three with one user selected appears in both trees, with two testers on the available side and
// one on the selected side.
bool CPageAnaUser::Fill()
{
    QTreeWidget* available = Tree(IDC_AVAILABLE);
    QTreeWidget* selected = Tree(IDC_SELECTED);
    if (!available || !selected)
        return false;
    available->clear();
    selected->clear();
    const RunMapSelection* map = m_pData ? m_pData->Map() : nullptr;
    if (map) {
        m_pData->RewindGroups();
        for (int g = 0; g < int(map->groups.size()); ++g) {
            const RunMapGroup& group = map->groups[size_t(g)];
            const QString name = Q(group.name);
            for (int u = 0; u < int(group.users.size()); ++u) {
                const RunMapUser& user = group.users[size_t(u)];
                QTreeWidgetItem* root = RootFor(user.selected ? selected : available, name, g);
                auto* item = new QTreeWidgetItem(root, QStringList{Q(CAnaWizardData::UserName(group, user))});
                item->setData(0, kUserGroupRole, g);
                item->setData(0, kUserIndexRole, u);
            }
        }
    }
    // The trees now follow the names; the indexes stored above still lead back to the run map.
    available->sortItems(0, Qt::AscendingOrder);
    selected->sortItems(0, Qt::AscendingOrder);
    return available->topLevelItemCount() > 0 || selected->topLevelItemCount() > 0;
}

// Moves one tester under the root of the same group in the other tree, making that root if needed.
// A group item has no parent and is ignored. When the last tester leaves, the old root is deleted,
// so callers must not use a pointer to it afterwards.
void CPageAnaUser::MoveItem(QTreeWidgetItem* item, QTreeWidget* to)
{
    QTreeWidgetItem* from = item->parent();
    if (!from)
        return;
    QTreeWidgetItem* root = RootFor(to, from->text(0), from->data(0, kUserGroupRole).toInt());
    // An item must leave its old parent before another can adopt it.
    from->removeChild(item);
    root->addChild(item);
    if (from->childCount() == 0)
        delete from;
}

// Gathers the testers first and moves them afterwards, because MoveItem takes children away and
// can delete whole roots, which would upset a loop over the tree. A highlighted group of three
// with one of its testers highlighted as well yields three moves, not four.
void CPageAnaUser::Move(bool bToSelected, bool bAll)
{
    QTreeWidget* from = Tree(bToSelected ? IDC_AVAILABLE : IDC_SELECTED);
    QTreeWidget* to = Tree(bToSelected ? IDC_SELECTED : IDC_AVAILABLE);
    if (!from || !to)
        return;
    // The testers to move: those of every chosen group, then each chosen tester.
    std::vector<QTreeWidgetItem*> testers;
    std::set<QTreeWidgetItem*> seen;
    for (int i = 0; i < from->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = from->topLevelItem(i);
        const bool wholeGroup = bAll || root->isSelected();
        for (int c = 0; c < root->childCount(); ++c) {
            QTreeWidgetItem* tester = root->child(c);
            if ((wholeGroup || tester->isSelected()) && seen.insert(tester).second)
                testers.push_back(tester);
        }
    }
    // Only now may the highlight go, as the gathering above reads it.
    from->clearSelection();
    for (QTreeWidgetItem* tester : testers)
        MoveItem(tester, to);
    // Groups left without testers go.
    for (int i = from->topLevelItemCount() - 1; i >= 0; --i)
        if (from->topLevelItem(i)->childCount() == 0)
            delete from->takeTopLevelItem(i);
    to->sortItems(0, Qt::AscendingOrder);
    // Sorting and expanding come last, so that the new roots and testers are in order and in view.
    to->expandAll();
}

bool CPageAnaUser::HasAvailable(bool bSelectedOnly) const
{
    const QTreeWidget* t = Tree(IDC_AVAILABLE);
    return t && (bSelectedOnly ? !t->selectedItems().isEmpty() : t->topLevelItemCount() > 0);
}

// Counts testers rather than groups, since IsComplete relies on it: a root without testers is no
// choice.
bool CPageAnaUser::HasSelected(bool bSelectedOnly) const
{
    const QTreeWidget* t = Tree(IDC_SELECTED);
    return t && (bSelectedOnly ? !t->selectedItems().isEmpty() : TesterCount(t) > 0);
}

void CPageAnaUser::EnableLists(bool bEnable)
{
    for (int id : {IDC_AVAILABLE, IDC_SELECTED})
        if (QTreeWidget* t = Tree(id))
            t->setEnabled(bEnable);
}

// MakeMarkedControls forwards selection changes only for list boxes, so the trees are connected to
// UpdateButtons directly.
void CPageAnaUser::ConnectLists()
{
    for (int id : {IDC_AVAILABLE, IDC_SELECTED}) {
        QTreeWidget* t = Tree(id);
        if (!t)
            continue;
        QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [this] { UpdateButtons(); });
        QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [this, id](QTreeWidgetItem* item) {
            // Only a tester moves on a double click. A group has no parent and stays; it moves by
            // the buttons.
            if (m_nMode != 1 || !item || !item->parent())
                return;
            QTreeWidget* to = Tree(id == IDC_AVAILABLE ? IDC_SELECTED : IDC_AVAILABLE);
            if (!to)
                return;
            MoveItem(item, to);
            to->sortItems(0, Qt::AscendingOrder);
            UpdateButtons();
        });
    }
}

// Walks both trees, storing 0 for available and 1 for selected testers. The stored indexes are
// turned into the name built by UserName, which is the key SelectUser takes. Called from
// StoreMode, which has already tested m_pData.
void CPageAnaUser::StoreChoices()
{
    const RunMapSelection* map = m_pData->Map();
    if (!map)
        return;
    for (const auto& [id, state] : {std::pair{IDC_AVAILABLE, 0}, std::pair{IDC_SELECTED, 1}}) {
        const QTreeWidget* t = Tree(id);
        if (!t)
            continue;
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* root = t->topLevelItem(i);
            for (int c = 0; c < root->childCount(); ++c) {
                const int g = root->child(c)->data(0, kUserGroupRole).toInt();
                const int u = root->child(c)->data(0, kUserIndexRole).toInt();
                // The indexes address the map's vectors directly, so a pair outside their bounds
                // is skipped.
                if (g < 0 || g >= int(map->groups.size()) || u < 0 || u >= int(map->groups[size_t(g)].users.size()))
                    continue;
                const RunMapGroup& group = map->groups[size_t(g)];
                m_pData->SelectUser(CAnaWizardData::UserName(group, group.users[size_t(u)]), state);
            }
        }
    }
}

// --- test scripts ----------------------------------------------------------------

CPageAnaProcedure::CPageAnaProcedure(CPropertySheet* pSheet, int nIndex, CLoadTestReportDef* pDef,
                                     CAnaReportOutput* pOutput, CAnaWizardServer* pServer, CAnaWizardData* pData)
    : CAnaFilterListPage(IDD, pSheet, nIndex, pDef, pOutput, pServer, pData)
{
}

int& CPageAnaProcedure::DefinitionFlag() { return m_pReportDef->bSelectedScripts; }

// Offers only scripts that at least one selected user runs. The mode at filling time counts too: a
// marked script goes to the selected side in mode 1, but to the available side in mode 0. Needs
// loaded data, which Fill tests before calling.
std::vector<std::pair<QString, bool>> CPageAnaProcedure::Offered()
{
    std::vector<std::pair<QString, bool>> offered;
    m_pData->PrepareScripts();
    for (const RunMapScript& s : m_pData->Map()->scripts)
        if (s.selectedUsers > 0)
            offered.emplace_back(Q(s.name), s.selected && m_nMode == 1);
    return offered;
}

void CPageAnaProcedure::Mark(const QString& entry, int state) { m_pData->SelectScript(entry.toStdString(), state); }

// --- command IDs -----------------------------------------------------------------

CPageAnaCmdID::CPageAnaCmdID(CPropertySheet* pSheet, int nIndex, CLoadTestReportDef* pDef, CAnaReportOutput* pOutput,
                             CAnaWizardServer* pServer, CAnaWizardData* pData)
    : CAnaFilterListPage(IDD, pSheet, nIndex, pDef, pOutput, pServer, pData)
{
}

int& CPageAnaCmdID::DefinitionFlag() { return m_pReportDef->bSelectedCommands; }

// One text can occur in several scripts but is offered as one entry. It starts on the selected
// side if any selected script has an eligible, selected command with that text. When script A has
// it marked and script B does not, it counts as chosen provided A itself is selected. Marks in
// scripts that are not selected have no effect.
std::vector<std::pair<QString, bool>> CPageAnaCmdID::Offered()
{
    m_pData->PrepareCommands();
    std::set<std::string> chosen;
    for (const RunMapScript& s : m_pData->Map()->scripts)
        if (s.selected)
            for (const RunMapCommand& c : s.commands)
                if (c.eligible && c.selected)
                    chosen.insert(c.text);
    std::vector<std::pair<QString, bool>> offered;
    for (const std::string& text : m_pData->OfferedCommands())
        offered.emplace_back(Q(text), chosen.count(text) > 0);
    return offered;
}

void CPageAnaCmdID::Mark(const QString& entry, int state) { m_pData->SelectCommand(entry.toStdString(), state); }

// ===========================================================================
// Graph property pages

CAnaOutputPage::CAnaOutputPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}

BOOL CAnaOutputPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Every change of a control brings the sheet's Apply to life.
    const UINT code = HIWORD(wParam);
    // Derived pages that return early for their own buttons do not get here, so they call
    // SetModified themselves.
    if (lParam && GetDlgItemWidget(int(LOWORD(wParam))) && (code == BN_CLICKED || code == EN_CHANGE)) {
        SetModified(TRUE);
        if (CPropertySheet* sheet = GetSheet())
            if (QWidget* apply = sheet->GetDlgItemWidget(int(ID_APPLY_NOW)))
                apply->setEnabled(true);
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// --- general ---------------------------------------------------------------------

namespace {
// The position in this array is the graph type, 0 to 4: a check on 1061 gives type 3. Changing the
// order would change the meaning of stored types.
const int kTypeRadios[5] = {101, 102, 103, 1061, 1062};
}

CPageAnaPropertyGeneral::CPageAnaPropertyGeneral() : CAnaOutputPage(IDD) {}
CPageAnaPropertyGeneral::CPageAnaPropertyGeneral(UINT nIDTemplate) : CAnaOutputPage(nIDTemplate) {}
CPageAnaPropertyGeneralResponse::CPageAnaPropertyGeneralResponse() : CPageAnaPropertyGeneral(IDD) {}

// The members are loaded before the base call, which shows them in the controls.
// SetModified(FALSE) follows, so that filling the controls does not leave the page marked as
// changed.
BOOL CPageAnaPropertyGeneral::OnInitDialog()
{
    if (m_pData) {
        m_bLogScale = m_pData->bLogScale;
        m_bInvertAxes = m_pData->bInvertAxes;
        m_bDataLabels = m_pData->bDataLabels;
        m_bLegend = m_pData->bLegend;
        m_bGridLines = m_pData->bGridLines;
        // A stored type outside 0 to 4, such as 7, has no radio button and falls back to the bar
        // chart.
        m_nGraphType = m_pData->nGraphType >= 0 && m_pData->nGraphType <= 4 ? m_pData->nGraphType : kBar;
    }
    CAnaOutputPage::OnInitDialog();
    SetModified(FALSE);
    return TRUE;
}

// Runs in both directions. HasDataLabels and LegendCheck cover the differences between the
// templates, so a page without the data labels box neither reads nor writes it.
void CPageAnaPropertyGeneral::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, 104, m_bLogScale);
    DDX_Check(pDX, 1093, m_bInvertAxes);
    if (HasDataLabels())
        DDX_Check(pDX, 1172, m_bDataLabels);
    DDX_Check(pDX, LegendCheck(), m_bLegend);
    DDX_Check(pDX, 1174, m_bGridLines);
    DDX_RadioGroup(pDX, {kTypeRadios[0], kTypeRadios[1], kTypeRadios[2], kTypeRadios[3], kTypeRadios[4]},
                   m_nGraphType);
    // No checked radio button comes back as a negative index.
    if (pDX->m_bSaveAndValidate && m_nGraphType < 0)
        m_nGraphType = kBar;
}

// Takes the values from the members, not the controls, so the exchange must have saved the page
// first. Without a data labels box the output's own setting stays untouched.
BOOL CPageAnaPropertyGeneral::OnApply()
{
    if (m_pData) {
        m_pData->bLogScale = m_bLogScale != 0;
        m_pData->bInvertAxes = m_bInvertAxes != 0;
        if (HasDataLabels())
            m_pData->bDataLabels = m_bDataLabels != 0;
        m_pData->bLegend = m_bLegend != 0;
        m_pData->bGridLines = m_bGridLines != 0;
        m_pData->SetGraphType(m_nGraphType);
    }
    return CAnaOutputPage::OnApply();
}

// --- labels --------------------------------------------------------------------------

namespace {
constexpr int IDC_X_TITLE = 1010, IDC_Y_TITLE = 1160, IDC_HEADER_TITLE = 1048, IDC_FOOTER_TITLE = 1050;
constexpr int IDC_AXES_FONT = 1175, IDC_HEADER_FONT = 4064, IDC_FOOTER_FONT = 4065;
constexpr int IDC_AXES_SELECT = 1159, IDC_HEADER_SELECT = 4019, IDC_FOOTER_SELECT = 4020;
constexpr UINT IDS_BOLD = 3305, IDS_ITALIC = 3306, IDS_REGULAR = 3307, IDS_BOLD_ITALIC = 3308, IDS_FONT_FORMAT = 3309;
constexpr int kTitleLimit = 100;
constexpr int kDefaultPointSize = 11;

// Reading and writing a font text both use this function, so a style written in the program's
// language is recognised again.
QString StyleWord(UINT id, const char* fallback)
{
    const QString s = AfxLoadString(id);
    return s.isEmpty() ? QString::fromLatin1(fallback) : s;
}
} // namespace

CPageAnaPropertyEdit::CPageAnaPropertyEdit() : CAnaOutputPage(IDD) {}

// Reads "face, size, style". "Arial, 14, Bold" gives Arial at 14 points in bold. A text without a
// comma, or with no face, falls back to the default face and size together, whereas "Arial, x"
// keeps the face and only takes the size of 11. An unknown style word leaves the font regular; the
// comparison is case-sensitive.
QFont CPageAnaPropertyEdit::ParseFontText(const QString& text)
{
    const QStringList parts = text.split(u',');
    QString face = parts.value(0).trimmed();
    int size = 0;
    if (parts.size() > 1)
        size = parts[1].trimmed().toInt();
    if (face.isEmpty() || parts.size() < 2) {
        face = QStringLiteral("MS Sans Serif");
        size = kDefaultPointSize;
    }
    if (size <= 0)
        size = kDefaultPointSize;
    QFont font(face);
    // Keeps an absurdly large number in the text from reaching the font.
    font.setPointSize(std::min(size, 1000));
    const QString style = parts.value(2).trimmed();
    if (style == StyleWord(IDS_BOLD, "Bold")) {
        font.setWeight(QFont::Bold);
    } else if (style == StyleWord(IDS_ITALIC, "Italic")) {
        font.setItalic(true);
    } else if (style == StyleWord(IDS_BOLD_ITALIC, "Bold Italic")) {
        font.setWeight(QFont::Bold);
        font.setItalic(true);
    }
    return font;
}

// The inverse of ParseFontText, which splits at commas and trims the parts, so spacing in the
// format is free. The built-in format turns Arial, 14 points, bold into "Arial, 14,Bold". Weights
// above bold are written as bold, and those below it as not bold.
QString CPageAnaPropertyEdit::FontText(const QFont& font)
{
    const bool bold = font.weight() >= QFont::Bold;
    const QString style = bold && font.italic() ? StyleWord(IDS_BOLD_ITALIC, "Bold Italic")
                          : bold                ? StyleWord(IDS_BOLD, "Bold")
                          : font.italic()       ? StyleWord(IDS_ITALIC, "Italic")
                                                : StyleWord(IDS_REGULAR, "Regular");
    QString format = AfxLoadString(IDS_FONT_FORMAT);
    if (format.isEmpty())
        format = QStringLiteral("%1!s!, %2!d!,%3!s!");
    // Qt reports a point size of -1 for a font set in pixels, hence the lower limit of 1.
    return AfxFormatMessage(format, {font.family(), std::max(1, font.pointSize()), style});
}

BOOL CPageAnaPropertyEdit::OnInitDialog()
{
    if (m_pData) {
        m_strXTitle = Q(m_pData->strXTitle);
        m_strYTitle = Q(m_pData->strYTitle);
        m_strHeader = Q(m_pData->strHeader);
        m_strFooter = Q(m_pData->strFooter);
        m_strAxesFont = Q(m_pData->strAxesFont);
        m_strHeaderFont = Q(m_pData->strHeaderFont);
        m_strFooterFont = Q(m_pData->strFooterFont);
    }
    CAnaOutputPage::OnInitDialog();
    SetModified(FALSE);
    return TRUE;
}

void CPageAnaPropertyEdit::DoDataExchange(CDataExchange* pDX)
{
    const std::pair<int, QString*> titles[] = {{IDC_X_TITLE, &m_strXTitle},
                                               {IDC_Y_TITLE, &m_strYTitle},
                                               {IDC_HEADER_TITLE, &m_strHeader},
                                               {IDC_FOOTER_TITLE, &m_strFooter}};
    // The length check belongs directly after the exchange of the same edit, since it reports on
    // the control handled last.
    for (const auto& [id, text] : titles) {
        DDX_Text(pDX, id, *text);
        DDV_MaxChars(pDX, *text, kTitleLimit);
    }
    DDX_Text(pDX, IDC_AXES_FONT, m_strAxesFont);
    DDX_Text(pDX, IDC_HEADER_FONT, m_strHeaderFont);
    DDX_Text(pDX, IDC_FOOTER_FONT, m_strFooterFont);
}

BOOL CPageAnaPropertyEdit::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (lParam && HIWORD(wParam) == BN_CLICKED) {
        const int id = int(LOWORD(wParam));
        // Finds the font edit that belongs to the pressed button; 0 means another control, which
        // the base class handles.
        const int edit = id == IDC_AXES_SELECT     ? IDC_AXES_FONT
                         : id == IDC_HEADER_SELECT ? IDC_HEADER_FONT
                         : id == IDC_FOOTER_SELECT ? IDC_FOOTER_FONT
                                                   : 0;
        if (edit) {
            OnSelectFont(edit);
            return TRUE;
        }
    }
    return CAnaOutputPage::OnCommand(wParam, lParam);
}

// Starts from the text in the edit rather than the member, so a font picked but not yet applied is
// the starting point of the next choice. The result goes back to the edit only, and reaches the
// member with the next exchange. Cancel changes nothing.
void CPageAnaPropertyEdit::OnSelectFont(int nEdit)
{
    QFontDialog dlg(ParseFontText(GetDlgItemText(nEdit)), GetWidget());
    // A native dialog has no Qt child widgets, so the search below would find nothing to hide.
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    // No choice of script: the writing system box and its label go.
    for (QComboBox* box : dlg.findChildren<QComboBox*>())
        box->hide();
    for (QLabel* label : dlg.findChildren<QLabel*>())
        if (qobject_cast<QComboBox*>(label->buddy()))
            label->hide();
    if (dlg.exec() != QDialog::Accepted)
        return;
    SetDlgItemText(nEdit, FontText(dlg.selectedFont()));
    SetModified(TRUE);
}

BOOL CPageAnaPropertyEdit::OnApply()
{
    if (m_pData) {
        m_pData->strXTitle = m_strXTitle.toStdString();
        m_pData->strYTitle = m_strYTitle.toStdString();
        m_pData->strHeader = m_strHeader.toStdString();
        m_pData->strFooter = m_strFooter.toStdString();
        m_pData->strAxesFont = m_strAxesFont.toStdString();
        m_pData->strHeaderFont = m_strHeaderFont.toStdString();
        m_pData->strFooterFont = m_strFooterFont.toStdString();
    }
    return CAnaOutputPage::OnApply();
}

// --- command IDs ---------------------------------------------------------------------

CPageAnaPropertySelect::CPageAnaPropertySelect() : CAnaOutputPage(IDD) {}

// Counts the entries now in the list, applied or not; 0 while there is no list.
int CPageAnaPropertySelect::SelectedCount() const
{
    const auto* l = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_SELECTED));
    return l ? l->count() : 0;
}

BOOL CPageAnaPropertySelect::OnInitDialog()
{
    MakeMarkedControls(this, m_nIDTemplate, GetDialog());
    CAnaOutputPage::OnInitDialog();
    auto* available = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_AVAILABLE));
    auto* selected = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_SELECTED));
    if (m_pData && available && selected) {
        // Each name once; a Response output repeats its command IDs in many
        // rows, and a name counts as shown when its first row is.
        std::set<std::string> listed;
        // The insert succeeds only for a name's first row. With the rows "A" shown, "A" hidden and
        // "B" hidden, "A" is listed once as selected and "B" once as available.
        for (const CAnaGraphRow& row : m_pData->ppRows)
            if (listed.insert(row.name).second)
                (row.nShownFile ? selected : available)->addItem(Q(row.name));
    }
    for (QListWidget* l : {available, selected}) {
        if (!l)
            continue;
        // Unlike the filter lists, these have no mode, so a double click moves the entry every
        // time.
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, [this, l, available, selected](QListWidgetItem* item) {
            if (!item)
                return;
            MoveListEntry(l, l == available ? selected : available, l->row(item));
            SetModified(TRUE);
            UpdateButtons();
        });
    }
    UpdateButtons();
    SetModified(FALSE);
    return TRUE;
}

// A move that takes nothing across, for want of a highlighted entry or a list, does not mark the
// page as changed.
void CPageAnaPropertySelect::Move(int nFrom, int nTo, bool bAll)
{
    if (MoveListEntries(qobject_cast<QListWidget*>(GetDlgItemWidget(nFrom)),
                        qobject_cast<QListWidget*>(GetDlgItemWidget(nTo)), bAll) > 0)
        SetModified(TRUE);
    UpdateButtons();
}

void CPageAnaPropertySelect::UpdateButtons()
{
    const auto* available = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_AVAILABLE));
    const auto* selected = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_SELECTED));
    const std::pair<int, bool> buttons[] = {{IDC_MOVE, HasSelectedEntries(available)},
                                            {IDC_MOVE_ALL, available && available->count() > 0},
                                            {IDC_BACK, HasSelectedEntries(selected)},
                                            {IDC_BACK_ALL, selected && selected->count() > 0}};
    for (const auto& [id, can] : buttons)
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(can);
}

BOOL CPageAnaPropertySelect::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = int(LOWORD(wParam));
    const UINT code = HIWORD(wParam);
    if (lParam && code == BN_CLICKED) {
        if (id == IDC_MOVE || id == IDC_MOVE_ALL) {
            Move(IDC_AVAILABLE, IDC_SELECTED, id == IDC_MOVE_ALL);
            return TRUE;
        }
        if (id == IDC_BACK || id == IDC_BACK_ALL) {
            Move(IDC_SELECTED, IDC_AVAILABLE, id == IDC_BACK_ALL);
            return TRUE;
        }
    }
    if (lParam && code == LBN_SELCHANGE) {
        UpdateButtons();
        return TRUE;
    }
    return CAnaOutputPage::OnCommand(wParam, lParam);
}

// Every row gets the state of its name, so rows that shared a name but differed become alike: if
// "A" is in the selected list, all rows named "A" are shown.
BOOL CPageAnaPropertySelect::OnApply()
{
    const auto* selected = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_SELECTED));
    if (m_pData && selected) {
        const QStringList names = ListEntries(selected);
        const std::set<QString> shown(names.begin(), names.end());
        for (CAnaGraphRow& row : m_pData->ppRows)
            row.nShownFile = shown.count(Q(row.name)) ? 1 : 0;
    }
    return CAnaOutputPage::OnApply();
}

// --- response range ------------------------------------------------------------------

namespace {
constexpr int IDC_R_NO_MIN = 101, IDC_R_MIN = 102, IDC_R_NO_MAX = 103, IDC_R_MAX = 1061;
constexpr int IDC_R_MIN_EDIT = 1010, IDC_R_MAX_EDIT = 1160, IDC_R_AND = 1062, IDC_R_OR = 1063;
// Stored in place of a limit that is not set. The comparisons in OnInitDialog are strict, so
// exactly these values read back as "no limit".
constexpr double kNoLower = -2147483648.0;
constexpr double kNoUpper = 2147483647.0;
} // namespace

CPageAnaPropertyRange::CPageAnaPropertyRange() : CAnaOutputPage(IDD) {}

// The base class has to create the widgets before they can be replaced.
void CPageAnaPropertyRange::BuildControls(QDialog* pDialog)
{
    CAnaOutputPage::BuildControls(pDialog);
    MakeMarkedControls(this, m_nIDTemplate, pDialog);
}

// A limit counts as set only when the filter is on and the value lies inside the sentinels. With
// the filter on, a lower limit of 0.5 and no upper one, the edits show "0.500" and "0.000" and
// only the lower is enabled.
BOOL CPageAnaPropertyRange::OnInitDialog()
{
    if (m_pData) {
        m_bLower = m_pData->bResponseFilter && m_pData->dResponseLower > kNoLower;
        m_bUpper = m_pData->bResponseFilter && m_pData->dResponseUpper < kNoUpper;
        m_dLower = m_bLower ? m_pData->dResponseLower : 0.0;
        m_dUpper = m_bUpper ? m_pData->dResponseUpper : 0.0;
        m_strLower = QString::asprintf("%.3f", m_dLower);
        m_strUpper = QString::asprintf("%.3f", m_dUpper);
        m_bOr = m_pData->bFilterOr ? 1 : 0;
    }
    CAnaOutputPage::OnInitDialog();
    UpdateEdits();
    SetModified(FALSE);
    return TRUE;
}

// In the first two groups, index 0 means no limit and 1 means the edit's value applies, so the
// index doubles as a flag. In the third, 0 is "and" and 1 is "or". A group with nothing checked
// falls back to 0.
void CPageAnaPropertyRange::DoDataExchange(CDataExchange* pDX)
{
    DDX_RadioGroup(pDX, {IDC_R_NO_MIN, IDC_R_MIN}, m_bLower);
    DDX_RadioGroup(pDX, {IDC_R_NO_MAX, IDC_R_MAX}, m_bUpper);
    DDX_RadioGroup(pDX, {IDC_R_AND, IDC_R_OR}, m_bOr);
    if (m_bLower < 0)
        m_bLower = 0;
    if (m_bUpper < 0)
        m_bUpper = 0;
    if (m_bOr < 0)
        m_bOr = 0;
    DDX_Text(pDX, IDC_R_MIN_EDIT, m_strLower);
    DDX_Text(pDX, IDC_R_MAX_EDIT, m_strUpper);
    // The parsing below is only for saving; on the way to the controls the texts are already
    // formatted.
    if (!pDX->m_bSaveAndValidate)
        return;
    // An empty edit counts as 0.00; a text that is no number keeps the page.
    const std::pair<int, QString*> edits[] = {{IDC_R_MIN_EDIT, &m_strLower}, {IDC_R_MAX_EDIT, &m_strUpper}};
    for (const auto& [id, text] : edits) {
        if (text->trimmed().isEmpty())
            *text = QString::asprintf("%.2f", 0.0);
        bool ok = false;
        const double v = text->trimmed().toDouble(&ok);
        if (!ok) {
            // Names the edit concerned before Fail ends the exchange.
            pDX->PrepareCtrl(id);
            AfxMessageBox(QStringLiteral("Please enter a number."), MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
            return;
        }
        (id == IDC_R_MIN_EDIT ? m_dLower : m_dUpper) = v;
    }
}

BOOL CPageAnaPropertyRange::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = int(LOWORD(wParam));
    const UINT code = HIWORD(wParam);
    if (lParam && code == BN_CLICKED && (id == IDC_R_NO_MIN || id == IDC_R_MIN || id == IDC_R_NO_MAX || id == IDC_R_MAX)) {
        // The flags are set at once, not at the next exchange, because UpdateEdits reads them to
        // enable the edits.
        if (id == IDC_R_NO_MIN || id == IDC_R_MIN)
            m_bLower = id == IDC_R_MIN;
        else
            m_bUpper = id == IDC_R_MAX;
        UpdateEdits();
    } else if (lParam && code == EN_CHANGE && (id == IDC_R_MIN_EDIT || id == IDC_R_MAX_EDIT)) {
        auto* e = qobject_cast<QLineEdit*>(GetDlgItemWidget(id));
        // An edit emptied by the user gets "0.0" with the text selected, so the next key typed
        // replaces it. That text is not empty, so the change does not trigger this again.
        if (e && e->text().isEmpty()) {
            e->setText(QStringLiteral("0.0"));
            e->selectAll();
        }
    }
    return CAnaOutputPage::OnCommand(wParam, lParam);
}

void CPageAnaPropertyRange::UpdateEdits()
{
    if (QWidget* w = GetDlgItemWidget(IDC_R_MIN_EDIT))
        w->setEnabled(m_bLower);
    if (QWidget* w = GetDlgItemWidget(IDC_R_MAX_EDIT))
        w->setEnabled(m_bUpper);
}

// With only an upper limit of 2.5, the output gets the lower sentinel, 2.5 and an active filter.
// With both limits off, the filter is off and both sentinels are stored, which OnInitDialog reads
// back as the same state.
BOOL CPageAnaPropertyRange::OnApply()
{
    if (m_pData) {
        m_pData->dResponseLower = m_bLower ? m_dLower : kNoLower;
        m_pData->dResponseUpper = m_bUpper ? m_dUpper : kNoUpper;
        m_pData->bResponseFilter = m_bLower || m_bUpper;
        m_pData->bFilterOr = m_bOr != 0;
    }
    return CAnaOutputPage::OnApply();
}

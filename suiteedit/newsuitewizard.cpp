/*
 * Runs the two wizard pages that collect computers and scripts and turns them into a new, unsaved
 * user-group suite. The computers page gathers names with weights, checking typed names against
 * the server, and Next is refused while its list is empty. The scripts page lists scripts through
 * a saved query and copies the picked ones to its own ordered list. On Finish it reaches back to
 * page 0 for the computers, so the computers page must be added to the sheet first. It then opens
 * the document and fills one group with both lists in row order. Button states come from a poll on
 * each page.
 */
#include "suiteedit/newsuitewizard.h"

#include "app/controls/customspin.h"
#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"
#include "suite/groupresource.h"
#include "suite/itemrecords.h"
#include "suite/suiteenvironment.h"
#include "suite/suiteitemkind.h"
#include "suite/suiteservices.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suiteedit/dlgpoller.h"
#include "suiteedit/newsuite.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"
#include "suiteedit/vexquery.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace
{
constexpr UINT IDS_BLANK = 466;
constexpr UINT IDS_NOT_PLAYBACK = 655;
constexpr UINT IDS_COMPUTER = 4140;
constexpr UINT IDS_WEIGHT = 5075;
constexpr UINT IDS_SCRIPT = 620;
constexpr UINT IDS_NO_COMPUTER = 5030;
constexpr UINT IDS_NO_SCRIPT = 5031;
constexpr UINT IDS_ONCE = 5032;
constexpr UINT IDS_UNADDED_TEXT = 5044;
constexpr UINT IDS_INSERT_COMPUTER = 5060;
constexpr UINT IDS_MULTIPLE = 5098;
constexpr UINT IDS_GROUP_NAME = 864;
// Upper weight limit shared by the dialog validation and the spin range; the lower one is 1 in
// both places.
constexpr int kMaxWeight = 10000;
// Tested against a computer's UsageFlags: flags of 7 contain it (7 & 4 = 4), flags of 3 do not (3
// & 4 = 0).
constexpr int kPlaybackBit = 4;
const QString kGeneral = QStringLiteral("General");
// Profile key under kGeneral for the query name. It is read when the scripts page opens and
// written back when Finish succeeds.
const QString kLastWizardQuery = QStringLiteral("Last VU Wizard Query");
// Used when no query name is stored yet, and also handed to the saved-query lookups as their
// default.
const QString kDefaultWizardQuery = QStringLiteral("All VU - (Name, Description, Owner)");

// One text serves as the initial name, the first available row and the value other names are
// compared with, so all of them must take it from here.
QString LocalComputerText() { return SuiteString(suitestr::LocalComputer); }

// An empty string counts as blank because the loop finds nothing to reject; so does one of spaces,
// tabs and newlines. Any other character makes the name real.
bool IsBlank(const QString& s)
{
    for (QChar c : s)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            return false;
    return true;
}

// A report-style list in place of the template's placeholder.
QTreeWidget* MakeListView(CDialog* page, int id, bool multiple, int columns)
{
    QWidget* placeholder = page->GetDlgItemWidget(id);
    auto* list = new QTreeWidget(page->GetWidget());
    list->setRootIsDecorated(false);
    list->setColumnCount(columns);
    list->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // The geometry has to be read before the placeholder is deleted, and the deletion comes before
    // AddControl so that the id is free for the new list.
    if (placeholder) {
        list->setGeometry(placeholder->geometry());
        delete placeholder;
    }
    page->AddControl(id, list);
    list->show();
    return list;
}

// A missing control is skipped, so callers need not check that the template has it.
void Enable(CDialog* page, int id, bool on)
{
    if (QWidget* w = page->GetDlgItemWidget(id))
        w->setEnabled(on);
}

// Returns the lowest selected row, or -1 when nothing is selected. Qt does not promise
// selectedItems() in row order, so every entry is compared instead of taking the first.
int FirstSelectedRow(QTreeWidget* list)
{
    int best = -1;
    for (QTreeWidgetItem* i : list->selectedItems()) {
        const int row = list->indexOfTopLevelItem(i);
        if (best < 0 || row < best)
            best = row;
    }
    return best;
}

// Deletes the first selected row and selects its successor, so that repeated removals work without
// clicking again.
void RemoveSelected(QTreeWidget* list)
{
    const int row = FirstSelectedRow(list);
    if (row < 0)
        return;
    delete list->takeTopLevelItem(row);
    const int count = list->topLevelItemCount();
    if (count > 0) {
        // The row that moved up into the gap is chosen, or the new last row if the end was
        // removed. With three rows, removing row 2 leaves count 2, and min(2, 1) picks row 1.
        QTreeWidgetItem* next = list->topLevelItem(std::min(row, count - 1));
        list->setCurrentItem(next);
        next->setSelected(true);
    }
    list->setFocus();
}

// Moves the first selected row one place (-1 up, +1 down), keeping it selected.
void MoveSelected(QTreeWidget* list, int delta)
{
    const int row = FirstSelectedRow(list);
    // With no selection row is -1, and a step of +1 would give 0, a valid target; that is why row
    // is tested as well as to.
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= list->topLevelItemCount())
        return;
    list->setUpdatesEnabled(false);
    // Taking the item out hands it over without deleting it. The same object goes back in, keeping
    // its columns, but its selection must be set again.
    QTreeWidgetItem* item = list->takeTopLevelItem(row);
    list->insertTopLevelItem(to, item);
    list->clearSelection();
    list->setCurrentItem(item);
    item->setSelected(true);
    list->setUpdatesEnabled(true);
}

vex::IVexServerPtr Server() { return CNewSuitePaths::Server(); }
void ShowComError(const vex::_com_error& e) { CNewSuitePaths::ShowComError(e); }
} // namespace

// --- the sheet --------------------------------------------------------------

CSheetNewSched::CSheetNewSched(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(AfxLoadString(nIDCaption), pParentWnd, iSelectPage)
{
}

// Remembers the page before passing it on, because DestroyWindow walks this list. A page added
// through the base class directly would be missed there.
void CSheetNewSched::AddPage(CPropertyPage* pPage)
{
    m_ownPages.append(pPage);
    CPropertySheet::AddPage(pPage);
}

// Destroys the page windows before the sheet's own window. A page the user never reached may have
// no window yet, hence the IsCreated test.
BOOL CSheetNewSched::DestroyWindow()
{
    for (CPropertyPage* page : m_ownPages)
        if (page->IsCreated())
            page->DestroyWindow();
    return CPropertySheet::DestroyWindow();
}

// --- the computers page -----------------------------------------------------

BEGIN_MESSAGE_MAP(CPageNewComputer, CPropertyPage)
ON_BN_CLICKED(IDC_ADD, OnAdd)
ON_BN_CLICKED(IDC_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_UP, OnMoveUp)
ON_BN_CLICKED(IDC_DOWN, OnMoveDown)
END_MESSAGE_MAP()

CPageNewComputer::CPageNewComputer() : CPropertyPage(IDD), m_strName(LocalComputerText()) {}

// Each check follows the transfer of its own field, since DDV reports on the control last
// exchanged. When a check fails, UpdateData(TRUE) returns false and OnAdd stops before touching
// the lists.
void CPageNewComputer::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, 40);
    DDX_Text(pDX, IDC_WEIGHT, m_nWeight);
    DDV_MinMaxInt(pDX, m_nWeight, 1, kMaxWeight);
}

BOOL CPageNewComputer::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Stops typing at the same 40 characters that DoDataExchange accepts, so the two limits have
    // to change together.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_NAME)))
        edit->setMaxLength(40);
    // The spin steps the weight in its edit.
    if (QWidget* place = GetDlgItemWidget(IDC_SPIN)) {
        auto* spin = new CCustomSpin(GetWidget());
        spin->setGeometry(place->geometry());
        delete place;
        spin->SetBuddy(qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_WEIGHT)));
        spin->SetRange(1, kMaxWeight);
        AddControl(IDC_SPIN, spin);
        spin->show();
    }
    m_pAvailable = MakeListView(this, IDC_AVAILABLE, true, 1);
    m_pAvailable->setHeaderLabels({AfxLoadString(IDS_COMPUTER)});
    m_pAvailable->header()->resizeSection(0, m_pAvailable->viewport()->width() / 2);
    m_pChosen = MakeListView(this, IDC_CHOSEN, false, 2);
    m_pChosen->setHeaderLabels({AfxLoadString(IDS_COMPUTER), AfxLoadString(IDS_WEIGHT)});
    const int w = m_pChosen->viewport()->width();
    m_pChosen->header()->resizeSection(0, w / 3);
    m_pChosen->header()->resizeSection(1, w - (2 * w) / 3);
    m_pChosen->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    QObject::connect(m_pAvailable, &QTreeWidget::itemSelectionChanged, m_pAvailable,
                     [this] { OnAvailableSelectionChanged(); });
    QObject::connect(m_pAvailable, &QTreeWidget::itemDoubleClicked, m_pAvailable, [this](QTreeWidgetItem*, int column) {
        if (column == 0)
            OnAdd();
    });
    QObject::connect(m_pChosen, &QTreeWidget::itemDoubleClicked, m_pChosen, [this] { OnRemove(); });
    // Needs both lists' columns and handlers in place, and starts with playback computers only.
    FillAvailable(true);
    // UpdateButtons runs from the poller, so the add, remove and move handlers change the lists
    // without refreshing the buttons themselves.
    m_pPoller = CDlgPoller::Start(this, [this] { UpdateButtons(); });
    return TRUE;
}

// Rebuilds the available list. The local computer goes in before the server is asked, so it is
// offered even when the connection fails. Clearing deletes the old rows, so no pointer to one may
// be kept across this call.
void CPageNewComputer::FillAvailable(bool onlyPlayback)
{
    m_pAvailable->clear();
    new QTreeWidgetItem(m_pAvailable, {LocalComputerText()});
    try {
        const auto server = Server();
        // Thrown inside the try so that a missing connection is shown by the same handler as any
        // other server error.
        if (!server)
            vex::ThrowError(vex::err::NotLoggedIn);
        const auto computers = server->AllAssets(QString::fromLatin1(vex::type::Computer));
        // The collection counts from 1, so Count() itself is a valid index.
        for (long i = 1; i <= computers->Count(); ++i) {
            const auto c = computers->Item(i);
            const QString name = c->Name();
            // The local computer already has the first row; a server entry of that name in any
            // case would list it twice.
            if (name.compare(LocalComputerText(), Qt::CaseInsensitive) == 0)
                continue;
            if (onlyPlayback && !(c->Property(QStringLiteral("UsageFlags")).toInt() & kPlaybackBit))
                continue;
            new QTreeWidgetItem(m_pAvailable, {name});
        }
    } catch (const vex::_com_error& e) {
        ShowComError(e);
    }
}

// Sets the buttons from the name field and the chosen list. Up needs a row above the selection and
// Down one below: with three rows and row 0 selected, only Down is enabled.
void CPageNewComputer::UpdateButtons()
{
    if (!m_pChosen)
        return;
    const QString name = GetDlgItemText(IDC_NAME);
    const int rows = m_pChosen->topLevelItemCount();
    const int sel = FirstSelectedRow(m_pChosen);
    Enable(this, IDC_ADD, !name.isEmpty());
    Enable(this, IDC_REMOVE, rows > 0 && sel >= 0);
    Enable(this, IDC_UP, sel > 0);
    Enable(this, IDC_DOWN, sel >= 0 && sel < rows - 1);
    // Next is available with a chosen row or with typed text alone, because OnWizardNext offers to
    // add that text. The button belongs to the sheet, so while this page is hidden its empty state
    // does not disable it.
    if (CPropertySheet* sheet = GetSheet())
        if (QWidget* next = sheet->GetDlgItemWidget(ID_WIZNEXT))
            next->setEnabled(!(name.isEmpty() && rows == 0) || !GetWidget()->isVisible());
}

// Copies a single selection into the name field and shows a fixed text for several. An empty
// selection leaves the field alone, so a typed name survives when rows are deselected.
void CPageNewComputer::OnAvailableSelectionChanged()
{
    const auto selected = m_pAvailable->selectedItems();
    if (selected.size() == 1)
        SetDlgItemText(IDC_NAME, selected.front()->text(0));
    else if (selected.size() > 1)
        SetDlgItemText(IDC_NAME, AfxLoadString(IDS_MULTIPLE));
}

// Compares without case, so "LAB1" is refused once "lab1" is in the list.
bool CPageNewComputer::IsChosen(const QString& name) const
{
    for (int i = 0; i < m_pChosen->topLevelItemCount(); ++i)
        if (m_pChosen->topLevelItem(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Appends the name with the weight last read by UpdateData, so the caller must have run that
// first. In a multiple add all rows get the same weight.
void CPageNewComputer::AddName(const QString& name)
{
    for (int i = 0; i < m_pChosen->topLevelItemCount(); ++i)
        if (IsBlank(m_pChosen->topLevelItem(i)->text(0))) {
            // One blank row at most gives way to the new entry. The loop ends here because the
            // deletion shifts the rows after it.
            delete m_pChosen->takeTopLevelItem(i);
            break;
        }
    auto* row = new QTreeWidgetItem(m_pChosen, {name, QString::number(m_nWeight)});
    row->setTextAlignment(1, Qt::AlignCenter);
}

// Adds either all selected rows or the text of the name field. With one row selected the field
// still decides, since the selection only filled it in.
void CPageNewComputer::OnAdd()
{
    if (!UpdateData(TRUE))
        return;
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_NAME));
    // A copy taken in row order before anything is deselected, because the loop below changes the
    // live selection while it runs.
    const QList<QTreeWidgetItem*> selected = [&] {
        QList<QTreeWidgetItem*> rows;
        for (int i = 0; i < m_pAvailable->topLevelItemCount(); ++i)
            if (m_pAvailable->topLevelItem(i)->isSelected())
                rows << m_pAvailable->topLevelItem(i);
        return rows;
    }();
    if (selected.size() > 1) {
        for (QTreeWidgetItem* row : selected) {
            // Each deselection fires OnAvailableSelectionChanged, which writes to the name field
            // again: with three rows selected, the field shows the last row's name after the
            // second one. The field is therefore cleared at the end, and names come from the rows.
            row->setSelected(false);
            const QString name = row->text(0);
            if (IsBlank(name))
                continue;
            if (IsChosen(name))
                AfxMessageBox(IDS_ONCE);
            else
                AddName(name);
        }
    } else {
        if (selected.size() == 1)
            selected.front()->setSelected(false);
        const QString name = m_strName;
        if (IsBlank(name)) {
            AfxMessageBox(IDS_BLANK);
        } else if (IsChosen(name)) {
            AfxMessageBox(IDS_ONCE);
            if (edit)
                edit->selectAll();
        } else {
            bool allowed = true;
            CZandorApp* app = AfxGetZandorApp();
            // The server check applies to a name entered with no list row selected, when
            // GetComputerRight() holds and the name is not the local computer.
            if (selected.isEmpty() && app && app->GetComputerRight() &&
                name.compare(LocalComputerText(), Qt::CaseInsensitive) != 0)
                allowed = CheckPlaybackComputer(name);
            if (allowed)
                AddName(name);
        }
        if (edit)
            edit->setFocus();
    }
    // Both the member and the control are emptied; leftover text would make OnWizardNext ask about
    // an unadded name.
    m_strName.clear();
    SetDlgItemText(IDC_NAME, QString());
}

// Decides whether a typed computer may be added. A known one needs the playback bit; an unknown
// one is offered for registration in the asset editor. A server error is shown and counts as a
// refusal.
bool CPageNewComputer::CheckPlaybackComputer(const QString& name)
{
    try {
        const auto server = Server();
        if (!server)
            vex::ThrowError(vex::err::NotLoggedIn);
        const auto computers = server->AllAssets(QString::fromLatin1(vex::type::Computer));
        vex::IVexAssetPtr match;
        for (long i = 1; i <= computers->Count(); ++i)
            if (computers->Item(i)->Name().compare(name, Qt::CaseInsensitive) == 0) {
                match = computers->Item(i);
                break;
            }
        if (match) {
            for (long i = 1; i <= computers->Count(); ++i) {
                match = computers->Item(i);
                if (match->Name() == name)
                    break;
            }
            if (match->Property(QStringLiteral("UsageFlags")).toInt() & kPlaybackBit)
                return true;
            AfxMessageBox(IDS_NOT_PLAYBACK);
            return false;
        }
        // A name the project does not know: register it as a computer.
        const auto computer = server->NewAsset(QString::fromLatin1(vex::type::Computer));
        // 7 includes the playback bit (7 & 4 = 4), so the new computer starts out usable for
        // playback.
        computer->SetProperty(QStringLiteral("UsageFlags"), 7);
        computer->SetProperty(QStringLiteral("Name"), name);
        if (CVexAssetEditor::EditComputer(GetWidget(), AfxLoadString(IDS_INSERT_COMPUTER), computer) != 1) {
            // Any editor result but 1 drops the registration. A key means the asset has an
            // identity on the server and must be deleted there; without one there is nothing to
            // delete by.
            if (!computer->Key().isEmpty())
                server->DeleteAsset(computer->Key());
            return false;
        }
        // Refilled without the playback filter, so the new computer is found whatever flags were
        // set in the editor. This deletes the rows, which OnAdd can bear because it calls here
        // only with an empty selection.
        FillAvailable(false);
        // The exact typed name must now be listed. If it was changed in the editor, no row matches
        // and the add is refused.
        for (int i = 0; i < m_pAvailable->topLevelItemCount(); ++i)
            if (m_pAvailable->topLevelItem(i)->text(0) == name)
                return true;
        AfxMessageBox(IDS_NOT_PLAYBACK);
        return false;
    } catch (const vex::_com_error& e) {
        ShowComError(e);
        return false;
    }
}

void CPageNewComputer::OnRemove() { RemoveSelected(m_pChosen); }
void CPageNewComputer::OnMoveUp() { MoveSelected(m_pChosen, -1); }
void CPageNewComputer::OnMoveDown() { MoveSelected(m_pChosen, 1); }

// As the first page it offers Next without Back.
BOOL CPageNewComputer::OnSetActive()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

// Returning -1 keeps the wizard on this page and 0 lets it go on. The name field starts with the
// local computer's text, so pressing Next at once brings up the question about unadded text.
// Cancel stays here, Yes adds it first, and No goes on with the rows already chosen.
LRESULT CPageNewComputer::OnWizardNext()
{
    if (!GetDlgItemText(IDC_NAME).isEmpty()) {
        const int answer = AfxMessageBox(IDS_UNADDED_TEXT, MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return -1;
        if (answer == IDYES)
            OnAdd();
    }
    // Checked after the possible OnAdd, so that a name just added counts.
    if (m_pChosen->topLevelItemCount() == 0) {
        AfxMessageBox(IDS_NO_COMPUTER);
        if (QWidget* edit = GetDlgItemWidget(IDC_NAME))
            edit->setFocus();
        return -1;
    }
    return 0;
}

// --- the scripts page -------------------------------------------------------

BEGIN_MESSAGE_MAP(CPageNewScript, CPropertyPage)
ON_BN_CLICKED(IDC_ADD, OnAdd)
ON_BN_CLICKED(IDC_SELECT_ALL, OnSelectAll)
ON_BN_CLICKED(IDC_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_UP, OnMoveUp)
ON_BN_CLICKED(IDC_DOWN, OnMoveDown)
ON_BN_CLICKED(IDC_NEW, OnNewQuery)
ON_CBN_SELCHANGE(IDC_QUERY, OnSelChangeQuery)
END_MESSAGE_MAP()

CPageNewScript::CPageNewScript() : CPropertyPage(IDD) {}

// The page owns the query object it creates in OnInitDialog.
CPageNewScript::~CPageNewScript() { delete m_pQuery; }

BOOL CPageNewScript::OnInitDialog()
{
    CWaitCursor wait;
    CPropertyPage::OnInitDialog();
    m_pCombo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_QUERY));
    // The query list in place of its placeholder.
    m_pQuery = new CVexQuery;
    QWidget* list = m_pQuery->Create(GetWidget());
    if (QWidget* place = GetDlgItemWidget(IDC_LIST)) {
        list->setGeometry(place->geometry());
        delete place;
    }
    AddControl(IDC_LIST, list);
    list->show();
    // Installed before m_pChosen exists; UpdateButtons returns early until that list is made, so
    // an early event does no harm to the buttons.
    m_pQuery->SetEventHandler([this](int event, int) {
        if (event == CVexQuery::EventSelChange)
            UpdateButtons();
        else if (event == CVexQuery::EventActivate)
            OnAdd();
        return true;
    });
    m_pChosen = MakeListView(this, IDC_CHOSEN, false, 1);
    m_pChosen->setHeaderHidden(true);
    QObject::connect(m_pChosen, &QTreeWidget::itemDoubleClicked, m_pChosen, [this] { OnRemove(); });
    try {
        m_spProject = Server();
        if (!m_spProject)
            vex::ThrowError(vex::err::NotLoggedIn);
        m_strQueryName = AfxGetApp()->GetProfileString(kGeneral, kLastWizardQuery, kDefaultWizardQuery);
        m_queryNames = SavedQueryNames(m_spProject, QString::fromLatin1(vex::type::Script), kDefaultWizardQuery);
        if (m_pCombo) {
            // Filling the combo must not raise a selection change: OnSelChangeQuery would
            // overwrite m_strQueryName before the remembered name is looked up.
            m_pCombo->blockSignals(true);
            // Each entry carries its index in m_queryNames, which OnSelChangeQuery reads back, so
            // the lookup does not depend on the combo's row order.
            for (int i = 0; i < m_queryNames.size(); ++i)
                m_pCombo->addItem(m_queryNames[i], i);
            // The remembered name is sought exactly, then without case, and failing both the first
            // query is taken.
            int at = m_queryNames.indexOf(m_strQueryName);
            if (at < 0)
                for (int i = 0; i < m_queryNames.size() && at < 0; ++i)
                    if (m_queryNames[i].compare(m_strQueryName, Qt::CaseInsensitive) == 0)
                        at = i;
            m_pCombo->setCurrentIndex(at >= 0 ? at : 0);
            m_pCombo->blockSignals(false);
        }
        if (m_pCombo && m_pCombo->count() > 0) {
            // Read back from the combo because the fallback may have picked another query than the
            // remembered one.
            m_strQueryName = m_pCombo->currentText();
            m_spCurrentQuery = SavedQueryNamed(m_spProject, m_strQueryName, kDefaultWizardQuery);
            m_pQuery->SetProject(m_spProject);
            m_pQuery->Method2(QString());
            m_pQuery->Method18(0);
            m_pQuery->SetAssetType(QString::fromLatin1(vex::type::Script), 2);
            m_pQuery->SetQuery(m_spCurrentQuery);
            m_pQuery->Method23(1);
            m_pQuery->SetSelectionMode(2);
            // Refresh comes last, once project, asset type and query are set, so the list is
            // filled from the complete setup.
            m_pQuery->Refresh();
        }
    } catch (const vex::_com_error&) {
        // The lists stay as far as they were filled.
    }
    m_pPoller = CDlgPoller::Start(this, [this] { UpdateButtons(); });
    Enable(this, IDC_ADD, false);
    return TRUE;
}

// Finish follows the number of chosen scripts here, so it turns on with the first script and off
// again when the last is removed.
void CPageNewScript::UpdateButtons()
{
    if (!m_pChosen)
        return;
    const int rows = m_pChosen->topLevelItemCount();
    const int sel = FirstSelectedRow(m_pChosen);
    Enable(this, IDC_REMOVE, rows > 0 && sel >= 0);
    Enable(this, IDC_UP, sel > 0);
    Enable(this, IDC_DOWN, sel >= 0 && sel < rows - 1);
    Enable(this, IDC_ADD, m_pQuery && m_pQuery->GetSelectedCount() > 0);
    if (CPropertySheet* sheet = GetSheet())
        if (QWidget* finish = sheet->GetDlgItemWidget(ID_WIZFINISH))
            finish->setEnabled(rows > 0);
}

// If the lookup throws, m_spCurrentQuery and the list keep the previous query, and the refresh
// still runs on it.
void CPageNewScript::UseQuery()
{
    try {
        m_spCurrentQuery = SavedQueryNamed(m_spProject, m_strQueryName, kDefaultWizardQuery);
        m_pQuery->SetQuery(m_spCurrentQuery);
    } catch (const vex::_com_error&) {
    }
    m_pQuery->Refresh();
}

void CPageNewScript::OnSelChangeQuery()
{
    if (!m_pCombo || m_pCombo->currentIndex() < 0)
        return;
    m_strQueryName = m_queryNames.value(m_pCombo->currentData().toInt());
    UseQuery();
}

void CPageNewScript::OnNewQuery()
{
    AddNewSavedQuery(GetWidget(), m_spProject, QString::fromLatin1(vex::type::Script), m_queryNames, m_pCombo);
}

void CPageNewScript::OnSelectAll()
{
    if (QListWidget* list = m_pQuery->GetList())
        list->selectAll();
    // Enables Add at once instead of waiting for the next poll.
    Enable(this, IDC_ADD, m_pQuery->GetSelectedCount() > 0);
}

// Moves the selected scripts into the chosen list by name. Unlike the computers page it does not
// look for duplicates, so a script can be added several times.
void CPageNewScript::OnAdd()
{
    if (!UpdateData(TRUE) || m_pQuery->GetSelectedCount() <= 0)
        return;
    // The indexes are collected first because the next loop clears the selection that
    // GetNextSelectedItem walks. With items 2, 5 and 7 selected, deselecting during the walk would
    // alter what it steps through.
    QList<long> picked;
    for (long i = m_pQuery->GetFirstSelectedItem(); i >= 0; i = m_pQuery->GetNextSelectedItem(i))
        picked << i;
    for (long i : picked) {
        m_pQuery->SetItemSelected(i, false);
        const QString name = m_pQuery->GetItemName(i);
        if (!IsBlank(name))
            new QTreeWidgetItem(m_pChosen, {name});
    }
    Enable(this, IDC_ADD, false);
}

void CPageNewScript::OnRemove() { RemoveSelected(m_pChosen); }
void CPageNewScript::OnMoveUp() { MoveSelected(m_pChosen, -1); }
void CPageNewScript::OnMoveDown() { MoveSelected(m_pChosen, 1); }

BOOL CPageNewScript::OnSetActive()
{
    // Finish shows from the start, but takes a script first.
    const bool chosen = m_pChosen && m_pChosen->topLevelItemCount() > 0;
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | (chosen ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
    return CPropertyPage::OnSetActive();
}

// Builds the suite from both pages; FALSE keeps the wizard open. All checks on the input come
// before the document is opened, so a refusal leaves no empty suite behind.
BOOL CPageNewScript::OnWizardFinish()
{
    if (m_pChosen->topLevelItemCount() == 0) {
        AfxMessageBox(IDS_NO_SCRIPT);
        return FALSE;
    }
    // Page 0 has to be the computers page, and its list exists only after its OnInitDialog has
    // run.
    auto* computers = GetSheet() ? dynamic_cast<CPageNewComputer*>(GetSheet()->GetPage(0)) : nullptr;
    if (!computers || !computers->Chosen())
        return FALSE;
    CSchedDoc* doc = CNewSuitePaths::OpenNewSuiteDocument(CSuite::ModeUserGroups, true);
    if (!doc)
        return FALSE;
    CSuite& suite = doc->GetSuite();
    CItemTree& tree = suite.Tree();
    const QString name = AfxFormatString(IDS_GROUP_NAME, {1});
    auto record = std::make_unique<GroupItemData>();
    record->kind = KindUserGroup;
    record->name = name;
    record->fixedUsers = 1;
    record->percentage = -1;
    record->tailWord = 0;
    // The group gets its computers from the wizard just below, so the suite is set not to prompt
    // for them.
    suite.runOptions.promptForComputers = 0;
    QTreeWidget* chosen = computers->Chosen();
    for (int i = 0; i < chosen->topLevelItemCount(); ++i) {
        CGroupResource resource;
        // The row's second column is the weight as text. The suite is given the name the resource
        // reports after Resolve, not the row's own text, so group and suite agree.
        resource.Resolve(chosen->topLevelItem(i)->text(0), chosen->topLevelItem(i)->text(1).toInt());
        record->resources.Add(resource);
        suite.AddComputer(resource.GetName());
    }
    GroupItemData* group = record.get();
    const TreeItem groupItem = InsertSuiteTreeItem(tree, suite.GroupRoot(), name, KindUserGroup);
    // Gives the record to the tree; record is null afterwards, so its resources must be complete
    // by now.
    tree.SetItemData(groupItem, std::move(record));
    ISuiteDatastore& ds = CSuiteEnvironment::Datastore();
    for (int i = 0; i < m_pChosen->topLevelItemCount(); ++i) {
        const QString script = m_pChosen->topLevelItem(i)->text(0);
        // A failed type lookup leaves the type name empty, and a failed or empty display name
        // falls back to the script's own name. For a script "Login" with neither, both name and
        // location become "Login".
        const auto type = ds.ScriptTypeOfScript(script);
        const QString typeName = type.ok() ? type.value : QString();
        const auto display = ds.ScriptDisplayName(script, typeName);
        const QString shown = display.ok() && !display.value.isEmpty() ? display.value : script;
        const int kind = CSuiteServices::Instance().GetScriptTypeManager().CodeForType(typeName);
        auto s = std::make_unique<ScriptItemData>();
        s->name = shown;
        // Keeps the script's own name even when a different display name is shown in the tree.
        s->location = script;
        s->source = typeName;
        const TreeItem item = InsertSuiteTreeItem(tree, groupItem, shown, kind);
        tree.SetItemData(item, std::move(s));
    }
    Q_UNUSED(group);
    // Runs after the tree is filled, since it expands the group item and marks the suite modified
    // and unnamed.
    CNewSuitePaths::FinishUnsavedSuite(doc, {groupItem});
    UpdateData(TRUE);
    // Stored only once the suite is built, so leaving the wizard early keeps the query remembered
    // before.
    AfxGetApp()->WriteProfileString(kGeneral, kLastWizardQuery, m_strQueryName);
    return TRUE;
}

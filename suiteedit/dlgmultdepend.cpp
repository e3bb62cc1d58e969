/*
 * Edits an item's dependencies entirely inside a list widget and hands them back as a count plus
 * one joined string. The caller fills the public members before the dialog runs; OnInitDialog
 * builds the controls and unpacks m_strDependency or m_strDependencies, whichever m_nDependencies
 * calls for. Adding, deleting and moving then touch just m_pList, whose row order is the
 * dependency order. OnOK writes the count and the string from it, so leaving by Cancel keeps the
 * caller's values. UpdateButtons, run by the poller, derives the button states from the controls
 * and m_bReadOnly, so the handlers do not set them.
 */
#include "suiteedit/dlgmultdepend.h"

#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suiteedit/dlgpoller.h"
#include "suiteedit/itemdialogs.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// String table ids: kReadOnly is text added to the window title, the others are message box
// prompts.
constexpr int kBlank = 466;
constexpr int kReadOnly = 628;
constexpr int kAlreadyDependency = 5037;
constexpr int kAddPending = 5043;

// Holds a list's redrawing off while it is rearranged.
class NoRedraw
{
  public:
    // The destructor turns updates on whatever the state was before, so do not nest two of these
    // on one widget: the inner one would end the hold early.
    explicit NoRedraw(QWidget* w) : m_w(w) { m_w->setUpdatesEnabled(false); }
    ~NoRedraw() { m_w->setUpdatesEnabled(true); }

  private:
    QWidget* m_w;
};
} // namespace

BEGIN_MESSAGE_MAP(CDlgMultDepend, CDialog)
ON_LBN_SELCHANGE(CDlgMultDepend::IDC_SUITE_EVENTS, OnSelchangeSuiteEvents)
ON_LBN_DBLCLK(CDlgMultDepend::IDC_SUITE_EVENTS, OnDblclkSuiteEvents)
ON_BN_CLICKED(CDlgMultDepend::IDC_ADD, OnAddToList)
ON_BN_CLICKED(CDlgMultDepend::IDC_DELETE, OnDelete)
ON_BN_CLICKED(CDlgMultDepend::IDC_MOVE_UP, OnMoveUp)
ON_BN_CLICKED(CDlgMultDepend::IDC_MOVE_DOWN, OnMoveDown)
ON_BN_CLICKED(CDlgMultDepend::IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgMultDepend::CDlgMultDepend(CWnd* pParent) : CDialog(0, pParent) {}

BOOL CDlgMultDepend::OnInitDialog()
{
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("Multiple Dependencies"));
    auto* grid = new QGridLayout(dlg);

    m_pSuiteEvents = new QListWidget(dlg);
    // Set before the items are added, so they land sorted; m_pList stays unsorted because its
    // order is the user's.
    m_pSuiteEvents->setSortingEnabled(true);
    auto* eventsLabel = new QLabel(QStringLiteral("Events used by the suite:"), dlg);
    grid->addWidget(eventsLabel, 0, 0);
    grid->addWidget(AddControl(IDC_SUITE_EVENTS, m_pSuiteEvents), 1, 0, 3, 1);

    m_pEventToAdd = new QLineEdit(dlg);
    m_pEventToAdd->setMaxLength(kMaxEvent);
    auto* addLabel = new QLabel(QStringLiteral("Event to add:"), dlg);
    addLabel->setBuddy(m_pEventToAdd);
    auto* add = new QPushButton(QStringLiteral("&Add to List"), dlg);
    add->setAutoDefault(false);
    grid->addWidget(addLabel, 4, 0);
    grid->addWidget(AddControl(IDC_EVENT_TO_ADD, m_pEventToAdd), 5, 0);
    grid->addWidget(AddControl(IDC_ADD, add), 5, 1);

    m_pList = new QListWidget(dlg);
    grid->addWidget(new QLabel(QStringLiteral("Dependency List"), dlg), 0, 2);
    grid->addWidget(AddControl(IDC_LIST, m_pList), 1, 2, 5, 1);
    auto* side = new QVBoxLayout;
    const auto button = [&](int id, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), dlg);
        b->setAutoDefault(false);
        side->addWidget(AddControl(id, b));
        return b;
    };
    button(IDC_MOVE_UP, "Move &Up");
    button(IDC_MOVE_DOWN, "Move &Down");
    button(IDC_DELETE, "Dele&te");
    side->addStretch(1);
    auto* ok = button(IDOK, "OK");
    ok->setDefault(true);
    button(IDCANCEL, "Cancel");
    button(IDC_HELP, "Help");
    grid->addLayout(side, 1, 3, 5, 1);

    // As in MFC, the base call runs DoDataExchange to load the fields, so the controls it names
    // must already exist.
    CDialog::OnInitDialog();
    for (const QString& e : SuiteEventList(m_pView))
        m_pSuiteEvents->addItem(e);

    m_pList->clear();
    // A count of 0 with a non-empty m_strDependency is also read as one dependency. A count of 1
    // with an empty string gives a blank row, which OnAddToList later replaces.
    if (m_nDependencies == 1 || (m_nDependencies == 0 && !m_strDependency.isEmpty())) {
        m_pList->addItem(m_strDependency);
    } else if (m_nDependencies > 1) {
        QString rest = m_strDependencies;
        const QString comma = SuiteString(suitestr::DependencySeparator);
        // The count caps the split and a missing separator ends it. With count 3 and A, B, C
        // joined, the passes add A, then B, then the remainder C. With count 2 the same string
        // gives just A and B.
        for (int i = 0; i < m_nDependencies; ++i) {
            const qsizetype at = rest.indexOf(comma);
            if (at < 0) {
                m_pList->addItem(rest);
                break;
            }
            m_pList->addItem(rest.left(at));
            rest = rest.mid(at + comma.size());
        }
    }

    // m_bReadOnly has to be set before the poller starts, because UpdateButtons reads it and would
    // otherwise enable OK again.
    m_bReadOnly = IsSuiteReadOnly(m_pView);
    if (m_bReadOnly) {
        dlg->setWindowTitle(dlg->windowTitle() + AfxLoadString(kReadOnly));
        ok->setEnabled(false);
    }
    m_pPoller = CDlgPoller::Start(this, [this] { UpdateButtons(); });
    m_pEventToAdd->setFocus();
    // FALSE tells the dialog that focus was set here, so it is not moved to the first control.
    return FALSE;
}

void CDlgMultDepend::UpdateButtons()
{
    const int count = m_pList->count();
    const int row = m_pList->currentRow();
    // A list can have a current row that is not selected, so both are checked. With 3 rows and row
    // 2 selected, Move Up is enabled (2 >= 1) and Move Down is not (2 < 2 fails).
    const bool selected = row >= 0 && row < count && m_pList->item(row)->isSelected();
    GetDlgItemWidget(IDC_ADD)->setEnabled(!m_pEventToAdd->text().isEmpty());
    GetDlgItemWidget(IDOK)->setEnabled(!m_bReadOnly && count > 0);
    GetDlgItemWidget(IDC_DELETE)->setEnabled(count > 0 && selected);
    GetDlgItemWidget(IDC_MOVE_UP)->setEnabled(count > 0 && selected && row >= 1);
    GetDlgItemWidget(IDC_MOVE_DOWN)->setEnabled(count > 0 && selected && row < count - 1);
}

void CDlgMultDepend::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_EVENT_TO_ADD, m_strEventToAdd);
    DDV_MaxChars(pDX, m_strEventToAdd, kMaxEvent);
}

void CDlgMultDepend::OnSelchangeSuiteEvents()
{
    if (QListWidgetItem* item = m_pSuiteEvents->currentItem())
        m_pEventToAdd->setText(item->text());
}

void CDlgMultDepend::OnDblclkSuiteEvents()
{
    // The field is refilled first, so the double-clicked event is the one added even if the text
    // was edited after the click that selected it.
    OnSelchangeSuiteEvents();
    OnAddToList();
}

void CDlgMultDepend::OnAddToList()
{
    const QString text = m_pEventToAdd->text();
    // UpdateButtons lets through text that is not empty but still blank; it is stopped here.
    if (IsBlankText(text)) {
        AfxMessageBox(kBlank, MB_OK | MB_ICONEXCLAMATION);
    } else if (!m_pList->findItems(text, Qt::MatchFixedString).isEmpty()) {
        // MatchFixedString compares whole entries, letter case aside.
        AfxMessageBox(kAlreadyDependency, MB_OK | MB_ICONEXCLAMATION);
        m_pEventToAdd->selectAll();
    } else {
        NoRedraw hold(m_pList);
        // Drops the first blank row, such as one loaded from an empty dependency, so that it does
        // not count as an entry.
        for (int i = 0; i < m_pList->count(); ++i)
            if (IsBlankText(m_pList->item(i)->text())) {
                delete m_pList->takeItem(i);
                break;
            }
        m_pList->addItem(text);
        m_pEventToAdd->clear();
    }
    m_pEventToAdd->setFocus();
}

void CDlgMultDepend::OnDelete()
{
    const int row = m_pList->currentRow();
    if (row < 0)
        return;
    NoRedraw hold(m_pList);
    // takeItem hands ownership to the caller, hence the delete. The row that slides into the gap
    // is selected next, or the new last one: deleting row 2 of 3 selects row 1.
    delete m_pList->takeItem(row);
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(std::min(row, m_pList->count() - 1));
}

void CDlgMultDepend::MoveSelected(int by)
{
    const int row = m_pList->currentRow();
    const int to = row + by;
    // Row is tested on its own because with no current row (-1) a move by +1 would give a
    // valid-looking target of 0.
    if (row < 0 || to < 0 || to >= m_pList->count())
        return;
    NoRedraw hold(m_pList);
    QListWidgetItem* item = m_pList->takeItem(row);
    // The target index still fits after the removal: moving A down in A, B, C leaves B, C, and
    // inserting at 1 gives B, A, C.
    m_pList->insertItem(to, item);
    m_pList->setCurrentRow(to);
}

void CDlgMultDepend::OnMoveUp() { MoveSelected(-1); }
void CDlgMultDepend::OnMoveDown() { MoveSelected(1); }

void CDlgMultDepend::OnHelp() { AfxGetApp()->WinHelp(IDD); }

void CDlgMultDepend::OnOK()
{
    // Text still in the field is not in the list. Cancel returns to the dialog, No drops the text,
    // and Yes adds it before the rows are counted below.
    if (!m_pEventToAdd->text().isEmpty()) {
        const int answer = AfxMessageBox(kAddPending, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES)
            OnAddToList();
    }
    m_nDependencies = m_pList->count();
    QStringList entries;
    for (int i = 0; i < m_pList->count(); ++i)
        entries << m_pList->item(i)->text();
    // An emptied list leaves no stale events behind for the caller to show.
    m_strDependencies = entries.join(SuiteString(suitestr::DependencySeparator));
    CDialog::OnOK();
}

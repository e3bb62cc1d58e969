/*
 * Edits a private copy of a group's weighted computers and returns it only on OK. Edit copies the
 * resources in, OnInitDialog turns each into a row of m_pChosen, and OnOK rebuilds the array from
 * those rows in their order. A row shows a display name and weight, while hidden item data carries
 * the stored name and kind through unchanged. Names reach the chosen list through OnAddToList,
 * either from rows selected in m_pAvailable or from the name field, which the selection handler
 * keeps in step. Button states come from UpdateButtons, run by the poller.
 */
#include "suiteedit/dlgnewcomputer.h"

#include "app/controls/customspin.h"
#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suiteedit/dlgpoller.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/playbackcomputer.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
constexpr int kBlank = 466;
constexpr int kReadOnly = 628;
constexpr int kComputerHeader = 4140;
constexpr int kWeightHeader = 5075;
constexpr int kOnlyOnce = 5032;
constexpr int kAddPending = 5044;
constexpr int kMultipleComputers = 5098;
// Bit tested in a computer's UsageFlags to tell whether it is offered as a playback computer.
constexpr int kPlaybackFlag = 4;
// Item data roles on column 0 of the chosen list. Code that creates a chosen row must set both,
// since OnOK builds the resource from them and not from the visible name.
constexpr int kNameRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;

QString LocalComputer() { return SuiteString(suitestr::LocalComputer); }

// Without an application object the error is dropped and the caller carries on.
void ShowComError(const vex::_com_error& e)
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->DisplayComError(e);
}

// Null when there is no application object or it has no server; callers must test the result.
vex::IVexServerPtr Server()
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

QTreeWidget* MakeList(QWidget* parent, int columns)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setColumnCount(columns);
    list->setUniformRowHeights(true);
    return list;
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgNewComputer, CDialog)
ON_BN_CLICKED(CDlgNewComputer::IDC_ADD, OnAddToList)
ON_BN_CLICKED(CDlgNewComputer::IDC_REMOVE, OnRemove)
ON_BN_CLICKED(CDlgNewComputer::IDC_MOVE_UP, OnMoveUp)
ON_BN_CLICKED(CDlgNewComputer::IDC_MOVE_DOWN, OnMoveDown)
ON_BN_CLICKED(CDlgNewComputer::IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgNewComputer::CDlgNewComputer(CWnd* pParent) : CDialog(0, pParent) {}

bool CDlgNewComputer::Edit(QWidget* owner, CGroupResourceArray& resources, bool readOnly)
{
    CDlgNewComputer dlg(owner ? CWnd::FromWidget(owner) : nullptr);
    // Working on a copy means that a cancelled dialog leaves the caller's array as it was.
    dlg.m_resources.Copy(resources);
    dlg.m_bReadOnly = readOnly;
    if (dlg.DoModal() != IDOK)
        return false;
    resources.Copy(dlg.m_resources);
    return true;
}

BOOL CDlgNewComputer::OnInitDialog()
{
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("Multiple Computers"));
    auto* outer = new QVBoxLayout(dlg);
    auto* box = new QGroupBox(QStringLiteral("Computers"), dlg);
    auto* grid = new QGridLayout(box);
    m_pName = new QLineEdit(box);
    m_pName->setMaxLength(kMaxName);
    auto* nameLabel = new QLabel(QStringLiteral("&Name or IP Address:"), box);
    nameLabel->setBuddy(m_pName);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(AddControl(IDC_NAME, m_pName), 1, 0);
    m_pAvailable = MakeList(box, 1);
    m_pAvailable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pAvailable->setHeaderLabels({AfxLoadString(kComputerHeader)});
    auto* availableLabel = new QLabel(QStringLiteral("&Computers in the project:"), box);
    availableLabel->setBuddy(m_pAvailable);
    grid->addWidget(availableLabel, 2, 0);
    grid->addWidget(AddControl(IDC_AVAILABLE, m_pAvailable), 3, 0, 4, 1);

    auto* weightRow = new QHBoxLayout;
    auto* weightLabel = new QLabel(QStringLiteral("&Weight:"), box);
    weightRow->addWidget(weightLabel);
    // Also fills in m_pSpin, which is used below to set the range and position.
    m_pWeight = AddNumberEdit(this, box, weightRow, IDC_WEIGHT, IDC_SPIN, &m_pSpin);
    weightLabel->setBuddy(m_pWeight);
    weightRow->addStretch(1);
    grid->addLayout(weightRow, 1, 1);
    auto* add = new QPushButton(QStringLiteral("&Add to List"), box);
    add->setAutoDefault(false);
    grid->addWidget(AddControl(IDC_ADD, add), 3, 1);

    m_pChosen = MakeList(box, 2);
    m_pChosen->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pChosen->setHeaderLabels({AfxLoadString(kComputerHeader), AfxLoadString(kWeightHeader)});
    m_pChosen->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Selected computers"), box), 0, 2);
    grid->addWidget(AddControl(IDC_CHOSEN, m_pChosen), 1, 2, 6, 1);
    auto* side = new QVBoxLayout;
    for (const auto& [id, text] : {std::pair{IDC_REMOVE, "&Remove"}, {IDC_MOVE_UP, "Move &Up"},
                                   {IDC_MOVE_DOWN, "Move &Down"}}) {
        auto* b = new QPushButton(QString::fromUtf8(text), box);
        b->setAutoDefault(false);
        side->addWidget(AddControl(id, b));
    }
    side->addStretch(1);
    grid->addLayout(side, 1, 3, 6, 1);
    outer->addWidget(box);
    auto* buttons = new QHBoxLayout;
    AddDialogButtons(this, dlg, buttons, IDC_HELP);
    outer->addLayout(buttons);
    dlg->resize(640, 320);

    // Reset before the base call, which as in MFC loads the fields from these members: an empty
    // name and a weight of 1.
    m_strName.clear();
    m_nWeight = 1;
    CDialog::OnInitDialog();
    m_pSpin->SetRange(kMinWeight, kMaxWeight);
    m_pSpin->SetPos(m_nWeight);
    // The chosen list: "Computer" a third of the width, "Weight" the rest.
    const int width = std::max(m_pChosen->viewport()->width(), 240);
    m_pChosen->setColumnWidth(0, width / 3);
    m_pChosen->setColumnWidth(1, width - (2 * width) / 3);
    m_pAvailable->setColumnWidth(0, std::max(m_pAvailable->viewport()->width(), 160) / 2);

    FillAvailable(true);
    for (int i = 0; i < m_resources.GetSize(); ++i) {
        CGroupResource* r = m_resources.ElementAt(i);
        // The visible text may differ from r->name, so the stored name and kind go into the item
        // data for OnOK to read back.
        auto* row = new QTreeWidgetItem(m_pChosen, {r->GetDisplayName(), QString::number(r->count)});
        row->setTextAlignment(1, Qt::AlignCenter);
        row->setData(0, kNameRole, r->name);
        row->setData(0, kKindRole, r->kind);
    }
    if (m_bReadOnly) {
        dlg->setWindowTitle(dlg->windowTitle() + AfxLoadString(kReadOnly));
        // UpdateButtons also tests m_bReadOnly, so polling does not enable OK again.
        GetDlgItemWidget(IDOK)->setEnabled(false);
    }
    // Connected after the first fill, so building the lists does not trigger the handlers.
    QObject::connect(m_pAvailable, &QTreeWidget::itemSelectionChanged, dlg,
                     [this] { OnAvailableSelectionChanged(); });
    // The click has already selected the row and put its name in the field, so a double click adds
    // it with the current weight.
    QObject::connect(m_pAvailable, &QTreeWidget::itemDoubleClicked, dlg, [this](QTreeWidgetItem*, int column) {
        if (column == 0)
            OnAddToList();
    });
    QObject::connect(m_pChosen, &QTreeWidget::itemDoubleClicked, dlg, [this](QTreeWidgetItem*, int) { OnRemove(); });
    m_pPoller = CDlgPoller::Start(this, [this] { UpdateButtons(); });
    m_pName->setFocus();
    return FALSE;
}

// UpdateData(TRUE) fails on a weight outside 1 to 10000, such as 0, and OnAddToList then adds
// nothing.
void CDlgNewComputer::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxName);
    DDX_Text(pDX, IDC_WEIGHT, m_nWeight);
    DDV_MinMaxInt(pDX, m_nWeight, kMinWeight, kMaxWeight);
}

void CDlgNewComputer::FillAvailable(bool playbackOnly)
{
    // Makes OnAvailableSelectionChanged ignore selection changes raised while the rows are being
    // replaced.
    m_bFilling = true;
    m_pAvailable->clear();
    // The local computer heads the list without asking the server, so there is something to pick
    // even with no server or after an error.
    new QTreeWidgetItem(m_pAvailable, {LocalComputer()});
    try {
        const auto server = Server();
        const auto computers = server ? server->Assets(QString::fromLatin1(vex::type::Computer)) : nullptr;
        // The collection counts from 1. A null collection, from a missing server, ends the loop at
        // once.
        for (long i = 1; computers && i <= computers->Count(); ++i) {
            const auto c = computers->Item(i);
            const QString name = c->Name();
            // The local computer already has its row, so its asset is skipped. Flags of 6 pass the
            // bit test (6 & 4 is 4), flags of 3 do not (3 & 4 is 0).
            if (playbackOnly && (name.compare(LocalComputer(), Qt::CaseInsensitive) == 0 ||
                                 !(c->Property(QStringLiteral("UsageFlags")).toInt() & kPlaybackFlag)))
                continue;
            new QTreeWidgetItem(m_pAvailable, {name});
        }
    } catch (const vex::_com_error& e) {
        ShowComError(e);
    }
    m_bFilling = false;
}

// The chosen list allows a single selection, so the first selected row is the selection; -1 means
// none.
int CDlgNewComputer::FirstSelectedChosen() const
{
    for (int row = 0; row < m_pChosen->topLevelItemCount(); ++row)
        if (m_pChosen->topLevelItem(row)->isSelected())
            return row;
    return -1;
}

void CDlgNewComputer::UpdateButtons()
{
    const int count = m_pChosen->topLevelItemCount();
    const int first = FirstSelectedChosen();
    // The placeholder shown for several selected computers also counts as text, so it keeps Add
    // enabled.
    GetDlgItemWidget(IDC_ADD)->setEnabled(!m_pName->text().isEmpty());
    GetDlgItemWidget(IDOK)->setEnabled(count > 0 && !m_bReadOnly);
    GetDlgItemWidget(IDC_REMOVE)->setEnabled(count > 0 && first >= 0);
    GetDlgItemWidget(IDC_MOVE_UP)->setEnabled(count > 0 && first >= 1);
    GetDlgItemWidget(IDC_MOVE_DOWN)->setEnabled(count > 0 && first >= 0 && first < count - 1);
}

void CDlgNewComputer::OnAvailableSelectionChanged()
{
    if (m_bFilling)
        return;
    const QList<QTreeWidgetItem*> selected = m_pAvailable->selectedItems();
    if (selected.size() == 1)
        m_pName->setText(selected.front()->text(0));
    else if (selected.size() > 1)
        m_pName->setText(AfxLoadString(kMultipleComputers));
}

// Compares the visible names without regard to case, so "HOST1" counts as a duplicate of "host1".
bool CDlgNewComputer::IsChosen(const QString& name) const
{
    for (int row = 0; row < m_pChosen->topLevelItemCount(); ++row)
        if (m_pChosen->topLevelItem(row)->text(0).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Does not look for duplicates itself; callers test IsChosen first. The first blank row is removed
// to make way for the real entry.
void CDlgNewComputer::AddChosen(const QString& name, int weight)
{
    for (int row = 0; row < m_pChosen->topLevelItemCount(); ++row)
        if (IsBlankText(m_pChosen->topLevelItem(row)->text(0))) {
            delete m_pChosen->takeTopLevelItem(row);
            break;
        }
    CGroupResource resource;
    // Resolve supplies the name and kind kept as item data, while the row displays the name as
    // passed in.
    resource.Resolve(name, weight);
    auto* row = new QTreeWidgetItem(m_pChosen, {name, QString::number(weight)});
    row->setTextAlignment(1, Qt::AlignCenter);
    row->setData(0, kNameRole, resource.name);
    row->setData(0, kKindRole, resource.kind);
}

bool CDlgNewComputer::CheckPlaybackComputer(const QString& name)
{
    if (!CheckOrRegisterPlaybackComputer(GetWidget(), name))
        return false;
    // A computer registered now is offered too.
    FillAvailable(false);
    return true;
}

void CDlgNewComputer::OnAddToList()
{
    // Brings the weight into m_nWeight and checks its range before a row is made from it.
    if (!UpdateData(TRUE))
        return;
    const QList<QTreeWidgetItem*> selected = m_pAvailable->selectedItems();
    // Copied before rows are deselected, because the selection handler can rewrite the field.
    const QString typed = m_pName->text();
    if (selected.size() > 1) {
        // Walks the rows from the top, so computers are added in list order and not in the order
        // they were clicked. They share one weight, and a duplicate is reported without stopping
        // the rest.
        for (int row = 0; row < m_pAvailable->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = m_pAvailable->topLevelItem(row);
            if (!item->isSelected())
                continue;
            item->setSelected(false);
            const QString name = item->text(0);
            if (IsBlankText(name))
                continue;
            if (IsChosen(name))
                AfxMessageBox(kOnlyOnce, MB_OK | MB_ICONEXCLAMATION);
            else
                AddChosen(name, m_nWeight);
        }
    } else {
        for (QTreeWidgetItem* item : selected)
            item->setSelected(false);
        if (IsBlankText(typed)) {
            AfxMessageBox(kBlank, MB_OK | MB_ICONEXCLAMATION);
        } else if (IsChosen(typed)) {
            AfxMessageBox(kOnlyOnce, MB_OK | MB_ICONEXCLAMATION);
            m_pName->selectAll();
        } else {
            const CZandorApp* app = AfxGetZandorApp();
            // The project check is for names typed with nothing selected, by a user with the
            // computer right, other than the local computer. In other cases the name is added
            // without it.
            const bool check = selected.isEmpty() && app && app->GetComputerRight() &&
                               typed.compare(LocalComputer(), Qt::CaseInsensitive) != 0;
            if (!check || CheckPlaybackComputer(typed))
                AddChosen(typed, m_nWeight);
        }
        m_pName->setFocus();
    }
    // Deselecting several rows one by one leaves the last one's name in the field; clearing it
    // keeps OnOK from asking about text nobody typed.
    m_pName->clear();
}

void CDlgNewComputer::OnRemove()
{
    const int row = FirstSelectedChosen();
    if (row < 0)
        return;
    // The taken item belongs to the caller and must be deleted. Selecting the row that moved up
    // lets repeated Remove clicks work down the list.
    delete m_pChosen->takeTopLevelItem(row);
    const int count = m_pChosen->topLevelItemCount();
    if (count > 0)
        m_pChosen->setCurrentItem(m_pChosen->topLevelItem(std::min(row, count - 1)));
    m_pChosen->setFocus();
}

// Both callers pass a from one below to, so taking the item out does not shift the target index.
// Neither index is checked here.
void CDlgNewComputer::MoveRow(int from, int to)
{
    m_pChosen->setUpdatesEnabled(false);
    QTreeWidgetItem* item = m_pChosen->takeTopLevelItem(from);
    m_pChosen->insertTopLevelItem(to, item);
    m_pChosen->setUpdatesEnabled(true);
}

void CDlgNewComputer::OnMoveUp()
{
    const int row = FirstSelectedChosen();
    if (row < 1)
        return;
    MoveRow(row, row - 1);
    m_pChosen->setCurrentItem(m_pChosen->topLevelItem(row - 1));
}

void CDlgNewComputer::OnMoveDown()
{
    const int row = FirstSelectedChosen();
    if (row < 0 || row + 1 >= m_pChosen->topLevelItemCount())
        return;
    // Moves the lower neighbour up instead of the selected row down. In A, B, C with A selected, B
    // is taken from row 1 and put at 0, giving B, A, C with A now at row 1.
    MoveRow(row + 1, row);
    m_pChosen->setCurrentItem(m_pChosen->topLevelItem(row + 1));
}

void CDlgNewComputer::OnHelp() { AfxGetApp()->WinHelp(IDD); }

void CDlgNewComputer::OnOK()
{
    // Settled before the array is rebuilt, so that a computer added by Yes is included. Cancel
    // returns with m_resources untouched.
    if (!m_pName->text().isEmpty()) {
        const int answer = AfxMessageBox(kAddPending, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES)
            OnAddToList();
    }
    m_resources.RemoveAll();
    for (int row = 0; row < m_pChosen->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_pChosen->topLevelItem(row);
        // The constructor takes the kind first, then the name. The weight is read back from the
        // text of column 1.
        CGroupResource r(item->data(0, kKindRole).toString(), item->data(0, kNameRole).toString());
        r.count = item->text(1).toInt();
        m_resources.Add(r);
    }
    CDialog::OnOK();
}

/*
 * Shows the toolbars held by CToolBarManager on two pages and sends each edit straight back to it.
 * List rows and combo entries carry their toolbar or command id as item data, and the handlers
 * work from that id, not from a title. FillToolbars rebuilds the toolbar list and the target combo
 * together after a toolbar was created or deleted, while FillCommands follows the selected group.
 * A command edit reads the toolbar's whole button list, changes it and writes it back.
 */
#include "app/dlgcustomize.h"

#include "app/toolbarmanager.h"
#include "platform/win/stringtable.h"
#include "platform/win/toolbar.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

const std::vector<CDlgCustomize::Group>& CDlgCustomize::Groups()
{
    // Built on the first call and shared by reference afterwards. The position in this list is
    // also the row in the group list and the index that FillCommands receives, so a group's place
    // here matters.
    static const std::vector<Group> groups{
        {703, {33000, 32770, 35182, 35185, 35365, 32771, 57602, 0, 57603, 32806, 0, 32827, 32877, 0, 32774, 32808, 57607}},
        {704, {57635, 57634, 57637, 32807, 0, 32809}},
        {705, {35192, 59393, 35444, 0, 35442, 32811, 0, 35065, 35066, 35067}},
        {699, {35172, 32812, 35177, 32815, 35174, 32818, 32813, 32814, 32819, 35098}},
        {702, {32780, 32840, 32856, 0, 33004, 33005, 33006, 33009, 33010, 0, 32782, 32783, 32784}},
        {714, {35319, 35360, 35359, 35358, 35341, 35352, 35320}},
        {698, {32793, 32796, 35094, 35440, 35553}},
        {706, {57650, 57651, 32810}},
        {59397, {35701, 35702, 35703, 35704, 35705, 35706, 35707, 35708}},
        {707, {57667}},
    };
    return groups;
}

CDlgCustomize::CDlgCustomize(CToolBarManager* pManager, QWidget* pParent) : QDialog(pParent), m_pManager(pManager)
{
    setWindowTitle(AfxLoadString(20538));
    setObjectName("customizeSheet");
    m_pTabs = new QTabWidget(this);

    // Toolbars page.
    auto* barsPage = new QWidget;
    m_pBars = new QListWidget(barsPage);
    m_pBars->setObjectName("toolbarList");
    m_pNewName = new QLineEdit(barsPage);
    m_pNewName->setObjectName("newToolbarName");
    m_pNewName->setPlaceholderText("Toolbar name");
    auto* newButton = new QPushButton("&New", barsPage);
    auto* deleteButton = new QPushButton("&Delete", barsPage);
    auto* barsSide = new QVBoxLayout;
    barsSide->addWidget(m_pNewName);
    barsSide->addWidget(newButton);
    barsSide->addWidget(deleteButton);
    barsSide->addStretch(1);
    auto* barsLayout = new QHBoxLayout(barsPage);
    barsLayout->addWidget(m_pBars, 1);
    barsLayout->addLayout(barsSide);
    m_pTabs->addTab(barsPage, "Toolbars");

    // Commands page.
    auto* commandsPage = new QWidget;
    m_pGroups = new QListWidget(commandsPage);
    m_pGroups->setObjectName("groupList");
    // Rows must keep the order of Groups(), because the row number alone tells FillCommands which
    // group is meant; sorting this list would show the wrong commands.
    for (const Group& g : Groups())
        m_pGroups->addItem(AfxLoadString(g.nameString));
    m_pCommands = new QListWidget(commandsPage);
    m_pCommands->setObjectName("commandList");
    m_pTarget = new QComboBox(commandsPage);
    m_pTarget->setObjectName("targetToolbar");
    auto* addButton = new QPushButton("&Add to Toolbar", commandsPage);
    auto* removeButton = new QPushButton("&Remove from Toolbar", commandsPage);
    auto* cmdSide = new QVBoxLayout;
    cmdSide->addWidget(new QLabel("Toolbar:", commandsPage));
    cmdSide->addWidget(m_pTarget);
    cmdSide->addWidget(addButton);
    cmdSide->addWidget(removeButton);
    cmdSide->addStretch(1);
    auto* cmdLayout = new QHBoxLayout(commandsPage);
    cmdLayout->addWidget(m_pGroups);
    cmdLayout->addWidget(m_pCommands, 1);
    cmdLayout->addLayout(cmdSide);
    m_pTabs->addTab(commandsPage, AfxLoadString(501));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(newButton, &QPushButton::clicked, this, [this] { OnNewToolbar(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnDeleteToolbar(); });
    connect(addButton, &QPushButton::clicked, this, [this] { OnAddCommand(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { OnRemoveCommand(); });
    connect(m_pGroups, &QListWidget::currentRowChanged, this, [this](int row) { FillCommands(row); });
    // itemChanged reports any change to an item, not only a click on its check box, so the handler
    // has to ignore the changes that FillToolbars makes itself.
    connect(m_pBars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_bFilling)
            return;
        if (CToolBar* bar = m_pManager->GetToolBar(item->data(Qt::UserRole).toUInt()))
            bar->GetToolBar()->setVisible(item->checkState() == Qt::Checked);
    });

    FillToolbars();
    // Comes after the connections: the change from no row to row 0 emits currentRowChanged, which
    // fills the command list for the first time.
    m_pGroups->setCurrentRow(0);
    resize(560, 360);
}

void CDlgCustomize::FillToolbars()
{
    // Mutes the itemChanged handler. Without it, setData below would already fire the signal while
    // the new item has no check state, which reads as unchecked: the handler would hide the
    // toolbar, and the visibility test that follows would then record it as hidden.
    m_bFilling = true;
    m_pBars->clear();
    m_pTarget->clear();
    for (CToolBar* bar : m_pManager->GetToolBars()) {
        QToolBar* tb = bar->GetToolBar();
        // A bar without a QToolBar has no title or visibility to show, so it appears neither in
        // the list nor in the combo.
        if (!tb)
            continue;
        auto* item = new QListWidgetItem(tb->windowTitle(), m_pBars);
        item->setData(Qt::UserRole, UINT(bar->GetDlgCtrlID()));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // isVisibleTo answers whether the toolbar would show if its parent were shown. Plain
        // isVisible would report every toolbar as hidden while the main window itself is hidden.
        item->setCheckState(tb->isVisibleTo(tb->parentWidget()) ? Qt::Checked : Qt::Unchecked);
        // The id travels as the entry's data. With an empty combo currentData().toUInt() gives 0,
        // which OnAddCommand takes as "no target".
        m_pTarget->addItem(tb->windowTitle(), UINT(bar->GetDlgCtrlID()));
    }
    m_bFilling = false;
}

void CDlgCustomize::FillCommands(int group)
{
    m_pCommands->clear();
    // currentRowChanged passes -1 when no row is current; the command list then simply stays
    // empty.
    if (group < 0 || group >= int(Groups().size()))
        return;
    for (UINT id : Groups()[size_t(group)].buttons) {
        // Separators get no row, so each row is a real command: group 704 has six entries, one of
        // them 0, and shows five rows.
        if (!id)
            continue;
        auto* item = new QListWidgetItem(CToolBarManager::ButtonIcon(id), CToolBarManager::ButtonText(id), m_pCommands);
        item->setData(Qt::UserRole, id);
    }
}

UINT CDlgCustomize::SelectedBar() const
{
    QListWidgetItem* item = m_pBars->currentItem();
    return item ? item->data(Qt::UserRole).toUInt() : 0;
}

// Answers 0 when nothing is selected. That cannot be confused with a row, as FillCommands leaves
// out id 0.
UINT CDlgCustomize::SelectedCommand() const
{
    QListWidgetItem* item = m_pCommands->currentItem();
    return item ? item->data(Qt::UserRole).toUInt() : 0;
}

void CDlgCustomize::OnNewToolbar()
{
    const QString name = m_pNewName->text().trimmed();
    if (name.isEmpty())
        return;
    // The edit field is cleared only after success, so a name that the manager did not accept
    // stays there to be changed.
    if (m_pManager->CreateUserToolBar(name)) {
        m_pNewName->clear();
        FillToolbars();
    }
}

void CDlgCustomize::OnDeleteToolbar()
{
    const UINT id = SelectedBar();
    // The id is tested first, so DeleteUserToolBar is not called for a toolbar that
    // IsUserToolBarId rejects. The lists are rebuilt only when the deletion succeeded.
    if (CToolBarManager::IsUserToolBarId(id) && m_pManager->DeleteUserToolBar(id))
        FillToolbars();
}

void CDlgCustomize::OnAddCommand()
{
    const UINT cmd = SelectedCommand();
    const UINT bar = m_pTarget->currentData().toUInt();
    if (!cmd || !bar)
        return;
    std::vector<UINT> buttons = m_pManager->GetButtons(bar);
    // The command goes to the end of the toolbar, with no test whether it is already there: adding
    // it twice gives two entries.
    buttons.push_back(cmd);
    m_pManager->SetButtons(bar, buttons);
}

void CDlgCustomize::OnRemoveCommand()
{
    const UINT cmd = SelectedCommand();
    const UINT bar = m_pTarget->currentData().toUInt();
    std::vector<UINT> buttons = m_pManager->GetButtons(bar);
    // Finds the first occurrence only: removing A from A, B, A leaves B, A.
    auto it = std::find(buttons.begin(), buttons.end(), cmd);
    // The test of cmd matters even when find succeeded: with no command selected cmd is 0, the
    // mark of a separator, and the first separator in the list would be erased.
    if (!cmd || it == buttons.end())
        return;
    buttons.erase(it);
    m_pManager->SetButtons(bar, buttons);
}

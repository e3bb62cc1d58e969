#include "suiteedit/dlginsertcomputergroup.h"

#include "app/controls/vexassetnameeditctrl.h"
#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/itemrecords.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/scheduleview.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int kBlank = 466;
constexpr int kReadOnlyCaption = 717;
constexpr int kNameInUse = 5062;
constexpr int kResourceRole = Qt::UserRole + 1;

vex::IVexServerPtr Server()
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

CGroupResource* ResourceOf(const QListWidgetItem* item)
{
    return item ? static_cast<CGroupResource*>(item->data(kResourceRole).value<void*>()) : nullptr;
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgInsertComputerGroup, CDialog)
ON_LBN_SELCHANGE(CDlgInsertComputerGroup::IDC_LIST, OnSelchangeList)
ON_BN_CLICKED(CDlgInsertComputerGroup::IDC_PROMPT, OnPrompt)
ON_BN_CLICKED(CDlgInsertComputerGroup::IDC_CHANGE, OnChange)
ON_BN_CLICKED(CDlgInsertComputerGroup::IDC_PROPERTIES, OnProperties)
ON_BN_CLICKED(CDlgInsertComputerGroup::IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgInsertComputerGroup::CDlgInsertComputerGroup(CWnd* pParent) : CDialog(0, pParent) {}

bool CDlgInsertComputerGroup::Edit(CWnd* parent, CScheduleView* view, GroupItemData& record, bool insert,
                                   bool promptAllowed, int& prompt)
{
    CDlgInsertComputerGroup dlg(parent);
    dlg.m_pView = view;
    dlg.m_pSuiteTree = view ? &view->Tree() : nullptr;
    dlg.m_bReadOnly = IsSuiteReadOnly(view);
    dlg.m_bInsert = insert;
    dlg.m_bPromptAllowed = promptAllowed;
    dlg.m_bPrompt = prompt;
    dlg.m_strName = record.name;
    dlg.m_pGroupResources = &record.resources;
    if (dlg.DoModal() != IDOK)
        return false;
    record.name = dlg.m_strName;
    prompt = dlg.m_bPrompt;
    if (prompt)
        record.resources.RemoveAll();
    else
        record.resources = dlg.m_resources;
    return true;
}

BOOL CDlgInsertComputerGroup::OnInitDialog()
{
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("Run Properties of Computer Group"));
    auto* grid = new QGridLayout(dlg);
    m_pName = AddGroupNameRow(this, dlg, grid, IDC_NAME, kMaxName, 2);

    m_pList = new QListWidget(dlg);
    m_pList->setSortingEnabled(true);
    // A click on the entry that is already current selects it without a
    // change of row: follow the selection itself too.
    QObject::connect(m_pList, &QListWidget::itemSelectionChanged, m_pList, [this] { ApplySelectionRule(); });
    auto* listLabel = new QLabel(QStringLiteral("&Computers:"), dlg);
    listLabel->setBuddy(m_pList);
    grid->addWidget(AddControl(IDC_LIST_LABEL, listLabel), 1, 0, 1, 3);
    grid->addWidget(AddControl(IDC_LIST, m_pList), 2, 0, 1, 2);
    auto* side = new QVBoxLayout;
    for (const auto& [id, text] : {std::pair{int(IDC_CHANGE), "Chan&ge..."}, {int(IDC_PROPERTIES), "&Properties"}}) {
        auto* b = new QPushButton(QString::fromUtf8(text), dlg);
        b->setAutoDefault(false);
        side->addWidget(AddControl(id, b));
    }
    side->addStretch(1);
    grid->addLayout(side, 2, 2);
    grid->addWidget(
        AddControl(IDC_PROMPT, new QCheckBox(QStringLiteral("P&rompt for computers before running suite"), dlg)), 3, 0,
        1, 3);

    auto* buttons = new QHBoxLayout;
    AddDialogButtons(this, dlg, buttons, IDC_HELP);
    grid->addLayout(buttons, 4, 0, 1, 3);

    if (!m_bPromptAllowed)
        m_bPrompt = 0;
    m_bEnableOK = HasSuiteRight();
    CDialog::OnInitDialog();
    if (m_bReadOnly) {
        dlg->setWindowTitle(AfxFormatString(kReadOnlyCaption, {dlg->windowTitle()}));
        GetDlgItemWidget(IDOK)->setEnabled(false);
    }
    if (m_pGroupResources)
        for (int i = 0; i < m_pGroupResources->GetSize(); ++i)
            AddResource(*m_pGroupResources->ElementAt(i));
    ApplySelectionRule();
    ApplyPromptRule();
    GetDlgItemWidget(IDC_PROMPT)->setEnabled(m_bPromptAllowed);
    ApplyOkRule();
    m_pName->setFocus();
    return FALSE;
}

void CDlgInsertComputerGroup::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_PROMPT, m_bPrompt);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxName);
}

void CDlgInsertComputerGroup::AddResource(const CGroupResource& from)
{
    CGroupResource copy = from;
    copy.count = 1;
    bool exists = true;
    const QString text = copy.GetDisplayName(&exists);
    CGroupResource* kept = m_resources.Add(copy);
    auto* item = new QListWidgetItem(text);
    item->setData(kResourceRole, QVariant::fromValue<void*>(kept));
    m_pList->addItem(item);
    // The OK permission follows the resource added last.
    m_bEnableOK = exists && HasSuiteRight();
    ApplyOkRule();
}

void CDlgInsertComputerGroup::ApplyOkRule()
{
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(m_bEnableOK && !m_bReadOnly);
}

void CDlgInsertComputerGroup::ApplySelectionRule()
{
    const QListWidgetItem* item = m_pList->currentItem();
    const bool selected = item && item->isSelected();
    const bool usable = selected && !item->text().isEmpty() && item->text() != SuiteString(suitestr::LocalComputer);
    GetDlgItemWidget(IDC_PROPERTIES)->setEnabled(usable && !IsDlgButtonChecked(IDC_PROMPT));
}

void CDlgInsertComputerGroup::ApplyPromptRule()
{
    const bool prompt = IsDlgButtonChecked(IDC_PROMPT) != 0;
    m_pList->setEnabled(!prompt);
    GetDlgItemWidget(IDC_LIST_LABEL)->setEnabled(!prompt);
    GetDlgItemWidget(IDC_CHANGE)->setEnabled(!prompt);
    if (prompt) {
        GetDlgItemWidget(IDC_PROPERTIES)->setEnabled(false);
        return;
    }
    ApplySelectionRule();
    if (m_resources.GetSize() == 0)
        AddResource(CGroupResource());
}

void CDlgInsertComputerGroup::OnSelchangeList() { ApplySelectionRule(); }

void CDlgInsertComputerGroup::OnPrompt() { ApplyPromptRule(); }

void CDlgInsertComputerGroup::OnChange()
{
    try {
        QStringList computers, lists;
        for (int i = 0; i < m_resources.GetSize(); ++i) {
            CGroupResource* r = m_resources.ElementAt(i);
            (r->IsComputerList() ? lists : computers) << r->GetDisplayName();
        }
        std::vector<CGroupResource> chosen;
        if (!SelectComputerResources(GetWidget(), computers, lists, chosen))
            return;
        m_pList->clear();
        m_resources.RemoveAll();
        for (const CGroupResource& r : chosen)
            AddResource(r);
        ApplySelectionRule();
    } catch (const vex::_com_error& e) {
        AfxGetZandorApp()->DisplayComError(e);
    }
}

void CDlgInsertComputerGroup::OnProperties()
{
    const CGroupResource* r = ResourceOf(m_pList->currentItem());
    if (!r || !m_pList->currentItem()->isSelected())
        return;
    try {
        const vex::IVexServerPtr server = Server();
        if (!server)
            return;
        const QString caption = m_pList->currentItem()->text();
        if (r->IsComputerList())
            CVexAssetEditor::EditComputerList(GetWidget(), caption,
                                              server->AssetByKey(vex::type::ComputerList, r->name), server);
        else
            CVexAssetEditor::EditComputer(GetWidget(), caption, server->AssetByKey(vex::type::Computer, r->name));
    } catch (const vex::_com_error& e) {
        AfxGetZandorApp()->DisplayComError(e);
    }
}

void CDlgInsertComputerGroup::OnHelp() { AfxGetApp()->WinHelp(IDD); }

void CDlgInsertComputerGroup::RefuseName(UINT message)
{
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    m_pName->setFocus();
}

void CDlgInsertComputerGroup::OnOK()
{
    m_strName = m_pName->text();
    if (IsBlankText(m_strName)) {
        RefuseName(kBlank);
        return;
    }
    if (m_bInsert && m_pSuiteTree && FindGroupByName(*m_pSuiteTree, m_strName)) {
        RefuseName(kNameInUse);
        return;
    }
    CDialog::OnOK();
}

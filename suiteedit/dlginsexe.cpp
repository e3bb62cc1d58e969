/*
 * Lets the user choose a program file and set how its suite item runs. Edit is the whole round
 * trip: SetRecord copies the record into the members, the modal dialog changes them, and GetRecord
 * copies them back only after OK. The controls are built in code by OnInitDialog and registered
 * under their ids, through which DoDataExchange and the handlers reach them. The scheduling block
 * comes from the base class, which needs its own calls at creation, start, exchange and OK.
 */
#include "suiteedit/dlginsexe.h"

#include "app/controls/customspin.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/itemrecords.h"
#include "suite/suitetree.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace
{
constexpr int kBlank = 466;
constexpr int kReadOnly = 628;
constexpr int kProgramFilter = 488;
constexpr int kFindExecutables = 489;
} // namespace

BEGIN_MESSAGE_MAP(CDlgInsExe, CSchedulingDialog)
ON_BN_CLICKED(CDlgInsExe::IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(CDlgInsExe::IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgInsExe::CDlgInsExe(CWnd* pParent) : CSchedulingDialog(0, pParent) {}

void CDlgInsExe::SetRecord(const ExecutableItemData& record)
{
    m_strExecutable =
        record.folder.isEmpty() ? record.fileName : record.folder + QLatin1Char('\\') + record.fileName;
    m_strEvent = record.event;
    // The event is kept a second time because m_strEvent changes with the field.
    m_strOldEvent = record.event;
    m_bWaitForCompletion = record.wait != 0;
    m_nWeight = record.weight;
    SetSchedule(record.method, record.time, record.deps);
}

void CDlgInsExe::GetRecord(ExecutableItemData& record) const
{
    // For C:\tools\run.exe the cut is 8, which gives the folder C:\tools and the file name
    // run.exe, without the backslash itself. With no backslash the cut is -1 and the whole text is
    // the file name.
    const qsizetype cut = m_strExecutable.lastIndexOf(QLatin1Char('\\'));
    record.folder = cut < 0 ? QString() : m_strExecutable.left(cut);
    record.fileName = cut < 0 ? m_strExecutable : m_strExecutable.mid(cut + 1);
    record.wait = m_bWaitForCompletion;
    record.event = m_strEvent;
    record.weight = m_nWeight;
    GetSchedule(record.method, record.time, record.deps);
}

// Returns false on cancel and leaves the record as it was, so the caller can tell whether there is
// anything to store.
bool CDlgInsExe::Edit(CWnd* parent, CScheduleView* view, ExecutableItemData& record, bool showWeight)
{
    CDlgInsExe dlg(parent);
    dlg.m_pView = view;
    dlg.m_bShowWeight = showWeight;
    dlg.SetRecord(record);
    if (dlg.DoModal() != IDOK)
        return false;
    dlg.GetRecord(record);
    return true;
}

// The controls must be created and registered before CDialog::OnInitDialog, whose data exchange
// looks them up by id. FALSE is returned because the focus is set here; TRUE would let the
// framework put it on the first control.
BOOL CDlgInsExe::OnInitDialog()
{
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("Run Properties of Executable"));
    auto* grid = new QGridLayout(dlg);

    auto* path = new QLineEdit(dlg);
    path->setMaxLength(kMaxPath);
    auto* pathLabel = new QLabel(QStringLiteral("Executable &name:"), dlg);
    pathLabel->setBuddy(path);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), dlg);
    // Push buttons in a QDialog are auto-default, so Enter could otherwise open the file dialog
    // instead of confirming.
    browse->setAutoDefault(false);
    grid->addWidget(pathLabel, 0, 0);
    grid->addWidget(AddControl(IDC_EXECUTABLE, path), 0, 1);
    grid->addWidget(AddControl(IDC_BROWSE, browse), 0, 2);

    auto* event = new QLineEdit(dlg);
    event->setMaxLength(kMaxEvent);
    auto* eventLabel = new QLabel(QStringLiteral("&Event:"), dlg);
    eventLabel->setBuddy(event);
    grid->addWidget(eventLabel, 1, 0);
    grid->addWidget(AddControl(IDC_EVENT, event), 1, 1);

    grid->addWidget(AddControl(IDC_WAIT, new QCheckBox(QStringLiteral("&Wait for completion"), dlg)), 2, 1);

    auto* weightLabel = new QLabel(QStringLiteral("Weight:"), dlg);
    auto* weightRow = new QHBoxLayout;
    m_pWeight = AddNumberEdit(this, dlg, weightRow, IDC_WEIGHT, IDC_WEIGHT_SPIN, &m_pWeightSpin);
    weightRow->addStretch(1);
    grid->addWidget(AddControl(IDC_WEIGHT_LABEL, weightLabel), 3, 0);
    grid->addLayout(weightRow, 3, 1);

    grid->addWidget(CreateSchedulingControls(dlg), 4, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    AddDialogButtons(this, dlg, buttons, IDC_HELP);
    grid->addLayout(buttons, 5, 0, 1, 3);

    CDialog::OnInitDialog();
    StartScheduling();
    // The weight controls are hidden rather than left out, since DoDataExchange reads IDC_WEIGHT
    // whether or not it is shown.
    weightLabel->setVisible(m_bShowWeight);
    m_pWeight->setVisible(m_bShowWeight);
    m_pWeightSpin->setVisible(m_bShowWeight);
    m_pWeightSpin->SetRange(1, kMaxWeight);
    m_pWeightSpin->SetPos(m_nWeight);
    if (IsSuiteReadOnly(m_pView)) {
        dlg->setWindowTitle(dlg->windowTitle() + AfxLoadString(kReadOnly));
        GetDlgItemWidget(IDOK)->setEnabled(false);
    }
    path->setFocus();
    return FALSE;
}

// Stops at the first failed field, so the user gets one message at a time and the later members
// keep their values.
void CDlgInsExe::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_EXECUTABLE, m_strExecutable);
    DDV_MaxChars(pDX, m_strExecutable, kMaxPath);
    if (pDX->m_bFailed)
        return;
    DDX_Text(pDX, IDC_EVENT, m_strEvent);
    DDV_MaxChars(pDX, m_strEvent, kMaxEvent);
    if (pDX->m_bFailed)
        return;
    DDX_Check(pDX, IDC_WAIT, m_bWaitForCompletion);
    ExchangeScheduling(pDX, kMaxTimeSeconds, kMaxDependency);
    if (pDX->m_bFailed)
        return;
    // The weight passes through a local so that m_nWeight only takes a value in range: typing
    // 20000 fails against kMaxWeight, 10000, and the old weight stays.
    int weight = m_nWeight;
    DDX_Text(pDX, IDC_WEIGHT, weight);
    if (pDX->m_bFailed)
        return;
    DDV_MinMaxInt(pDX, weight, 1, kMaxWeight);
    if (!pDX->m_bFailed)
        m_nWeight = weight;
}

void CDlgInsExe::OnBrowse()
{
    QFileDialog dialog(GetWidget(), AfxLoadString(kFindExecutables), QString(),
                       FileDialogFilter(AfxLoadString(kProgramFilter)));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_strExecutable = dialog.selectedFiles().front();
    // The field has to be set along with the member, because UpdateData in OnOK reads the member
    // back from the field.
    SetDlgItemText(IDC_EXECUTABLE, m_strExecutable);
}

void CDlgInsExe::OnHelp() { AfxGetApp()->WinHelp(IDD); }

// UpdateData comes first because the later checks read the members it fills. The length check in
// the exchange accepts an empty path, so a blank one is refused here, with the focus put back on
// the field.
void CDlgInsExe::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    ReadMethodOnOK();
    if (IsBlankText(m_strExecutable)) {
        AfxMessageBox(kBlank, MB_OK | MB_ICONEXCLAMATION);
        GetDlgItemWidget(IDC_EXECUTABLE)->setFocus();
        return;
    }
    if (!CheckUniqueEvent(m_strEvent) || !CheckDependenciesGiven())
        return;
    EndDialog(IDOK);
}

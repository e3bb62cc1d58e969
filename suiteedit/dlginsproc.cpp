/*
 * Lets the user choose test scripts and set how they run, with one base dialog for both editing a
 * script item and inserting several. The derived classes supply InitialSource, which picks the
 * starting source, and ResolveScripts, which turns the choice into sources and locations at OK.
 * The selected source decides the mode: in query mode scripts come from the list or a typed name,
 * otherwise from Browse. Name field and list follow each other, and m_bSettingName keeps a change
 * made by the code from being taken for the user's.
 */
#include "suiteedit/dlginsproc.h"

#include "app/controls/customspin.h"
#include "app/zandorapp.h"
#include "platform/analyzer/suiteservices.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vexasset.h"
#include "platform/vex/vexvariantarray.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/itemrecords.h"
#include "suiteedit/dlgpoller.h"
#include "suiteedit/itemdialogs.h"
#include "suiteedit/scriptsources.h"
#include "suiteedit/vexquery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace
{
constexpr int kReadOnly = 628;
constexpr int kNoScript = 636;
constexpr int kSourceGone = 5343;
constexpr int kCreateScript = 5350;
constexpr int kSharedEvent = 5058;
constexpr int kMultipleScripts = 5099;
constexpr long kEveryScriptKind = 0x7FFF;
const QString kGeneral = QStringLiteral("General");
const QString kLastQuery = QStringLiteral("Last Script Query");
const QString kLastSource = QStringLiteral("Last script source");

// Lets through up to ten digits and no sign, and also an empty text; the ranges are checked in
// DoDataExchange. The validator is a child of the edit and is deleted with it.
QLineEdit* NumberEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), e));
    return e;
}
} // namespace

BEGIN_MESSAGE_MAP(CTestScriptDialog, CSchedulingDialog)
ON_CBN_SELCHANGE(CTestScriptDialog::IDC_SOURCE, OnSelchangeSource)
ON_CBN_SELCHANGE(CTestScriptDialog::IDC_QUERY, OnSelchangeQuery)
ON_BN_CLICKED(CTestScriptDialog::IDC_NEW_QUERY, OnNewQuery)
ON_EN_CHANGE(CTestScriptDialog::IDC_NAME, OnChangeName)
ON_BN_CLICKED(CTestScriptDialog::IDC_SELECT_ALL, OnSelectAll)
ON_BN_CLICKED(CTestScriptDialog::IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(CTestScriptDialog::IDC_PROPERTIES, OnProperties)
ON_BN_CLICKED(CTestScriptDialog::IDC_OPTIONS, OnOptions)
ON_BN_CLICKED(CTestScriptDialog::IDC_PRECONDITION, OnPrecondition)
ON_BN_CLICKED(CTestScriptDialog::IDC_HELP, OnHelp)
END_MESSAGE_MAP()

CTestScriptDialog::CTestScriptDialog(bool insert, CWnd* pParent)
    : CSchedulingDialog(0, pParent), m_bInsert(insert)
{
}

CTestScriptDialog::~CTestScriptDialog()
{
    // BuildLayout creates the list object with a plain new and hands it to no other owner; only
    // the widget from its Create goes into the layout.
    delete m_pList;
}

void CTestScriptDialog::SetRecord(const ScriptItemData& record)
{
    m_strScriptName = record.name;
    m_nIterations = record.iterations;
    m_nDelay = record.delay;
    m_strEvent = m_strOldEvent = record.event;
    m_nWeight = record.weight;
    m_nFlags = record.flags;
    m_strLocation = record.location;
    m_strSource = record.source;
    m_options = record.options;
    SetSchedule(record.method, record.time, record.deps);
}

// Leaves the record's name, event, source and location alone. An insertion can yield several
// scripts that share these run values, while their sources and locations stand in m_scriptSources
// and m_scriptLocations.
void CTestScriptDialog::GetRunFields(ScriptItemData& record) const
{
    record.iterations = m_nIterations;
    record.delay = m_nDelay;
    record.weight = m_nWeight;
    record.flags = m_nFlags;
    record.options = m_options;
    GetSchedule(record.method, record.time, record.deps);
}

// Creates every control in code and registers it under its id. It has to run before the first data
// exchange and before StartScheduling. The running row number places the lines of the grid, so a
// new line must advance it.
void CTestScriptDialog::BuildLayout()
{
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(QStringLiteral("Run Properties of Test Script"));
    auto* grid = new QGridLayout(dlg);
    int row = 0;
    // Advances the row itself, unlike numberRow below, whose callers do it.
    auto addRow = [&](const QString& label, QWidget* field, int id, QWidget* extra = nullptr) {
        auto* l = new QLabel(label, dlg);
        l->setBuddy(field);
        grid->addWidget(l, row, 0);
        grid->addWidget(AddControl(id, field), row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    auto button = [&](const QString& text, int id) {
        auto* b = new QPushButton(text, dlg);
        // Keeps Enter from pressing whichever button has the focus; the loop at the end makes OK
        // the default button.
        b->setAutoDefault(false);
        AddControl(id, b);
        return b;
    };

    m_pSource = new QComboBox(dlg);
    addRow(QStringLiteral("Test script s&ource:"), m_pSource, IDC_SOURCE,
           button(QStringLiteral("B&rowse..."), IDC_BROWSE));
    m_pName = new QLineEdit(dlg);
    m_pName->setMaxLength(kMaxName);
    addRow(m_bInsert ? QStringLiteral("Test s&cript name:") : QStringLiteral("Test &script name:"), m_pName,
           IDC_NAME);

    auto* frame = new QGroupBox(QStringLiteral("Select"), dlg);
    AddControl(IDC_SELECT_FRAME, frame);
    auto* frameLayout = new QVBoxLayout(frame);
    auto* queryRow = new QHBoxLayout;
    m_pQueryBox = new QComboBox(frame);
    auto* queryLabel = new QLabel(QStringLiteral("&Query:"), frame);
    queryLabel->setBuddy(m_pQueryBox);
    queryRow->addWidget(AddControl(IDC_QUERY_LABEL, queryLabel));
    queryRow->addWidget(AddControl(IDC_QUERY, m_pQueryBox), 1);
    queryRow->addWidget(button(QStringLiteral("&New..."), IDC_NEW_QUERY));
    if (m_bInsert)
        queryRow->addWidget(button(QStringLiteral("&Select All"), IDC_SELECT_ALL));
    frameLayout->addLayout(queryRow);
    m_pList = new CVexQuery;
    QWidget* list = m_pList->Create(frame);
    AddControl(IDC_LIST, list);
    frameLayout->addWidget(list);
    // List events bypass the message map and come in through this handler, which captures the
    // dialog, so the list must not outlive it.
    m_pList->SetEventHandler([this](int event, int index) { return OnListEvent(event, index); });
    grid->addWidget(frame, row++, 0, 1, 3);

    auto* event = new QLineEdit(dlg);
    event->setMaxLength(kMaxEvent);
    addRow(QStringLiteral("&Event:"), event, IDC_EVENT);

    // Returns the line's layout so that the delay line can add its extra controls. A labelId of 0
    // leaves the label without an id, which suits lines that are never hidden.
    auto numberRow = [&](const QString& label, int editId, int spinId, int labelId, int min, int max) {
        auto* l = new QLabel(label, dlg);
        QLineEdit* e = NumberEdit(dlg);
        auto* spin = new CCustomSpin(dlg);
        spin->SetBuddy(e);
        spin->SetRange(min, max);
        l->setBuddy(e);
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(AddControl(editId, e));
        h->addWidget(AddControl(spinId, spin));
        h->addStretch(1);
        grid->addWidget(labelId ? AddControl(labelId, l) : l, row, 0);
        grid->addLayout(h, row, 1);
        return h;
    };
    numberRow(QStringLiteral("&Iterations:"), IDC_ITERATIONS, IDC_ITERATIONS_SPIN, 0, 1, kMaxIterations);
    ++row;
    numberRow(QStringLiteral("Weight:"), IDC_WEIGHT, IDC_WEIGHT_SPIN, IDC_WEIGHT_LABEL, 1, kMaxWeight);
    ++row;
    QHBoxLayout* delayRow = numberRow(QStringLiteral("Delay &between iterations:"), IDC_DELAY, IDC_DELAY_SPIN,
                                      0, 0, kMaxSpinSeconds);
    // The edit is at position 0, the spin at 1 and the stretch at 2, so inserting at 2, 3 and 4
    // puts the new controls after the spin and keeps the stretch last.
    delayRow->insertWidget(2, AddControl(IDC_DELAY_SECONDS, new QLabel(QStringLiteral("Seconds"), dlg)));
    m_pDelayTime = new QTimeEdit(dlg);
    m_pDelayTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    delayRow->insertWidget(3, AddControl(IDC_DELAY_TIME, m_pDelayTime));
    delayRow->insertWidget(4, AddControl(IDC_DELAY_HHMMSS, new QLabel(QStringLiteral("HH:MM:SS"), dlg)));
    ++row;

    grid->addWidget(CreateSchedulingControls(dlg), row++, 0, 1, 3);
    // The access keys depend on the mode: when inserting, S belongs to Select All and C to the
    // script name, so this button uses U; when editing, S is the name's and C is free.
    if (auto* multiple = qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_MULTIPLE)))
        multiple->setText(m_bInsert ? QStringLiteral("M&ultiple Dependencies...")
                                    : QStringLiteral("Multiple Dependen&cies..."));

    auto* tail = new QHBoxLayout;
    tail->addWidget(AddControl(IDC_PRECONDITION, new QCheckBox(QStringLiteral("Precondition"), dlg)));
    tail->addStretch(1);
    tail->addWidget(button(QStringLiteral("Test Script Options..."), IDC_OPTIONS));
    tail->addWidget(button(QStringLiteral("&Properties..."), IDC_PROPERTIES));
    grid->addLayout(tail, row++, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const auto& [id, text] :
         {std::pair{int(IDOK), "OK"}, {int(IDCANCEL), "Cancel"}, {int(IDC_HELP), "Help"}}) {
        QPushButton* b = button(QString::fromUtf8(text), id);
        b->setDefault(id == IDOK);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, row++, 0, 1, 3);
}

void CTestScriptDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ITERATIONS, m_nIterations);
    DDV_MinMaxInt(pDX, m_nIterations, 1, kMaxIterations);
    DDX_Text(pDX, IDC_EVENT, m_strEvent);
    DDV_MaxChars(pDX, m_strEvent, kMaxEvent);
    // A hidden weight is not exchanged, so the value from SetRecord passes through unchanged.
    if (m_bShowWeight) {
        DDX_Text(pDX, IDC_WEIGHT, m_nWeight);
        DDV_MinMaxInt(pDX, m_nWeight, 1, kMaxWeight);
    }
    DDX_Text(pDX, IDC_DELAY, m_nDelay);
    DDV_MinMaxInt(pDX, m_nDelay, 0, kMaxDelay);
    ExchangeScheduling(pDX, kMaxDelay, kMaxDependency);
    if (!pDX->m_bSaveAndValidate) {
        // setText makes the edit report a change. Without the flag OnChangeName would take the
        // loaded name for typing, release m_bOkHeld and alter the list's selection.
        m_bSettingName = true;
        m_pName->setText(m_strScriptName);
        m_bSettingName = false;
    } else {
        m_strScriptName = m_pName->text();
        DDV_MaxChars(pDX, m_strScriptName, kMaxName);
        // With this format the time field is the visible one, so its value replaces the number
        // just read from the hidden IDC_DELAY: 01:30:00 becomes 5400 seconds.
        if (m_bDelayFormat) {
            m_delayTime = m_pDelayTime->time();
            m_nDelay = TimeOfDayToSeconds(m_delayTime);
        }
    }
}

// The order matters: controls first, then the exchange that fills them, then queries and sources,
// and only then the source rule, which needs both boxes filled. The poller starts last, when
// everything UpdateButtons touches exists.
BOOL CTestScriptDialog::OnInitDialog()
{
    BuildLayout();
    CDialog::OnInitDialog();
    StartScheduling();
    // Delay between iterations: seconds, or HH:MM:SS with "Delay Format".
    for (int id : {IDC_DELAY, IDC_DELAY_SPIN, IDC_DELAY_SECONDS})
        GetDlgItemWidget(id)->setVisible(!m_bDelayFormat);
    for (int id : {IDC_DELAY_TIME, IDC_DELAY_HHMMSS})
        GetDlgItemWidget(id)->setVisible(m_bDelayFormat);
    int h = 0, m = 0, s = 0;
    SplitSeconds(m_nDelay, h, m, s);
    m_pDelayTime->setTime(QTime(h, m, s));
    CheckDlgButton(IDC_PRECONDITION, (m_nFlags & kPrecondition) ? 1 : 0);

    CZandorApp* app = AfxGetZandorApp();
    m_spProject = app ? app->m_spServer : nullptr;
    // Filling the boxes is no choice of the user's.
    m_bStarting = true;
    SetUpQueries();

    int chosen = -1;
    try {
        for (const scriptsources::Source& s : scriptsources::List(m_spProject)) {
            // The item data is the index into m_sourceKeys, and SelectedSourceKey relies on that
            // to get from the box back to the key.
            m_sourceKeys << s.key;
            m_pSource->addItem(s.name, int(m_sourceKeys.size() - 1));
        }
        chosen = InitialSource();
        // CDlgInsProc returns -2 after it has called EndDialog. The rest is skipped, so no poller
        // is started for a closing dialog.
        if (chosen == -2)
            return TRUE; // the dialog has ended
    } catch (const vex::_com_error& e) {
        // When inserting, a failure here stays silent and chosen remains -1, so the dialog opens
        // with no source selected.
        if (!m_bInsert)
            ShowError(e);
    }
    m_pSource->setCurrentIndex(chosen);
    m_bStarting = false;
    if (m_bInsert) {
        // The start is a change of source: nothing is chosen yet.
        OnSelchangeSource();
    } else {
        // Only the rule is applied when editing. OnSelchangeSource would also clear the name,
        // source, location and options that SetRecord brought in.
        ApplySourceRule();
    }

    for (int id : {IDC_WEIGHT_LABEL, IDC_WEIGHT, IDC_WEIGHT_SPIN})
        GetDlgItemWidget(id)->setVisible(m_bShowWeight);
    GetDlgItemWidget(IDC_PRECONDITION)->setVisible(m_bShowPrecondition);
    if (IsSuiteReadOnly(m_pView))
        SetWindowText(GetWindowText() + AfxLoadString(kReadOnly));
    // The buttons follow the fields from the dialog's own thread.
    CDlgPoller::Start(this, [this] { UpdateButtons(); });
    return TRUE;
}

int CTestScriptDialog::InitialSource()
{
    return m_sourceKeys.indexOf(m_strSource);
}

// Offers the queries made for this asset type and gives the list its first contents. The last
// query used is selected again if it still exists, otherwise the first one. With no matching query
// it returns before the list gets a project.
void CTestScriptDialog::SetUpQueries()
{
    if (!m_spProject)
        return;
    m_strLastQuery = AfxGetApp() ? AfxGetApp()->GetProfileString(kGeneral, kLastQuery, {}) : QString();
    try {
        const auto queries = m_spProject->AllAssets(QString::fromLatin1(vex::type::Query));
        // The collection counts from 1, and a null collection ends the loop at once.
        for (long i = 1; queries && i <= queries->Count(); ++i) {
            const auto q = queries->Item(i);
            if (q->Property(QStringLiteral("AssetType")).toString() != m_strAssetType)
                continue;
            m_queryNames << q->Key();
            m_pQueryBox->addItem(q->Name(), int(m_queryNames.size() - 1));
        }
        const int remembered = m_queryNames.indexOf(m_strLastQuery);
        m_pQueryBox->setCurrentIndex(remembered >= 0 ? remembered : (m_queryNames.isEmpty() ? -1 : 0));
        if (m_pQueryBox->count() == 0)
            return;
        m_spQuery = QueryByKey(m_queryNames.value(m_pQueryBox->currentData().toInt()));
        m_pList->SetProject(m_spProject);
        m_pList->Method2(QString());
        m_pList->Method18(0);
        m_pList->SetAssetType(m_strAssetType, m_bInsert ? kEveryScriptKind : 0);
        m_pList->SetQuery(m_spQuery);
        m_pList->Method23(1);
        m_pList->SetSelectionMode(m_bInsert ? 2 : 1);
        m_pList->Refresh();
    } catch (const vex::_com_error&) {
        // Without its queries the list stays empty; the rest works.
    }
}

vex::IVexAssetPtr CTestScriptDialog::QueryByKey(const QString& key) const
{
    // No project or an empty key gives null without a call to the server.
    return m_spProject && !key.isEmpty() ? m_spProject->AssetByKey(key) : nullptr;
}

QString CTestScriptDialog::SelectedSourceKey() const
{
    const int at = m_pSource->currentIndex();
    // With nothing selected the key is empty. QStringList::value also gives an empty string for an
    // index outside the list.
    return at < 0 ? QString() : m_sourceKeys.value(m_pSource->itemData(at).toInt());
}

// Puts the dialog into the mode of the selected source. Query mode shows the query controls and
// the list and lets the name be typed; otherwise Browse is shown and the name is read-only, since
// it then comes from OnBrowse.
void CTestScriptDialog::ApplySourceRule()
{
    const QString key = SelectedSourceKey();
    bool query = false;
    try {
        const long typeValue = scriptsources::TypeValue(m_spProject, key);
        if (m_pQueryBox->currentIndex() >= 0 && m_spProject) {
            m_spQuery = QueryByKey(m_queryNames.value(m_pQueryBox->currentData().toInt()));
            m_pList->SetProject(m_spProject);
            m_pList->SetQuery(m_spQuery);
            // The source's type value goes to the list before Refresh, so the new contents are
            // fetched with it.
            m_pList->SetAssetType(m_strAssetType, typeValue);
            m_pList->Refresh();
        }
        query = scriptsources::IsQueryMode(m_spProject, key);
    } catch (const vex::_com_error&) {
        // An error from the server puts the dialog into Browse mode, even if the list was already
        // refreshed.
        query = false;
    }
    m_bQueryMode = query;
    for (int id : {IDC_QUERY, IDC_QUERY_LABEL, IDC_SELECT_FRAME, IDC_NEW_QUERY, IDC_LIST})
        GetDlgItemWidget(id)->setVisible(query);
    GetDlgItemWidget(IDC_BROWSE)->setVisible(!query);
    m_pName->setReadOnly(!query);
}

// Name, location, source and options belong to a script of the former source, so they are dropped
// with it. While OnInitDialog fills the box the call does nothing.
void CTestScriptDialog::OnSelchangeSource()
{
    if (m_bStarting)
        return;
    ApplySourceRule();
    m_options.clear();
    m_strSource.clear();
    m_strLocation.clear();
    m_strScriptName.clear();
    SetName(QString());
}

void CTestScriptDialog::OnSelchangeQuery()
{
    if (m_bStarting)
        return;
    try {
        // The query is fetched before anything is cleared, so if that fails the script chosen so
        // far stays as it is.
        m_spQuery = QueryByKey(m_queryNames.value(m_pQueryBox->currentData().toInt()));
        m_strScriptName.clear();
        m_strLocation.clear();
        m_options.clear();
        SetName(QString());
        m_pList->SetQuery(m_spQuery);
        m_pList->Refresh();
    } catch (const vex::_com_error& e) {
        if (m_bInsert)
            ShowError(e);
    }
}

void CTestScriptDialog::OnNewQuery()
{
    try {
        const auto query = m_spProject->NewAsset(QString::fromLatin1(vex::type::Query));
        if (CVexAssetEditor::EditQuery(GetWidget(), QString(), m_strAssetType, query, m_spProject) != 1)
            return;
        // The key is appended before the box entry because the entry's data is the key's index: as
        // the third query it gets 2.
        m_queryNames << query->Key();
        m_pQueryBox->addItem(query->Name(), int(m_queryNames.size() - 1));
        m_pQueryBox->setCurrentIndex(m_pQueryBox->count() - 1);
    } catch (const vex::_com_error& e) {
        ShowError(e);
    }
}

// Sets the name field without OnChangeName reacting. Code that has just taken the name from the
// list needs this, or the selection would be undone by its own echo.
void CTestScriptDialog::SetName(const QString& name)
{
    m_bSettingName = true;
    m_pName->setText(name);
    m_bSettingName = false;
}

// Runs only for the user's typing. The flag is set while the selection changes, so that
// OnListEvent does not write a list name over the text being typed.
void CTestScriptDialog::OnChangeName()
{
    if (m_bSettingName)
        return;
    m_bOkHeld = false;
    // The list follows the typed name: an exact match (case aside) or the
    // first name that begins with it.
    const QString text = m_pName->text();
    m_bSettingName = true;
    // ResolveScripts prefers a selected row to the typed name, so a row left selected would win
    // over what the user typed.
    m_pList->SetItemSelected(-1, false);
    if (!text.trimmed().isEmpty()) {
        const long at = m_pList->FindItem(text);
        // FindItem's hit counts only if the whole name equals the text apart from case: LOGIN
        // selects Login, while Log selects nothing.
        if (at >= 0 && m_pList->GetItemName(at).compare(text, Qt::CaseInsensitive) == 0)
            m_pList->SetItemSelected(at, true);
    }
    m_bSettingName = false;
}

// Activating a row acts as OK and a right click shows that script's properties, with a refresh if
// the editor returns 1. A selection change or refill carries the selected name into the name
// field, unless the dialog caused the change itself.
bool CTestScriptDialog::OnListEvent(int event, int index)
{
    if (event == CVexQuery::EventActivate) {
        OnOK();
        return true;
    }
    if (event == CVexQuery::EventRightButton) {
        if (index >= 0)
            try {
                if (const auto script = scriptsources::ScriptNamed(m_spProject, m_pList->GetItemName(index)))
                    if (CVexAssetEditor::ShowProperties(GetWidget(), QString(), script, m_spProject) == 1)
                        m_pList->Refresh();
            } catch (const vex::_com_error& e) {
                ShowError(e);
            }
        return true;
    }
    if ((event != CVexQuery::EventSelChange && event != CVexQuery::EventFilled) || m_bSettingName)
        return true;
    const long count = m_pList->GetSelectedCount();
    // An empty selection leaves the name alone, so refilling the list does not wipe out a name
    // that was typed or loaded.
    if (count == 0)
        return true;
    m_bOkHeld = false;
    if (count == 1 || !m_bInsert) {
        m_strScriptName = m_pList->GetItemName(m_pList->GetFirstSelectedItem());
        // Options set for the script chosen before do not carry over to the new one.
        m_options.clear();
    } else {
        // With several rows the field shows only a standing text. It is never looked up as a
        // script name, because ResolveScripts walks the selected rows first, but it does satisfy
        // the empty-name check in OnOK.
        m_strScriptName = AfxLoadString(kMultipleScripts);
    }
    SetName(m_strScriptName);
    return true;
}

void CTestScriptDialog::OnSelectAll()
{
    // Keeps OnListEvent from answering the selection changes that selectAll sets off; name and
    // options are set once below.
    m_bSettingName = true;
    m_pList->GetList()->selectAll();
    m_bSettingName = false;
    m_strScriptName = AfxLoadString(kMultipleScripts);
    m_options.clear();
    SetName(m_strScriptName);
}

// Takes the results into locals first, so cancelling or an error leaves the earlier choice whole.
// Source, location, name and options are then replaced together, since they describe one script.
void CTestScriptDialog::OnBrowse()
{
    QString location, name;
    CExecutionOptionArray options;
    try {
        if (!scriptsources::Browse(GetWidget(), m_spProject, SelectedSourceKey(), &location, &name, &options))
            return;
    } catch (const vex::_com_error& e) {
        ShowError(e);
        return;
    }
    m_bOkHeld = false;
    m_options = options;
    m_strSource = SelectedSourceKey();
    m_strLocation = location;
    m_strScriptName = name;
    SetName(name);
}

void CTestScriptDialog::OnProperties()
{
    if (!m_bQueryMode)
        return;
    try {
        const long first = m_pList->GetFirstSelectedItem();
        if (const auto script =
                first >= 0 ? scriptsources::ScriptNamed(m_spProject, m_pList->GetItemName(first)) : nullptr)
            CVexAssetEditor::ShowProperties(GetWidget(), QString(), script, m_spProject);
    } catch (const vex::_com_error& e) {
        ShowError(e);
    }
}

// The editor works on a copy of the options as name and value pairs. Only a result of 1 brings the
// copy back into m_options, with each value turned into a string.
void CTestScriptDialog::OnOptions()
{
    CVexVariantArray pairs;
    for (const auto& [name, value] : m_options.SaveToVariantArray())
        pairs.Add(value, name);
    try {
        if (CVexAssetEditor::EditExecutionOptions(GetWidget(), QString(), pairs, m_spProject, 255, 255) != 1)
            return;
    } catch (const vex::_com_error& e) {
        ShowError(e);
        return;
    }
    VexVariantPairs edited;
    for (const auto& entry : pairs.Entries())
        edited.append({entry.name, entry.value.toString()});
    m_options.clear();
    m_options.LoadFromScript(&edited);
}

void CTestScriptDialog::OnPrecondition()
{
    if (IsDlgButtonChecked(IDC_PRECONDITION))
        m_nFlags |= kPrecondition;
    else
        m_nFlags = 0;
}

// Runs from the poller, so handlers need not update the buttons themselves. When inserting with an
// empty name and three rows selected, OK is enabled because a selection is enough, while
// Properties is disabled because it needs exactly one row. When editing, OK always needs a name.
void CTestScriptDialog::UpdateButtons()
{
    const bool writable = !IsSuiteReadOnly(m_pView) && HasSuiteRight();
    const long selected = m_pList ? m_pList->GetSelectedCount() : 0;
    const bool named = !m_pName->text().isEmpty();
    const bool okAllowed = writable && !m_bOkHeld && (named || (m_bInsert && selected > 0));
    GetDlgItemWidget(IDOK)->setEnabled(okAllowed);
    bool properties = writable;
    if (m_bQueryMode)
        properties = writable && (m_bInsert ? selected == 1 : selected > 0);
    GetDlgItemWidget(IDC_PROPERTIES)->setEnabled(properties);
}

// Returns the script with the typed name, creating it if the user agrees. Null with keepOpen set
// means the user declined or the creation failed, and the error has then been shown. An error from
// the lookup itself is not caught here but goes to the caller's handler.
vex::IVexAssetPtr CTestScriptDialog::FindOrCreateTypedScript(bool* keepOpen)
{
    *keepOpen = false;
    if (auto found = scriptsources::ScriptNamed(m_spProject, m_strScriptName))
        return found;
    if (AfxMessageBox(AfxLoadString(kCreateScript), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        *keepOpen = true;
        return nullptr;
    }
    try {
        return scriptsources::CreateScript(m_spProject, m_strScriptName, SelectedSourceKey());
    } catch (const vex::_com_error& e) {
        ShowError(e);
        *keepOpen = true;
        return nullptr;
    }
}

void CTestScriptDialog::ShowError(const vex::_com_error& e)
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->DisplayComError(e);
}

// Stores the choices that SetUpQueries and CDlgInsScript::InitialSource read the next time. The
// source is remembered only when inserting, because an edited item brings its own.
void CTestScriptDialog::RememberChoices()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    if (m_pQueryBox->currentIndex() >= 0)
        app->WriteProfileString(kGeneral, kLastQuery, m_queryNames.value(m_pQueryBox->currentData().toInt()));
    if (m_bInsert)
        app->WriteProfileString(kGeneral, kLastSource, SelectedSourceKey());
}

// The checks run from the fields to the server. ResolveScripts comes late because it may create a
// script, which should not happen while the event, the dependencies or the name can still be
// refused. Choices are remembered only once everything has passed.
void CTestScriptDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    ReadMethodOnOK();
    if (!CheckUniqueEvent(m_strEvent))
        return;
    if (!CheckDependenciesGiven())
        return;
    if (m_strScriptName.isEmpty()) {
        AfxMessageBox(AfxLoadString(kNoScript), MB_OK | MB_ICONEXCLAMATION);
        m_pName->setFocus();
        return;
    }
    if (!ResolveScripts())
        return;
    // With the box hidden the user has no say over this bit, so it is not handed on; the other
    // flags stay.
    if (!m_bShowPrecondition)
        m_nFlags &= ~kPrecondition;
    RememberChoices();
    EndDialog(IDOK);
}

// ---------------------------------------------------------------- Run Properties

CDlgInsProc::CDlgInsProc(CWnd* pParent) : CTestScriptDialog(false, pParent) {}

BOOL CDlgInsProc::OnInitDialog()
{
    // Set before the base class starts the poller that reads it. OK then stays disabled until the
    // user types a name or picks or browses for a script.
    m_bOkHeld = !m_bEnableOK;
    return CTestScriptDialog::OnInitDialog();
}

// An edited item must open on its own source. If that source is no longer listed, the user is told
// and the dialog is cancelled; -2 sets this apart from -1, which only means that nothing is
// selected.
int CDlgInsProc::InitialSource()
{
    const int at = m_sourceKeys.indexOf(m_strSource);
    if (at >= 0)
        return at;
    AfxMessageBox(AfxLoadString(kSourceGone), MB_OK | MB_ICONEXCLAMATION);
    EndDialog(IDCANCEL);
    return -2;
}

bool CDlgInsProc::ResolveScripts()
{
    // Outside query mode the source and location from SetRecord or OnBrowse already stand.
    if (!m_bQueryMode)
        return true;
    try {
        const long first = m_pList->GetFirstSelectedItem();
        // A selected row takes precedence; the typed name is looked up or created only when no row
        // is selected.
        if (first >= 0) {
            m_strLocation = m_pList->GetItemName(first);
            m_strSource =
                scriptsources::SourceOfScript(scriptsources::ScriptNamed(m_spProject, m_strLocation));
            return true;
        }
        bool keepOpen = false;
        const auto script = FindOrCreateTypedScript(&keepOpen);
        if (!script)
            return false;
        m_strLocation = script->Name();
        m_strSource = scriptsources::SourceOfScript(script);
        return true;
    } catch (const vex::_com_error& e) {
        ShowError(e);
        return false;
    }
}

// ---------------------------------------------------------------- Insert

CDlgInsScript::CDlgInsScript(CWnd* pParent) : CTestScriptDialog(true, pParent) {}

// Prefers the source remembered from the last insertion, then the first in the list, and gives -1
// only when there are no sources.
int CDlgInsScript::InitialSource()
{
    const QString last = AfxGetApp() ? AfxGetApp()->GetProfileString(kGeneral, kLastSource, {}) : QString();
    const int at = last.isEmpty() ? -1 : m_sourceKeys.indexOf(last);
    return at >= 0 ? at : (m_sourceKeys.isEmpty() ? -1 : 0);
}

bool CDlgInsScript::ResolveScripts()
{
    // An earlier OK may have stopped halfway and left entries behind. The two lists run in
    // parallel, entry i of one belonging to entry i of the other, so both start empty.
    m_scriptSources.clear();
    m_scriptLocations.clear();
    if (!m_bQueryMode) {
        m_scriptSources << m_strSource;
        m_scriptLocations << m_strLocation;
        return true;
    }
    try {
        const long count = m_pList->GetSelectedCount();
        // Events are unique within a suite, so several scripts can't share the one typed here. If
        // the user agrees the event is dropped for all of them; otherwise the dialog stays open
        // with the event kept.
        if (count > 1 && !m_strEvent.isEmpty()) {
            if (AfxMessageBox(AfxLoadString(kSharedEvent), MB_YESNO | MB_ICONQUESTION) != IDYES)
                return false;
            m_strEvent.clear();
        }
        for (long i = m_pList->GetFirstSelectedItem(); i >= 0; i = m_pList->GetNextSelectedItem(i)) {
            const QString name = m_pList->GetItemName(i);
            m_scriptLocations << name;
            // If this lookup throws, the locations are one entry ahead of the sources, but false
            // is returned and the next attempt clears both.
            m_scriptSources << scriptsources::SourceOfScript(scriptsources::ScriptNamed(m_spProject, name));
        }
        if (count > 0)
            return true;
        bool keepOpen = false;
        const auto script = FindOrCreateTypedScript(&keepOpen);
        if (!script)
            return false;
        m_scriptLocations << script->Name();
        m_scriptSources << scriptsources::SourceOfScript(script);
        return true;
    } catch (const vex::_com_error& e) {
        ShowError(e);
        return false;
    }
}

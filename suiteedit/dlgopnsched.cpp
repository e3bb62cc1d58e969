/*
 * Runs a picker dialog that turns a typed or selected name into a suite asset of the logged-in
 * project. Opening it builds the controls, fills the combo with saved queries and runs the
 * remembered one to fill the list. From then on the name field and the list drive each other:
 * typing completes from the list, selecting a row writes the name, and m_bSettingName keeps one
 * from answering the other. OK looks up what the name field holds, and the dialog closes only once
 * the asset is found and its file, if present, passes the version check.
 */
#include "suiteedit/dlgopnsched.h"

#include "app/controls/vexassetnameeditctrl.h"
#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"
#include "suite/suitelookups.h"
#include "suite/suitestrings.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/vexquery.h"

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int kBlank = 466;
constexpr int kNoSuchSuite = 5005;
constexpr int kWrongVersion = 5008;
constexpr int kWrongFormat = 5009;
// Lowest file version OnOK accepts: 5 is refused, with 5 and 6 both passed to the message, while 6
// goes through.
constexpr int kOldestReadable = 6;

const QString kGeneral = QStringLiteral("General");
} // namespace

BEGIN_MESSAGE_MAP(CDlgOpnSched, CDialog)
ON_EN_CHANGE(IDC_NAME, OnChangeName)
ON_CBN_SELCHANGE(IDC_QUERY, OnSelChangeQuery)
ON_COMMAND(IDC_NEW, OnNewQuery)
ON_COMMAND(9, OnHelp)
END_MESSAGE_MAP()

CDlgOpnSched::CDlgOpnSched(CWnd* pParent) : CDialog(0, pParent) {}

// The query object is created without a Qt parent, unlike the edit, combo and buttons, which
// belong to the dialog window, so it has to be deleted here.
CDlgOpnSched::~CDlgOpnSched()
{
    delete m_pQuery;
}

// Creates and registers the controls first, then lets the base class initialize, and only then
// loads project data, because the loading code writes into those controls.
BOOL CDlgOpnSched::OnInitDialog()
{
    QDialog* dlg = GetDialog();
    dlg->setWindowTitle(m_strCaption);
    auto* grid = new QGridLayout(dlg);
    m_pName = new CAutoCompleteEdit(dlg);
    m_pName->setMaxLength(kMaxName);
    auto* nameLabel = new QLabel(m_strNameLabel, dlg);
    nameLabel->setBuddy(m_pName);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(AddControl(m_nNameId, m_pName), 0, 1);
    // A derived dialog may claim rows from 1 on. With the base version queryRow is 1, so the list
    // box lands in row 2 and the button column spans rows 0 to 2, which is queryRow + 2 = 3 rows.
    const int queryRow = AddOwnFields(grid, 1);
    m_pCombo = new QComboBox(dlg);
    auto* queryLabel = new QLabel(QStringLiteral("&Query:"), dlg);
    queryLabel->setBuddy(m_pCombo);
    grid->addWidget(queryLabel, queryRow, 0);
    grid->addWidget(AddControl(IDC_QUERY, m_pCombo), queryRow, 1);
    auto* box = new QGroupBox(QStringLiteral("Select"), dlg);
    auto* boxLayout = new QVBoxLayout(box);
    m_pQuery = new CVexQuery;
    QWidget* list = m_pQuery->Create(box);
    list->setObjectName(QString::number(m_nListId));
    list->setMinimumSize(320, 220);
    boxLayout->addWidget(list);
    grid->addWidget(box, queryRow + 1, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    m_pOk = new QPushButton(QStringLiteral("OK"), dlg);
    m_pOk->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dlg);
    auto* newQuery = new QPushButton(QStringLiteral("&New..."), dlg);
    auto* help = new QPushButton(QStringLiteral("Help"), dlg);
    AddControl(IDOK, m_pOk);
    AddControl(IDCANCEL, cancel);
    AddControl(IDC_NEW, newQuery);
    AddControl(9, help);
    buttons->addWidget(m_pOk);
    buttons->addWidget(newQuery);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, queryRow + 2, 1);
    // Installed before the first Refresh below, so that the events of that fill already reach
    // OnListEvent.
    m_pQuery->SetEventHandler([this](int event, int index) { return OnListEvent(event, index); });

    CDialog::OnInitDialog();
    {
        CWaitCursor wait;
        if (m_spSuite)
            m_pName->setText(m_spSuite->Name());
        try {
            CZandorApp* app = AfxGetZandorApp();
            m_spProject = app ? app->m_spServer : nullptr;
            // A missing login is raised as an error inside the try, so it ends like any other
            // failed query: an empty list and a usable name field.
            if (!m_spProject)
                vex::ThrowError(vex::err::NotLoggedIn);
            m_strQueryName = AfxGetApp()->GetProfileString(kGeneral, m_strLastQueryKey, {});
            m_queryNames = SavedQueryNames(m_spProject, m_strAssetType, m_strAllQuery);
            // Signals stay blocked while the combo is filled and positioned. Otherwise a change of
            // index could lead to OnSelChangeQuery, and UseQuery would clear the name preset from
            // m_spSuite.
            m_pCombo->blockSignals(true);
            for (int i = 0; i < m_queryNames.size(); ++i)
                m_pCombo->addItem(m_queryNames[i], i);
            // indexOf gives -1 when the remembered query no longer exists or none was stored; the
            // first entry is used then, and m_strQueryName is read back from the combo to match.
            const int remembered = m_queryNames.indexOf(m_strQueryName);
            m_pCombo->setCurrentIndex(remembered >= 0 ? remembered : 0);
            m_pCombo->blockSignals(false);
            m_strQueryName = m_pCombo->currentText();
            m_spCurrentQuery = QueryNamed(m_strQueryName);
            m_pQuery->SetProject(m_spProject);
            m_pQuery->Method2(QString());
            m_pQuery->Method18(0);
            m_pQuery->SetAssetType(m_strAssetType, 0);
            m_pQuery->SetQuery(m_spCurrentQuery);
            m_pQuery->Method23(1);
            m_pQuery->SetSelectionMode(1);
            m_pQuery->Refresh();
        } catch (const vex::_com_error&) {
            // The list stays empty; the name can still be typed.
        }
        // Called directly, also after a failed load, so that the OK button reflects the preset
        // name or the empty field from the start.
        OnChangeName();
    }
    m_pName->setFocus();
    // FALSE tells the framework that the focus was already set here and must not be moved to the
    // first control.
    return FALSE;
}

vex::IVexAssetPtr CDlgOpnSched::QueryNamed(const QString& name) const
{
    return SavedQueryNamed(m_spProject, name, m_strAllQuery);
}

int CDlgOpnSched::AddOwnFields(QGridLayout*, int row)
{
    return row;
}

// Derived dialogs can tighten this condition; UpdateOk asks it whenever the name or the list
// changes.
bool CDlgOpnSched::CanAccept() const
{
    return !TypedName().isEmpty();
}

QString CDlgOpnSched::TypedName() const
{
    return m_pName ? m_pName->text().trimmed() : QString();
}

void CDlgOpnSched::RememberQuery() const
{
    AfxGetApp()->WriteProfileString(kGeneral, m_strLastQueryKey, m_strQueryName);
}

void CDlgOpnSched::UpdateOk()
{
    if (m_pOk)
        m_pOk->setEnabled(CanAccept());
}

// Handles typing. The flag is held during completion because CompleteFromList works on both the
// field and the list, and their change notifications would otherwise come back here or into
// OnListEvent while the text is still being completed.
void CDlgOpnSched::OnChangeName()
{
    if (m_bSettingName || !m_pName)
        return;
    UpdateOk();
    m_bSettingName = true;
    CompleteFromList(m_pName, m_pQuery);
    m_bSettingName = false;
}

// Handles the opposite direction, from list to name. Events that arrive while the name is being
// completed are swallowed, so the list cannot overwrite what the user is typing.
bool CDlgOpnSched::OnListEvent(int event, int)
{
    switch (event) {
    case CVexQuery::EventSelChange:
    case CVexQuery::EventFilled: {
        if (m_bSettingName)
            return true;
        // Only a single selected row sets the name; with no selection, for example after a refill,
        // the typed text stays as it is.
        if (m_pQuery->GetSelectedCount() == 1) {
            m_bSettingName = true;
            m_pName->setText(m_pQuery->GetItemName(m_pQuery->GetFirstSelectedItem()));
            m_bSettingName = false;
        }
        // Needed in addition to the name change, since OnChangeName returns early while the flag
        // is set and so does not update the button.
        UpdateOk();
        return true;
    }
    case CVexQuery::EventActivate:
        // Activating a row takes the same route as the OK button, with the same lookup and checks
        // on the name field.
        OnOK();
        return true;
    default:
        return true;
    }
}

// Switches the list to another saved query and empties the name. The new query name is recorded
// before loading, so it is also what RememberQuery stores later.
void CDlgOpnSched::UseQuery(int comboIndex)
{
    m_strQueryName = m_pCombo->itemText(comboIndex);
    try {
        m_spCurrentQuery = QueryNamed(m_strQueryName);
        m_pName->clear();
        m_pQuery->SetQuery(m_spCurrentQuery);
        m_pQuery->SetAssetType(m_strAssetType, 0);
        m_pQuery->Refresh();
    } catch (const vex::_com_error& e) {
        if (CZandorApp* app = AfxGetZandorApp())
            app->DisplayComError(e);
    }
}

void CDlgOpnSched::OnSelChangeQuery()
{
    if (m_pCombo->currentIndex() >= 0)
        UseQuery(m_pCombo->currentIndex());
}

void CDlgOpnSched::OnNewQuery()
{
    if (!m_spProject)
        return;
    try {
        const auto query = m_spProject->NewAsset(QString::fromLatin1(vex::type::Query));
        // Any result other than 1 leaves the combo and m_queryNames untouched.
        if (CVexAssetEditor::EditQuery(GetDialog(), {}, m_strAssetType, query, m_spProject) != 1)
            return;
        m_queryNames << query->Name();
        // The item data is the position in m_queryNames: with three names already present, the new
        // one is appended there as index 3 and gets 3 here.
        m_pCombo->addItem(query->Name(), int(m_queryNames.size() - 1));
        m_pCombo->setCurrentIndex(m_pCombo->count() - 1);
    } catch (const vex::_com_error& e) {
        if (CZandorApp* app = AfxGetZandorApp())
            app->DisplayComError(e);
    }
}

void CDlgOpnSched::OnHelp()
{
    AfxGetApp()->WinHelp(IDD);
}

// Resolves the typed name to an asset, then checks the file behind it. Each refusal returns before
// the base class closes the dialog, so the user can correct the name and try again.
void CDlgOpnSched::OnOK()
{
    m_strName = TypedName();
    if (m_strName.isEmpty()) {
        AfxMessageBox(kBlank, MB_OK | MB_ICONEXCLAMATION);
        m_pName->setFocus();
        return;
    }
    QString path;
    try {
        if (!m_spProject)
            vex::ThrowError(vex::err::NotLoggedIn);
        m_spSuite = SuiteAssetNamed(m_spProject, m_strName);
        path = m_spSuite->Property(QStringLiteral("FilePath")).toString();
    } catch (const vex::_com_error& e) {
        // Drops any preset or earlier suite, so a failed lookup does not leave the caller with an
        // asset that does not match the name.
        m_spSuite.reset();
        if (e.Number() == vex::err::NotFound) {
            AfxMessageBox(kNoSuchSuite, MB_OK | MB_ICONEXCLAMATION);
            m_pName->setFocus();
        } else if (CZandorApp* app = AfxGetZandorApp()) {
            app->DisplayComError(e);
        }
        return;
    }
    // The version is read only when the asset names a file that exists. A negative kind means the
    // file is not in the suite format, which is reported separately from a version that is too
    // old.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        const int version = ReadSuiteFileKind(path);
        if (version < 0) {
            AfxMessageBox(SuiteString(kWrongFormat), MB_OK | MB_ICONEXCLAMATION);
            m_pName->setFocus();
            return;
        }
        if (version < kOldestReadable) {
            AfxMessageBox(AfxFormatPrintf(SuiteString(kWrongVersion), {version, kOldestReadable}),
                          MB_OK | MB_ICONEXCLAMATION);
            m_pName->setFocus();
            return;
        }
    }
    // Stored only on the way to a successful close, so browsing queries and then cancelling leaves
    // the remembered one unchanged.
    RememberQuery();
    CDialog::OnOK();
}

/*
 * Property pages that edit one report definition through m_pReportDef. Pages load their fields in
 * OnInitDialog, hold the edits in members or in the controls themselves, and write them back in
 * OnApply, so the definition stays unchanged until then. CAnaDefPage turns control notifications
 * into virtual handlers, which the pages use to keep buttons, edits and lists in step, while
 * OnKillActive and the data exchange refuse bad input. Pages of the same shape share a base class
 * driven by a table and a pointer to the definition's field. Without a definition OnApply stores
 * nothing.
 */
#include "ltanalysis/anaoptionpages.h"

#include "app/controls/customspin.h"
#include "ltanalysis/anapagecontrols.h"
#include "platform/analyzer/suiteservices.h"
#include "platform/win/dataexchange.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimeEdit>

#include <algorithm>

namespace {

constexpr UINT IDS_BEGIN_AFTER_END = 689;
constexpr UINT IDS_LOWER_ABOVE_UPPER = 690;
constexpr UINT IDS_MAX_BELOW_MIN = 691;
constexpr UINT IDS_PERCENTILES_EXCEED = 692;
constexpr UINT IDS_SOURCE_MAX_BELOW_MIN = 725;
constexpr UINT IDS_PERCENTILE_RANGE = 3355;
constexpr UINT IDS_FIVE_PERCENTILES = 3367;
constexpr UINT IDS_TWELVE_PERCENTILES = 3368;
constexpr UINT IDS_LIST_SEPARATOR = 4181;

QString FromOpt(const OptString& s) { return s ? QString::fromStdString(*s) : QString(); }
// Empty text becomes an absent value, so a cleared label or an emptied list is stored as not set.
// FromOpt maps both absent and empty back to an empty string.
OptString ToOpt(const QString& s)
{
    if (s.isEmpty())
        return std::nullopt;
    return s.toStdString();
}

// The separator comes from the string table, with a comma as fallback. Joining and splitting must
// both use it: a list joined with one separator does not come apart with another.
QString Separator()
{
    const QString s = AfxLoadString(IDS_LIST_SEPARATOR);
    return s.isEmpty() ? QStringLiteral(",") : s;
}

// QTime takes hours 0 to 23; parts beyond that would give an invalid time.
QTime SecondsToTimeOfDay(int seconds)
{
    int h = 0, m = 0, s = 0;
    SplitSeconds(seconds, h, m, s);
    return QTime(h, m, s);
}

} // namespace

QString JoinListEntries(const QListWidget* list) { return ListEntries(list).join(Separator()); }

// Trims the parts and drops blank ones: with a comma as separator, "5, 10,,20" gives 5, 10 and 20,
// and an empty string gives an empty list.
QStringList SplitListEntries(const QString& joined)
{
    QStringList entries;
    for (const QString& part : joined.split(Separator()))
        if (!part.trimmed().isEmpty())
            entries << part.trimmed();
    return entries;
}

// ---------------------------------------------------------------------------

CAnaDefPage::CAnaDefPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}

void CAnaDefPage::BuildControls(QDialog* pDialog)
{
    CPropertyPage::BuildControls(pDialog);
    MakeMarkedControls(this, m_nIDTemplate, pDialog);
}

// Follows the Win32 layout of WM_COMMAND: the low word of wParam is the control id, the high word
// the notification code, and lParam is nonzero when a control sent it. What no branch takes goes
// to the base class.
BOOL CAnaDefPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = int(LOWORD(wParam));
    const UINT code = HIWORD(wParam);
    if (lParam) {
        if (code == BN_CLICKED && GetDlgItemWidget(id)) {
            OnClicked(id);
            return TRUE;
        }
        // The id is passed on without checking that a control exists, so overrides have to filter
        // the ids they know.
        if (code == EN_CHANGE) {
            OnEditChange(id);
            return TRUE;
        }
        // Notification codes repeat between control classes: a combo box's selection change has
        // the same value as a list box's. The List check keeps other controls from being taken for
        // lists.
        if (code == LBN_DBLCLK && List(id)) {
            OnListDblClk(id);
            return TRUE;
        }
        if (code == LBN_SELCHANGE && List(id)) {
            OnListSelChange(id);
            return TRUE;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// A control that the template does not have is skipped, so callers can pass ids without testing
// them first.
void CAnaDefPage::Enable(int nID, bool bEnable)
{
    if (QWidget* w = GetDlgItemWidget(nID))
        w->setEnabled(bEnable);
}

void CAnaDefPage::Show(int nID, bool bShow)
{
    if (QWidget* w = GetDlgItemWidget(nID))
        w->setVisible(bShow);
}

// Gives null when the id is missing or belongs to another kind of control; callers that use the
// list directly test for that.
QListWidget* CAnaDefPage::List(int nID) const { return qobject_cast<QListWidget*>(GetDlgItemWidget(nID)); }

// --- Time Period -------------------------------------------------------------

namespace {
// Control ids count only within their own page: 101 is the begin radio here and the "no minimum"
// radio on the range page.
constexpr int IDC_BEGIN_START = 101, IDC_BEGIN_CUSTOM = 102, IDC_END_END = 103, IDC_END_CUSTOM = 1061;
constexpr int IDC_BEGIN_TIME = 1068, IDC_END_TIME = 1069;
} // namespace

CPageAnaAdvP1Time::CPageAnaAdvP1Time() : CAnaDefPage(IDD) {}

BOOL CPageAnaAdvP1Time::OnInitDialog()
{
    CAnaDefPage::OnInitDialog();
    if (!m_pReportDef)
        return TRUE;
    m_bBeginTime = m_pReportDef->bBeginTime ? 1 : 0;
    m_bEndTime = m_pReportDef->bEndTime ? 1 : 0;
    CheckDlgButton(m_bBeginTime ? IDC_BEGIN_CUSTOM : IDC_BEGIN_START, 1);
    CheckDlgButton(m_bEndTime ? IDC_END_CUSTOM : IDC_END_END, 1);
    // A switched-off limit shows 00:00:00 whatever time the definition holds.
    if (auto* e = qobject_cast<QTimeEdit*>(GetDlgItemWidget(IDC_BEGIN_TIME)))
        e->setTime(m_bBeginTime ? SecondsToTimeOfDay(m_pReportDef->nBeginTime) : QTime(0, 0, 0));
    if (auto* e = qobject_cast<QTimeEdit*>(GetDlgItemWidget(IDC_END_TIME)))
        e->setTime(m_bEndTime ? SecondsToTimeOfDay(m_pReportDef->nEndTime) : QTime(0, 0, 0));
    UpdateEdits();
    return TRUE;
}

// The flags follow the clicked radio at once, because UpdateEdits, OnKillActive and OnApply go by
// them and not by the radios.
void CPageAnaAdvP1Time::OnClicked(int nID)
{
    if (nID == IDC_BEGIN_START || nID == IDC_BEGIN_CUSTOM)
        m_bBeginTime = nID == IDC_BEGIN_CUSTOM;
    else if (nID == IDC_END_END || nID == IDC_END_CUSTOM)
        m_bEndTime = nID == IDC_END_CUSTOM;
    UpdateEdits();
}

void CPageAnaAdvP1Time::UpdateEdits()
{
    Enable(IDC_BEGIN_TIME, m_bBeginTime);
    Enable(IDC_END_TIME, m_bEndTime);
}

// Reads the live control, so the time needs no member of its own; a missing control counts as 0
// seconds.
int CPageAnaAdvP1Time::EditSeconds(int nID) const
{
    const auto* e = qobject_cast<QTimeEdit*>(GetDlgItemWidget(nID));
    return e ? TimeOfDayToSeconds(e->time()) : 0;
}

BOOL CPageAnaAdvP1Time::OnKillActive()
{
    // The order matters only when both ends are custom. Equal times pass; a begin of 90 seconds
    // with an end of 60 is refused, and FALSE keeps the page active.
    if (m_bBeginTime && m_bEndTime && EditSeconds(IDC_END_TIME) < EditSeconds(IDC_BEGIN_TIME)) {
        AfxMessageBox(IDS_BEGIN_AFTER_END, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return CAnaDefPage::OnKillActive();
}

BOOL CPageAnaAdvP1Time::OnApply()
{
    if (m_pReportDef) {
        m_pReportDef->bBeginTime = m_bBeginTime;
        m_pReportDef->bEndTime = m_bEndTime;
        // The time of a switched-off end is stored as 0, so what was typed there is not kept.
        m_pReportDef->nBeginTime = m_bBeginTime ? EditSeconds(IDC_BEGIN_TIME) : 0;
        m_pReportDef->nEndTime = m_bEndTime ? EditSeconds(IDC_END_TIME) : 0;
    }
    return CAnaDefPage::OnApply();
}

// --- Response Range ----------------------------------------------------------

namespace {
constexpr int IDC_NO_MIN = 101, IDC_MIN = 102, IDC_NO_MAX = 103, IDC_MAX = 1061;
constexpr int IDC_MIN_EDIT = 1010, IDC_MAX_EDIT = 1160;
const QString kZero = QStringLiteral("0.0");

// A limit's text as a number; false for a text that is none.
bool LimitValue(const QString& text, double& value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok;
}
} // namespace

CPageAnaAdvP2Range::CPageAnaAdvP2Range() : CAnaDefPage(IDD) {}

BOOL CPageAnaAdvP2Range::OnInitDialog()
{
    // The members are filled before the base call because that call copies them into the controls
    // through DoDataExchange; set afterwards, they would not show.
    if (m_pReportDef) {
        m_bLower = m_pReportDef->bLowerResponseLimit ? 1 : 0;
        m_bUpper = m_pReportDef->bUpperResponseLimit ? 1 : 0;
        const QString lower = FromOpt(m_pReportDef->szLowerResponseLimit);
        const QString upper = FromOpt(m_pReportDef->szUpperResponseLimit);
        m_strLower = m_bLower && !lower.isEmpty() ? lower : kZero;
        m_strUpper = m_bUpper && !upper.isEmpty() ? upper : kZero;
    }
    CAnaDefPage::OnInitDialog();
    UpdateEdits();
    return TRUE;
}

void CPageAnaAdvP2Range::DoDataExchange(CDataExchange* pDX)
{
    // The radio's position serves as the flag: 0 is the "no limit" radio and 1 the radio that
    // turns the limit on.
    DDX_RadioGroup(pDX, {IDC_NO_MIN, IDC_MIN}, m_bLower);
    DDX_RadioGroup(pDX, {IDC_NO_MAX, IDC_MAX}, m_bUpper);
    DDX_Text(pDX, IDC_MIN_EDIT, m_strLower);
    DDX_Text(pDX, IDC_MAX_EDIT, m_strUpper);
}

void CPageAnaAdvP2Range::OnClicked(int nID)
{
    if (nID == IDC_NO_MIN || nID == IDC_MIN)
        m_bLower = nID == IDC_MIN;
    else if (nID == IDC_NO_MAX || nID == IDC_MAX)
        m_bUpper = nID == IDC_MAX;
    UpdateEdits();
}

void CPageAnaAdvP2Range::OnEditChange(int nID)
{
    if (nID != IDC_MIN_EDIT && nID != IDC_MAX_EDIT)
        return;
    auto* e = qobject_cast<QLineEdit*>(GetDlgItemWidget(nID));
    // An emptied edit gets "0.0" back, selected so that the next key replaces it. Setting the text
    // can raise the change notification again, but the text is no longer empty then, so the
    // handler does not loop.
    if (e && e->text().isEmpty()) {
        e->setText(kZero);
        e->selectAll();
    }
}

void CPageAnaAdvP2Range::UpdateEdits()
{
    Enable(IDC_MIN_EDIT, m_bLower);
    Enable(IDC_MAX_EDIT, m_bUpper);
}

BOOL CPageAnaAdvP2Range::OnKillActive()
{
    // The base call comes first because it brings the edits' text into m_strLower and m_strUpper,
    // which the checks below read.
    if (!CAnaDefPage::OnKillActive())
        return FALSE;
    double lower = 0, upper = 0;
    const bool lowerOk = LimitValue(m_strLower, lower), upperOk = LimitValue(m_strUpper, upper);
    // The text of a limit that is off is not checked, so leftovers in a disabled edit cannot hold
    // the user on the page.
    if ((m_bLower && !lowerOk) || (m_bUpper && !upperOk)) {
        AfxMessageBox(QStringLiteral("Please enter a number."), MB_OK | MB_ICONEXCLAMATION);
        // When both texts are bad the focus goes to the lower limit; the upper one is reported on
        // the next try.
        if (QWidget* w = GetDlgItemWidget(m_bLower && !lowerOk ? IDC_MIN_EDIT : IDC_MAX_EDIT))
            w->setFocus();
        return FALSE;
    }
    // Compares numbers, not text: 9 to 10 passes although "10" sorts before "9". Equal limits pass
    // as well.
    if (m_bLower && m_bUpper && upper < lower) {
        AfxMessageBox(IDS_LOWER_ABOVE_UPPER, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL CPageAnaAdvP2Range::OnApply()
{
    if (m_pReportDef) {
        m_pReportDef->bLowerResponseLimit = m_bLower;
        m_pReportDef->bUpperResponseLimit = m_bUpper;
        // The texts are stored even when their limit is off, so the two flags decide whether a
        // text counts. OnInitDialog shows "0.0" for a limit that is off.
        m_pReportDef->szLowerResponseLimit = m_strLower.toStdString();
        m_pReportDef->szUpperResponseLimit = m_strUpper.toStdString();
    }
    return CAnaDefPage::OnApply();
}

// --- Stable Load -------------------------------------------------------------

namespace {
constexpr int IDC_LOAD_OFF = 101, IDC_LOAD_ALL = 102, IDC_LOAD_CUSTOM = 103;
constexpr int IDC_AT_LEAST = 1010, IDC_AT_MOST = 1160, IDC_SPIN_LEAST = 4027, IDC_SPIN_MOST = 4028;
constexpr int IDC_RANGE = 9026, IDC_AND_LABEL = 4033, IDC_AT_MOST_LABEL = 4034, IDC_AT_LEAST_LABEL = 4032;
constexpr int kAll = CLoadTestReportDef::kAll;
} // namespace

CPageAnaAdvP3Stable::CPageAnaAdvP3Stable() : CAnaDefPage(IDD) {}

BOOL CPageAnaAdvP3Stable::OnInitDialog()
{
    if (m_pReportDef) {
        const CLoadTestReportDef& d = *m_pReportDef;
        // The mode is the radio's position: 0 off, 1 all testers, 2 a custom number. With
        // bLoadLevel set, level 50 gives 2 and kAll gives 1; a cleared flag or level 0 gives 0.
        m_nMode = d.bLoadLevel && d.nLoadLevel != 0 && d.nLoadLevel != kAll ? 2 : d.bLoadLevel && d.nLoadLevel == kAll ? 1 : 0;
        // 0 and kAll stand for the other two modes, so the custom edit starts at 1 for them.
        m_nAtLeast = d.nLoadLevel == 0 || d.nLoadLevel == kAll ? 1 : d.nLoadLevel;
        // Keeps "at most" from falling below "at least": level 50 with a stored maximum of 10
        // gives 50.
        m_nAtMost = std::max(d.nLoadLevelMax, m_nAtLeast);
        m_bRange = d.bLoadLevelRange ? 1 : 0;
    }
    CAnaDefPage::OnInitDialog();
    SetSpinRange(this, IDC_SPIN_LEAST, 0, kAll);
    SetSpinRange(this, IDC_SPIN_MOST, 0, kAll);
    UpdateControls();
    return TRUE;
}

void CPageAnaAdvP3Stable::DoDataExchange(CDataExchange* pDX)
{
    DDX_RadioGroup(pDX, {IDC_LOAD_OFF, IDC_LOAD_ALL, IDC_LOAD_CUSTOM}, m_nMode);
    DDX_Check(pDX, IDC_RANGE, m_bRange);
    // The numbers count only for a custom number of virtual testers.
    if (pDX->m_bSaveAndValidate && m_nMode != 2)
        return;
    // While loading, both numbers are shown in every mode, so the edits are already filled when
    // the user switches to custom.
    DDX_Text(pDX, IDC_AT_LEAST, m_nAtLeast);
    DDX_Text(pDX, IDC_AT_MOST, m_nAtMost);
    // Without Range "at most" is hidden: a value below "at least" there
    // means no upper bound, as when Range is switched off.
    if (pDX->m_bSaveAndValidate && !m_bRange && m_nAtMost < m_nAtLeast)
        m_nAtMost = kAll;
    // Must come after the adjustment above, since m_nAtMost is the upper bound here. With 20 and
    // 10, Range on is refused, while Range off has turned the 10 into kAll and passes.
    DDV_MinMaxInt(pDX, m_nAtLeast, 0, m_nAtMost);
}

void CPageAnaAdvP3Stable::OnClicked(int nID)
{
    if (nID == IDC_LOAD_OFF || nID == IDC_LOAD_ALL || nID == IDC_LOAD_CUSTOM) {
        m_nMode = nID == IDC_LOAD_OFF ? 0 : nID == IDC_LOAD_ALL ? 1 : 2;
        // Brings the "at most" edit back in line before UpdateControls shows or enables it.
        RereadEdits();
    } else if (nID == IDC_RANGE) {
        m_bRange = IsDlgButtonChecked(IDC_RANGE) ? 1 : 0;
        RereadEdits();
    }
    UpdateControls();
}

// Works on the text in the edits, because the members do not change until the next data exchange.
// Turning Range on with 20 and kAll puts 20 into "at most", a bound the user can edit; turning it
// off with 20 and 10 puts kAll there, meaning no upper bound.
void CPageAnaAdvP3Stable::RereadEdits()
{
    const int least = CCustomSpin::ParseBuddyText(GetDlgItemText(IDC_AT_LEAST));
    int most = CCustomSpin::ParseBuddyText(GetDlgItemText(IDC_AT_MOST));
    if (m_bRange && (most < least || most == kAll))
        most = least;
    else if (!m_bRange && most < least)
        most = kAll;
    SetDlgItemText(IDC_AT_MOST, QString::number(most));
}

// Two independent rules: the mode decides whether the number controls are enabled, and Range
// decides whether the "at most" part is visible. With Range on in another mode that part is
// visible but disabled.
void CPageAnaAdvP3Stable::UpdateControls()
{
    const bool custom = m_nMode == 2;
    for (int id : {IDC_AT_LEAST, IDC_SPIN_LEAST, IDC_RANGE, IDC_AT_LEAST_LABEL, IDC_AT_MOST, IDC_SPIN_MOST,
                   IDC_AND_LABEL, IDC_AT_MOST_LABEL})
        Enable(id, custom);
    for (int id : {IDC_AT_MOST, IDC_SPIN_MOST, IDC_AND_LABEL, IDC_AT_MOST_LABEL})
        Show(id, m_bRange != 0);
}

BOOL CPageAnaAdvP3Stable::OnApply()
{
    if (m_pReportDef) {
        CLoadTestReportDef& d = *m_pReportDef;
        // A local copy, so that storing does not change the choice shown on the page.
        int mode = m_nMode;
        // A custom number of zero testers is stored as off, which is also how OnInitDialog reads
        // level 0.
        if (mode == 2 && m_nAtLeast == 0 && (!m_bRange || m_nAtMost == 0))
            mode = 0;
        d.bLoadLevel = mode != 0;
        d.nLoadLevel = mode == 0 ? 0 : mode == 1 ? kAll : m_nAtLeast;
        // Outside the custom mode the maximum is reset to kAll and the range flag cleared, so no
        // old bounds stay behind in the definition.
        d.nLoadLevelMax = mode == 2 ? m_nAtMost : kAll;
        d.bLoadLevelRange = mode == 2 ? m_bRange : 0;
    }
    return CAnaDefPage::OnApply();
}

// --- Response Types (performance, status) ------------------------------------

namespace {
constexpr int IDC_TYPES_ALL = 101, IDC_TYPES_SPECIFIC = 102;
}

CPageAnaAdvP4TypesPerf::CPageAnaAdvP4TypesPerf() : CAnaDefPage(IDD) {}
CPageAnaAdvP4TypesPerf::CPageAnaAdvP4TypesPerf(UINT nIDTemplate) : CAnaDefPage(nIDTemplate) {}

// Each row ties a check box to its letter and its field, and the row order is the order of the
// letters that OnApply builds. The id alone does not tell the field: 1172 is bOthersChecked here
// but bTestcaseChecked on the status page.
QList<CPageAnaAdvP4TypesPerf::TypeCheck> CPageAnaAdvP4TypesPerf::Checks() const
{
    return {{104, 'c', &CLoadTestReportDef::bHttpConnectionChecked},
            {1093, 'b', &CLoadTestReportDef::bBlockTimersChecked},
            {1172, 'r', &CLoadTestReportDef::bOthersChecked}};
}

CPageAnaAdvP4TypesStatus::CPageAnaAdvP4TypesStatus() : CPageAnaAdvP4TypesPerf(IDD) {}

QList<CPageAnaAdvP4TypesPerf::TypeCheck> CPageAnaAdvP4TypesStatus::Checks() const
{
    return {{104, 'c', &CLoadTestReportDef::bHttpConnectionChecked},
            {1093, 'b', &CLoadTestReportDef::bBlockTimersChecked},
            {1172, 'i', &CLoadTestReportDef::bTestcaseChecked},
            {1173, 'r', &CLoadTestReportDef::bOthersChecked}};
}

// Calls the virtual Checks, so the status page reuses this code, OnApply and UpdateChecks with its
// own four rows.
BOOL CPageAnaAdvP4TypesPerf::OnInitDialog()
{
    CAnaDefPage::OnInitDialog();
    if (m_pReportDef) {
        CheckDlgButton(m_pReportDef->bResponseTypes ? IDC_TYPES_SPECIFIC : IDC_TYPES_ALL, 1);
        for (const TypeCheck& c : Checks())
            CheckDlgButton(c.nID, (*m_pReportDef).*c.field ? 1 : 0);
    }
    UpdateChecks();
    return TRUE;
}

void CPageAnaAdvP4TypesPerf::OnClicked(int nID)
{
    if (nID == IDC_TYPES_ALL || nID == IDC_TYPES_SPECIFIC)
        UpdateChecks();
}

// The boxes are disabled but not cleared when "all" is chosen, so the user's selection is still
// there on switching back.
void CPageAnaAdvP4TypesPerf::UpdateChecks()
{
    const bool specific = IsDlgButtonChecked(IDC_TYPES_SPECIFIC) != 0;
    for (const TypeCheck& c : Checks())
        Enable(c.nID, specific);
}

BOOL CPageAnaAdvP4TypesPerf::OnApply()
{
    if (m_pReportDef) {
        std::string letters;
        for (const TypeCheck& c : Checks()) {
            // The box states are stored whether or not "specific" is chosen, so the page can show
            // them again later.
            const bool on = IsDlgButtonChecked(c.nID) != 0;
            (*m_pReportDef).*c.field = on ? 1 : 0;
            if (on)
                letters += c.letter;
        }
        // "Specific" with no box checked falls back to all types. With the c and r boxes checked
        // the letters are "cr"; otherwise the flag is 0 and szRespTypes is absent.
        const bool specific = IsDlgButtonChecked(IDC_TYPES_SPECIFIC) != 0 && !letters.empty();
        m_pReportDef->bResponseTypes = specific ? 1 : 0;
        m_pReportDef->szRespTypes = specific ? OptString(letters) : std::nullopt;
    }
    return CAnaDefPage::OnApply();
}

// --- List pairs over a letter table --------------------------------------------

CAnaListPairPage::CAnaListPairPage(UINT nIDTemplate, const LetterName* table, int count,
                                   OptString CLoadTestReportDef::*field)
    : CAnaDefPage(nIDTemplate), m_pTable(table), m_nCount(count), m_pField(field)
{
}

BOOL CAnaListPairPage::OnInitDialog()
{
    CAnaDefPage::OnInitDialog();
    QListWidget* available = List(IDC_AVAILABLE);
    QListWidget* selected = List(IDC_SELECTED);
    if (!available || !selected)
        return TRUE;
    // The field has three forms: absent means that everything is selected, "n" alone means
    // nothing, and other text is a set of letters. OnApply writes the same three forms.
    const OptString value = m_pReportDef ? (*m_pReportDef).*m_pField : OptString();
    for (int i = 0; i < m_nCount; ++i) {
        const LetterName& e = m_pTable[i];
        bool isSelected = true;
        // This test has to come before the letter search, which would take "n" for a letter to
        // look up in the table.
        if (value && *value == "n")
            isSelected = false;
        else if (value)
            isSelected = value->find(e.letter) != std::string::npos;
        (isSelected ? selected : available)->addItem(QString::fromLatin1(e.name));
    }
    UpdateButtons();
    return TRUE;
}

void CAnaListPairPage::Move(int nFrom, int nTo, bool bAll)
{
    MoveListEntries(List(nFrom), List(nTo), bAll);
    UpdateButtons();
}

void CAnaListPairPage::OnClicked(int nID)
{
    if (nID == IDC_MOVE || nID == IDC_MOVE_ALL)
        Move(IDC_AVAILABLE, IDC_SELECTED, nID == IDC_MOVE_ALL);
    else if (nID == IDC_BACK || nID == IDC_BACK_ALL)
        Move(IDC_SELECTED, IDC_AVAILABLE, nID == IDC_BACK_ALL);
}

void CAnaListPairPage::OnListDblClk(int nID)
{
    QListWidget* from = List(nID);
    if (!from || (nID != IDC_AVAILABLE && nID != IDC_SELECTED))
        return;
    // Moves just the current row, while the Move and Back buttons go through MoveListEntries with
    // the whole list.
    MoveListEntry(from, List(nID == IDC_AVAILABLE ? IDC_SELECTED : IDC_AVAILABLE), from->currentRow());
    UpdateButtons();
}

void CAnaListPairPage::OnListSelChange(int) { UpdateButtons(); }

// Has to run after each change of the entries or the selection: the single-step buttons need a
// selected entry in their source list, the "all" buttons at least one entry.
void CAnaListPairPage::UpdateButtons()
{
    const QListWidget* available = List(IDC_AVAILABLE);
    const QListWidget* selected = List(IDC_SELECTED);
    Enable(IDC_MOVE, HasSelectedEntries(available));
    Enable(IDC_MOVE_ALL, available && available->count() > 0);
    Enable(IDC_BACK, HasSelectedEntries(selected));
    Enable(IDC_BACK_ALL, selected && selected->count() > 0);
}

BOOL CAnaListPairPage::OnApply()
{
    const QListWidget* available = List(IDC_AVAILABLE);
    const QListWidget* selected = List(IDC_SELECTED);
    if (m_pReportDef && available && selected) {
        OptString& field = (*m_pReportDef).*m_pField;
        // Tested first, so two empty lists count as everything selected. Storing an absent value
        // keeps "all" apart from a list of letters.
        if (available->count() == 0) {
            field = std::nullopt;
        } else if (selected->count() == 0) {
            field = std::string("n");
        } else {
            std::string letters;
            // The lists hold only names, so each name is looked up in the table again to find its
            // letter. Names must be unique there: a repeated one would add a letter for each
            // match. The letters follow the order of the selected list, which does no harm to
            // OnInitDialog because it searches for each letter.
            for (const QString& name : ListEntries(selected))
                for (int i = 0; i < m_nCount; ++i)
                    if (name == QLatin1String(m_pTable[i].name))
                        letters += m_pTable[i].letter;
            field = letters;
        }
    }
    return CAnaDefPage::OnApply();
}

CPageAnaAdvP4Types::CPageAnaAdvP4Types()
    : CAnaListPairPage(IDD, kTraceResponseTypes, int(std::size(kTraceResponseTypes)),
                       &CLoadTestReportDef::szResponseTypes)
{
}

CPageAnaAdvEnv::CPageAnaAdvEnv()
    : CAnaListPairPage(IDD, kTraceEnvVars, int(std::size(kTraceEnvVars)), &CLoadTestReportDef::szEnvVars)
{
}

// --- Pages of one radio group ----------------------------------------------

CAnaRadioPage::CAnaRadioPage(UINT nIDTemplate, std::vector<Choice> choices, int CLoadTestReportDef::*field,
                             int nFallback)
    : CAnaDefPage(nIDTemplate), m_choices(std::move(choices)), m_pField(field), m_nFallback(nFallback)
{
}

// m_nChoice is a position in m_choices, not the stored value. A value that is not among the
// choices, or a null m_pField, leaves the fallback position. It is set before the base call, which
// shows it through DoDataExchange.
BOOL CAnaRadioPage::OnInitDialog()
{
    m_nChoice = m_nFallback;
    if (m_pReportDef && m_pField)
        for (size_t i = 0; i < m_choices.size(); ++i)
            if (m_choices[i].value == (*m_pReportDef).*m_pField)
                m_nChoice = int(i);
    return CAnaDefPage::OnInitDialog();
}

// Loading checks exactly the radio at m_nChoice. Saving looks for the checked one, and if none is
// checked m_nChoice keeps its old position.
void CAnaRadioPage::DoDataExchange(CDataExchange* pDX)
{
    for (size_t i = 0; i < m_choices.size(); ++i) {
        if (!pDX->m_bSaveAndValidate)
            CheckDlgButton(m_choices[i].nID, int(i) == m_nChoice ? 1 : 0);
        else if (IsDlgButtonChecked(m_choices[i].nID))
            m_nChoice = int(i);
    }
}

BOOL CAnaRadioPage::OnApply()
{
    // A position outside the list, such as a fallback of -1, matches no radio and leaves the
    // definition unchanged.
    if (m_pReportDef && m_pField && m_nChoice >= 0 && m_nChoice < int(m_choices.size()))
        (*m_pReportDef).*m_pField = m_choices[size_t(m_nChoice)].value;
    return CAnaDefPage::OnApply();
}

CPageAnaAdvP5Sorting::CPageAnaAdvP5Sorting()
    : CAnaRadioPage(IDD, {{101, 0}, {102, 1}}, &CLoadTestReportDef::bMagnitudeSort)
{
}

CPageAnaAdvSortingResp::CPageAnaAdvSortingResp()
    : CAnaRadioPage(IDD, {{101, 0}, {102, 1}, {103, 2}}, &CLoadTestReportDef::nSorting)
{
}

// Each pair is a control id and the value it stores; the ids need not be consecutive, as 1061 for
// value 3 shows.
CPageAnaAdvP7Summary::CPageAnaAdvP7Summary()
    : CAnaRadioPage(IDD, {{101, 0}, {102, 1}, {103, 2}, {1061, 3}}, &CLoadTestReportDef::nSummaryChecked)
{
}

CPageAnaAdvUsageSummary::CPageAnaAdvUsageSummary()
    : CAnaRadioPage(IDD, {{101, 0}, {102, 1}, {103, 2}, {1061, 3}}, &CLoadTestReportDef::nSummaryChecked)
{
}

// All 97, pass 101, fail 117 (the analyzer's status letters).
CPageAnaAdvRespStatus::CPageAnaAdvRespStatus()
    : CAnaRadioPage(IDD, {{103, 97}, {101, 101}, {102, 117}}, &CLoadTestReportDef::nResponseStatus)
{
}

CPageAnaAdvTypesResp::CPageAnaAdvTypesResp() : CAnaRadioPage(IDD, {{101, 0}, {102, 1}, {103, 2}}, nullptr) {}

// --- Calculation ---------------------------------------------------------------

CPageAnaCalculation::CPageAnaCalculation() : CAnaDefPage(IDD) {}

BOOL CPageAnaCalculation::OnInitDialog()
{
    CAnaDefPage::OnInitDialog();
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CALCULATION));
    if (!combo)
        return TRUE;
    QStringList names;
    for (const std::string& n : CLoadTestReportDef::CalculationNames())
        names << QString::fromStdString(n);
    // Sorted for display, so a position in the combo box says nothing about the calculation. Both
    // loading and storing therefore go by name.
    names.sort(Qt::CaseInsensitive);
    combo->addItems(names);
    const std::string current =
        CLoadTestReportDef::CalculationName(m_pReportDef ? m_pReportDef->szCalculation : OptString());
    // findText returns -1 for a name that is not in the list; the first entry is selected then.
    combo->setCurrentIndex(std::max(0, combo->findText(QString::fromStdString(current))));
    return TRUE;
}

BOOL CPageAnaCalculation::OnApply()
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CALCULATION));
    // An empty combo box has the index -1, and the stored calculation stays as it is.
    if (m_pReportDef && combo && combo->currentIndex() >= 0)
        m_pReportDef->szCalculation = CLoadTestReportDef::CalculationCode(combo->currentText().toStdString());
    return CAnaDefPage::OnApply();
}

// --- Graph -----------------------------------------------------------------------

namespace {
constexpr int IDC_X_LABEL = 4042, IDC_Y_LABEL = 4041, IDC_HEADER = 4043, IDC_FOOTER = 4044;
}

CPageAnaAdvP6Graph::CPageAnaAdvP6Graph() : CAnaDefPage(IDD) {}
CPageAnaAdvP6Graph::CPageAnaAdvP6Graph(UINT nIDTemplate) : CAnaDefPage(nIDTemplate) {}

// A radio's position in this list plus FirstType is the value kept in nGraphTypeChecked, so the
// order matters and must not be sorted by id. 1065 stands third here but last on the response
// page.
QList<int> CPageAnaAdvP6Graph::TypeRadios() const { return {1061, 1062, 1065, 1063, 1064}; }

CPageAnaAdvGraphResp::CPageAnaAdvGraphResp() : CPageAnaAdvP6Graph(IDD) {}

QList<int> CPageAnaAdvGraphResp::TypeRadios() const { return {1061, 1062, 1063, 1064, 1065}; }

BOOL CPageAnaAdvP6Graph::OnInitDialog()
{
    if (m_pReportDef) {
        const CLoadTestReportDef& d = *m_pReportDef;
        // A method outside 0 to 2 is shown as 2, so that one of the three radios is always
        // checked.
        m_nMethod = d.nGraphMethodChecked >= 0 && d.nGraphMethodChecked <= 2 ? d.nGraphMethodChecked : 2;
        const int first = FirstType(), count = int(TypeRadios().size());
        // The valid values are as many as there are radios: if the first type were 1, five radios
        // would take 1 to 5, and 6 would give the fallback.
        m_nType = d.nGraphTypeChecked >= first && d.nGraphTypeChecked < first + count ? d.nGraphTypeChecked
                                                                                         : FallbackType();
        m_strXAxis = FromOpt(d.szXAxisLabel);
        m_strYAxis = FromOpt(d.szYAxisLabel);
        m_strHeader = FromOpt(d.szHeaderLine);
        m_strFooter = FromOpt(d.szFooterLine);
    }
    return CAnaDefPage::OnInitDialog();
}

void CPageAnaAdvP6Graph::DoDataExchange(CDataExchange* pDX)
{
    DDX_RadioGroup(pDX, {101, 102, 103}, m_nMethod);
    const QList<int> radios = TypeRadios();
    int index = m_nType - FirstType();
    // DDX_RadioGroup takes an initializer list: go through the radios here.
    if (pDX->m_bSaveAndValidate) {
        // Without a checked radio the index computed above stays, and so does m_nType.
        for (int i = 0; i < radios.size(); ++i)
            if (IsDlgButtonChecked(radios[i]))
                index = i;
        m_nType = FirstType() + index;
    } else {
        for (int i = 0; i < radios.size(); ++i)
            CheckDlgButton(radios[i], i == index ? 1 : 0);
    }
    // A limit of 0 or less means that the labels may have any length.
    const int limit = LabelLimit();
    const std::pair<int, QString*> labels[] = {
        {IDC_X_LABEL, &m_strXAxis}, {IDC_Y_LABEL, &m_strYAxis}, {IDC_HEADER, &m_strHeader}, {IDC_FOOTER, &m_strFooter}};
    for (const auto& [id, text] : labels) {
        // The length check directly follows the exchange of the same control, as MFC requires: a
        // failed check puts the focus on the control exchanged last.
        DDX_Text(pDX, id, *text);
        if (limit > 0)
            DDV_MaxChars(pDX, *text, limit);
    }
}

BOOL CPageAnaAdvP6Graph::OnApply()
{
    if (m_pReportDef) {
        CLoadTestReportDef& d = *m_pReportDef;
        d.nGraphMethodChecked = m_nMethod;
        d.nGraphTypeChecked = m_nType;
        d.szXAxisLabel = ToOpt(m_strXAxis);
        d.szYAxisLabel = ToOpt(m_strYAxis);
        d.szHeaderLine = ToOpt(m_strHeader);
        d.szFooterLine = ToOpt(m_strFooter);
    }
    return CAnaDefPage::OnApply();
}

// --- Percentiles -------------------------------------------------------------------

CPageAnaAdvPercentiles::CPageAnaAdvPercentiles() : CAnaDefPage(IDD) {}

// Tells how many percentiles an entry stands for: "95" is 1 and "90-95" is 95 - 90 + 1 = 6.
int CPageAnaAdvPercentiles::EntryCount(const QString& entry)
{
    // The search starts at the second character, so a leading minus sign is not taken for the dash
    // of a range.
    const int dash = entry.indexOf(u'-', 1);
    if (dash < 0)
        return 1;
    const qint64 a = entry.left(dash).trimmed().toLongLong();
    const qint64 b = entry.mid(dash + 1).trimmed().toLongLong();
    // Entries may come from a stored definition: a reversed range such as "95-90" gives -4 and
    // counts as 0, and the upper bound keeps a huge range within an int.
    return int(std::clamp<qint64>(b - a + 1, 0, 1000000));
}

BOOL CPageAnaAdvPercentiles::OnInitDialog()
{
    CAnaDefPage::OnInitDialog();
    m_strFiveList = AfxLoadString(IDS_FIVE_PERCENTILES);
    m_strTwelveList = AfxLoadString(IDS_TWELVE_PERCENTILES);
    m_bTwelve = m_pReportDef && m_pReportDef->bWideFormat;
    m_nMaxCount = m_bTwelve ? 12 : 5;
    // A stored list wins over the layout's default even when it is empty; only an absent one
    // brings in the default.
    m_strPercentiles = m_pReportDef && m_pReportDef->szPercentiles ? FromOpt(m_pReportDef->szPercentiles)
                                                                   : (m_bTwelve ? m_strTwelveList : m_strFiveList);
    CheckDlgButton(m_bTwelve ? IDC_TWELVE : IDC_FIVE, 1);
    CheckDlgButton(IDC_SINGLE, 1);
    CheckDlgButton(IDC_INTERPOLATE, m_pReportDef && m_pReportDef->bPercentileInterpolation ? 1 : 0);
    SetSpinRange(this, IDC_SPIN_FIRST, 0, 100);
    SetSpinRange(this, IDC_SPIN_SECOND, 0, 100);
    FillList(m_strPercentiles);
    UpdateButtons();
    return TRUE;
}

void CPageAnaAdvPercentiles::FillList(const QString& joined)
{
    QListWidget* list = List(IDC_LIST);
    if (!list)
        return;
    list->clear();
    list->addItems(SplitListEntries(joined));
    Recount();
}

// The list box is the source, and m_strPercentiles and m_nCount are derived from it. It must run
// after each change of the list, or OnAdd would test the limit against an old count. Overlaps are
// not merged: "5" and "4-6" count as 4.
void CPageAnaAdvPercentiles::Recount()
{
    const QStringList entries = ListEntries(List(IDC_LIST));
    m_strPercentiles = entries.join(Separator());
    m_nCount = 0;
    for (const QString& e : entries)
        m_nCount += EntryCount(e);
}

void CPageAnaAdvPercentiles::UpdateButtons()
{
    const bool range = IsDlgButtonChecked(IDC_MINMAX) != 0;
    Enable(IDC_SECOND, range);
    Enable(IDC_SPIN_SECOND, range);
    Enable(IDC_DELETE, HasSelectedEntries(List(IDC_LIST)));
}

void CPageAnaAdvPercentiles::OnClicked(int nID)
{
    switch (nID) {
    case IDC_FIVE:
    case IDC_TWELVE:
        SwitchLayout(nID == IDC_TWELVE);
        break;
    case IDC_SINGLE:
    case IDC_MINMAX:
        UpdateButtons();
        break;
    case IDC_ADD:
        OnAdd();
        break;
    case IDC_DELETE:
        OnDelete();
        break;
    default:
        break;
    }
}

void CPageAnaAdvPercentiles::OnListSelChange(int) { UpdateButtons(); }

void CPageAnaAdvPercentiles::OnAdd()
{
    QListWidget* list = List(IDC_LIST);
    if (!list)
        return;
    const bool range = IsDlgButtonChecked(IDC_MINMAX) != 0;
    const QString first = GetDlgItemText(IDC_FIRST).trimmed();
    const QString second = GetDlgItemText(IDC_SECOND).trimmed();
    bool okA = false, okB = true;
    const int a = first.toInt(&okA);
    // An empty second box passes as 0 here; the check below refuses it when a range is wanted.
    const int b = second.isEmpty() ? 0 : second.toInt(&okB);
    if (first.isEmpty() || !okA || !okB || a < 0 || a > 100 || b < 0 || b > 100 || (range && second.isEmpty())) {
        AfxMessageBox(IDS_PERCENTILE_RANGE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    QString entry = first;
    int count = 1;
    if (range) {
        if (b < a) {
            AfxMessageBox(IDS_MAX_BELOW_MIN, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // A range with equal ends is stored as a single value: 50 to 50 becomes "50" and counts
        // once.
        if (a < b) {
            entry = first + u'-' + second;
            count = b - a + 1;
        }
    }
    // The limit is on percentiles, not list entries: with 3 in use in the five-percentile layout,
    // "90-92" would make 6 and is refused.
    if (m_nCount + count > m_nMaxCount) {
        AfxMessageBox(IDS_PERCENTILES_EXCEED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A repeated entry is dropped without a message. The comparison is by text, so "5" and "05"
    // are different entries.
    if (ListEntries(list).contains(entry))
        return;
    list->addItem(entry);
    Recount();
    UpdateButtons();
}

void CPageAnaAdvPercentiles::OnDelete()
{
    QListWidget* list = List(IDC_LIST);
    if (!list)
        return;
    // Goes from the last row to the first, so that removing a row does not shift those still to be
    // visited. takeItem hands the item over to the caller, hence the delete.
    for (int row = list->count() - 1; row >= 0; --row)
        if (list->item(row)->isSelected())
            delete list->takeItem(row);
    Recount();
    UpdateButtons();
}

// Each layout has its own list, so switching to the other one and back restores what was there
// before.
void CPageAnaAdvPercentiles::SwitchLayout(bool bTwelve)
{
    if (bTwelve == m_bTwelve)
        return;
    // Recount brings m_strPercentiles up to date, and the text is then kept for the old layout.
    // This has to happen before m_bTwelve changes, or the list would end up under the wrong
    // layout.
    Recount();
    (m_bTwelve ? m_strTwelveList : m_strFiveList) = m_strPercentiles;
    m_bTwelve = bTwelve;
    m_nMaxCount = bTwelve ? 12 : 5;
    FillList(bTwelve ? m_strTwelveList : m_strFiveList);
    UpdateButtons();
}

BOOL CPageAnaAdvPercentiles::OnApply()
{
    if (m_pReportDef) {
        Recount();
        m_pReportDef->bWideFormat = m_bTwelve ? 1 : 0;
        m_pReportDef->bPercentileInterpolation = IsDlgButtonChecked(IDC_INTERPOLATE) ? 1 : 0;
        // Stored as text even when empty, not through ToOpt: an absent value would make
        // OnInitDialog fill in the defaults for a list that the user has emptied. Only the list of
        // the layout in use is stored.
        m_pReportDef->szPercentiles = m_strPercentiles.toStdString();
    }
    return CAnaDefPage::OnApply();
}

// --- Test Script Filters -------------------------------------------------------------

const CPageAnaAdvSourceLine::EntryGroup CPageAnaAdvSourceLine::kGroups[2] = {
    {4016, 1061, 103, 1010, 1160, 4028, 4029, 1159, 4018, IDS_SOURCE_MAX_BELOW_MIN},
    {4017, 102, 101, 1050, 1175, 4030, 4031, 4019, 4020, IDS_MAX_BELOW_MIN},
};

CPageAnaAdvSourceLine::CPageAnaAdvSourceLine() : CAnaDefPage(IDD) {}

BOOL CPageAnaAdvSourceLine::OnInitDialog()
{
    CAnaDefPage::OnInitDialog();
    const OptString fields[2] = {m_pReportDef ? m_pReportDef->szSourceLine : OptString(),
                                 m_pReportDef ? m_pReportDef->szCommandCount : OptString()};
    // Row 0 of kGroups edits szSourceLine and row 1 szCommandCount; OnApply relies on the same
    // order. The rest of the page finds its group by control id, so both groups share one set of
    // methods.
    for (int i = 0; i < 2; ++i) {
        const EntryGroup& g = kGroups[i];
        SetSpinRange(this, g.nSpinFirst, 1, 32767);
        SetSpinRange(this, g.nSpinSecond, 1, 32767);
        CheckDlgButton(g.nSingle, 1);
        if (QListWidget* list = List(g.nList))
            list->addItems(SplitListEntries(FromOpt(fields[i])));
        UpdateGroup(g);
    }
    return TRUE;
}

void CPageAnaAdvSourceLine::UpdateGroup(const EntryGroup& g)
{
    const bool range = IsDlgButtonChecked(g.nMinMax) != 0;
    Enable(g.nSecond, range);
    Enable(g.nSpinSecond, range);
    Enable(g.nDelete, HasSelectedEntries(List(g.nList)));
}

void CPageAnaAdvSourceLine::OnClicked(int nID)
{
    // No break is needed, because the two groups have no control id in common.
    for (const EntryGroup& g : kGroups) {
        if (nID == g.nAdd)
            OnAdd(g);
        else if (nID == g.nDelete)
            OnDelete(g);
        else if (nID == g.nSingle || nID == g.nMinMax)
            UpdateGroup(g);
    }
}

void CPageAnaAdvSourceLine::OnListSelChange(int nID)
{
    for (const EntryGroup& g : kGroups)
        if (nID == g.nList)
            UpdateGroup(g);
}

void CPageAnaAdvSourceLine::OnAdd(const EntryGroup& g)
{
    QListWidget* list = List(g.nList);
    if (!list)
        return;
    const bool range = IsDlgButtonChecked(g.nMinMax) != 0;
    const QString first = GetDlgItemText(g.nFirst).trimmed();
    const QString second = GetDlgItemText(g.nSecond).trimmed();
    // The second number counts as valid from the start when no range is wanted, as it is not
    // parsed then.
    bool okA = false, okB = !range;
    const int a = first.toInt(&okA);
    const int b = range ? second.toInt(&okB) : 0;
    if (!okA || a < 1 || a > 32767 || !okB || (range && (b < 1 || b > 32767))) {
        AfxMessageBox(QStringLiteral("Please enter an integer between 1 and 32767."), MB_OK | MB_ICONEXCLAMATION);
        // The focus goes to the second edit only when the first number is good, so that the first
        // mistake is corrected first.
        if (QWidget* w = GetDlgItemWidget(okA && a >= 1 && a <= 32767 ? g.nSecond : g.nFirst))
            w->setFocus();
        return;
    }
    if (range && b < a) {
        AfxMessageBox(g.nIDSOrder, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Unlike on the percentiles page, a range with equal ends stays a range: 5 to 5 is added as
    // "5-5". The number of entries has no limit here.
    const QString entry = range ? first + u'-' + second : first;
    if (!ListEntries(list).contains(entry))
        list->addItem(entry);
    UpdateGroup(g);
}

void CPageAnaAdvSourceLine::OnDelete(const EntryGroup& g)
{
    QListWidget* list = List(g.nList);
    if (!list)
        return;
    // Backwards for the same reason as in the percentile list: removing a row shifts the rows
    // after it.
    for (int row = list->count() - 1; row >= 0; --row)
        if (list->item(row)->isSelected())
            delete list->takeItem(row);
    UpdateGroup(g);
}

BOOL CPageAnaAdvSourceLine::OnApply()
{
    if (m_pReportDef) {
        // An empty list is stored as an absent value, which OnInitDialog shows as an empty list
        // again.
        m_pReportDef->szSourceLine = ToOpt(JoinListEntries(List(kGroups[0].nList)));
        m_pReportDef->szCommandCount = ToOpt(JoinListEntries(List(kGroups[1].nList)));
    }
    return CAnaDefPage::OnApply();
}

// --- Timestamps ------------------------------------------------------------------------

CPageAnaAdvTimestamps::CPageAnaAdvTimestamps() : CAnaDefPage(IDD) {}

BOOL CPageAnaAdvTimestamps::OnInitDialog()
{
    CAnaDefPage::OnInitDialog();
    // The box has the opposite sense of the field: checked means bTimestamps is 0. OnApply turns
    // it round in the same way, so the two must change together.
    CheckDlgButton(104, m_pReportDef && m_pReportDef->bTimestamps == 0 ? 1 : 0);
    return TRUE;
}

BOOL CPageAnaAdvTimestamps::OnApply()
{
    if (m_pReportDef)
        m_pReportDef->bTimestamps = IsDlgButtonChecked(104) ? 0 : 1;
    return CAnaDefPage::OnApply();
}

// --- Options (Command Data) ----------------------------------------------------------------

namespace {
struct OptionCheck {
    int nID;
    int CLoadTestReportDef::*field;
    const char* escape; // the two-character text of an escape, or none
};
// One table drives both loading and storing. The escapes are written with a doubled backslash, so
// each is a backslash and a letter, not the control character. Rows with a null escape set their
// field and add nothing to szEscapeSequence.
const OptionCheck kOptionChecks[] = {
    {104, &CLoadTestReportDef::bProcessInFull, nullptr},  {1093, &CLoadTestReportDef::bProcessErrors, nullptr},
    {1172, &CLoadTestReportDef::bCarriageReturn, "\\r"}, {1173, &CLoadTestReportDef::bNewLine, "\\n"},
    {1174, &CLoadTestReportDef::bBackSpace, "\\b"},      {4010, &CLoadTestReportDef::bFormFeed, "\\f"},
    {4009, &CLoadTestReportDef::bHorizontalTab, "\\t"},
};
} // namespace

CPageAnaAdvOptions::CPageAnaAdvOptions() : CAnaDefPage(IDD) {}

BOOL CPageAnaAdvOptions::OnInitDialog()
{
    CAnaDefPage::OnInitDialog();
    for (const OptionCheck& c : kOptionChecks)
        CheckDlgButton(c.nID, m_pReportDef && (*m_pReportDef).*c.field ? 1 : 0);
    return TRUE;
}

BOOL CPageAnaAdvOptions::OnApply()
{
    if (m_pReportDef) {
        QStringList escapes;
        for (const OptionCheck& c : kOptionChecks) {
            const bool on = IsDlgButtonChecked(c.nID) != 0;
            (*m_pReportDef).*c.field = on ? 1 : 0;
            if (on && c.escape)
                escapes << QString::fromLatin1(c.escape);
        }
        // The escapes are joined in table order, whatever order the boxes were checked in; with
        // none checked the value is absent.
        m_pReportDef->szEscapeSequence = ToOpt(escapes.join(Separator()));
    }
    return CAnaDefPage::OnApply();
}


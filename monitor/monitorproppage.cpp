/*
 * Edits the monitor's view mask and update rate through a property page. OnInitDialog copies both
 * from the monitor state into the page's members, DoDataExchange moves them between members and
 * controls, and OnApply writes them back to the state and to the profile. The check boxes are
 * driven by one table, MaskBoxes, whose order is also that of m_bChecks. The state can be null, so
 * the methods test for it before using it. Configuring the groupings is separate from applying: it
 * acts on open windows as soon as its dialog ends with OK.
 */
#include "monitor/monitorproppage.h"

#include "ltanalysis/anapagecontrols.h"
#include "monitor/monitorstate.h"
#include "monitor/monitorstatewizdlg.h"
#include "platform/win/dataexchange.h"
#include "platform/win/doctemplate.h"
#include "platform/win/document.h"
#include "platform/win/framewnd.h"
#include "platform/win/stringtable.h"
#include "platform/win/view.h"
#include "platform/win/winapp.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <climits>

namespace {

constexpr DWORD kHelpBase = 0x20000; // help topics of dialog resources

using S = CMonitorState;

// Destroys the frame of the first document of the template whose title
// holds the text; true when there was such a document.
bool CloseFirstTitled(CDocTemplate* pTemplate, const QString& text)
{
    // A null template counts as having no such document, so callers can pass on what the state
    // returns unchecked.
    if (!pTemplate)
        return false;
    for (CDocument* doc : pTemplate->GetDocuments()) {
        if (!doc->GetTitle().contains(text))
            continue;
        CView* view = doc->GetFirstView();
        if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr)
            frame->DestroyWindow();
        // Leaving here ends the walk before it steps on through a document list that destroying
        // the frame may have changed. The answer is true even when the document had no frame to
        // destroy.
        return true;
    }
    return false;
}

} // namespace

const std::array<CMonitorPropPage::MaskBox, CMonitorPropPage::kMaskBoxes>& CMonitorPropPage::MaskBoxes()
{
    // The position of an entry is its index in m_bChecks, so a new box needs its entry here and
    // kMaskBoxes raised with it. With the count raised alone, the last entry would be filled with
    // zeros and carry no bit.
    static const std::array<MaskBox, kMaskBoxes> boxes{{
        {1091, S::ViewTestersFull},
        {1079, S::ViewTestersCompact},
        {1077, S::ViewTestersResults},
        {1082, S::ViewTestersSource},
        {1078, S::ViewTestersMessage},
        {1072, S::ViewDcomHistogram},
        {1075, S::ViewHttpHistogram},
        {1025, S::ViewSqlHistogram},
        {1076, S::ViewCustomHistogram},
        {1074, S::ViewGuiHistogram},
        {6014, S::ViewIiopHistogram},
        {1026, S::ViewStandardHistogram},
        {1089, S::ViewSuiteGroups},
        {1086, S::ViewComputerGroups},
        {1088, S::ViewSharedVariables},
        {1014, S::ViewSuiteUsersTree},
        {1084, S::ViewSyncPoints},
        {1085, S::ViewComputers},
        {1087, S::ViewSuiteOverallTree},
        {1081, S::ViewScriptAlways},
        {6025, S::ViewTransactors},
        {1005, S::ViewMonitorBar},
        {1092, S::ViewScriptSingleTester},
        {1083, S::ViewSavedPlacements},
        {1090, S::ViewOptionsPageBit},
    }};
    return boxes;
}

BEGIN_MESSAGE_MAP(CMonitorPropPage, CPropertyPage)
ON_BN_CLICKED(IDC_CONFIGURE, OnConfigure)
END_MESSAGE_MAP()

CMonitorPropPage::CMonitorPropPage(CMonitorState* pState) : CPropertyPage(IDD), m_pState(pState) {}

CMonitorState* CMonitorPropPage::State() const
{
    // The application object is the monitor state.
    return m_pState ? m_pState : dynamic_cast<CMonitorState*>(AfxGetApp());
}

void CMonitorPropPage::BuildControls(QDialog* pDialog)
{
    CPropertyPage::BuildControls(pDialog);
    MakeMarkedControls(this, m_nIDTemplate, pDialog);
}

BOOL CMonitorPropPage::OnInitDialog()
{
    // The members are filled before the base call below, which, as in MFC, transfers them to the
    // controls; values set later would not show.
    const CMonitorState* state = State();
    const quint32 mask = state ? state->GetMonitorViewMask() : 0;
    // A stored rate below the minimum is raised here, but one above the maximum is kept and meets
    // the range check on saving. A stored 1 becomes 2, which OnApply then sees as a change and
    // writes back.
    m_nUpdateRate = std::max<quint32>(kMinRate, state ? state->GetMonitorUpdateRate() : kMinRate);
    for (size_t i = 0; i < MaskBoxes().size(); ++i)
        m_bChecks[i] = (mask & MaskBoxes()[i].bit) ? 1 : 0;
    // The pattern keeps out signs and letters but accepts an empty text and any number of digits;
    // the range is left to DoDataExchange. The edit is the validator's parent and deletes it.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_UPDATE_RATE)))
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    CPropertyPage::OnInitDialog();
    SetSpinRange(this, IDC_UPDATE_SPIN, kMinRate, kMaxRate);
    return TRUE;
}

void CMonitorPropPage::DoDataExchange(CDataExchange* pDX)
{
    for (size_t i = 0; i < MaskBoxes().size(); ++i)
        DDX_Check(pDX, MaskBoxes()[i].id, m_bChecks[i]);
    // The rate is unsigned but exchanged as an int: capping it at INT_MAX keeps a value such as
    // 3000000000 from turning negative.
    int rate = int(std::min<quint32>(m_nUpdateRate, INT_MAX));
    DDX_Text(pDX, IDC_UPDATE_RATE, rate);
    if (!pDX->m_bSaveAndValidate || pDX->m_bFailed)
        return;
    // The range is checked only while saving and only after the text was read as a number. On a
    // failure m_nUpdateRate keeps its former value, while the check boxes have already been taken
    // over.
    DDV_MinMaxInt(pDX, rate, kMinRate, kMaxRate);
    if (!pDX->m_bFailed)
        m_nUpdateRate = quint32(rate);
}

BOOL CMonitorPropPage::OnApply()
{
    CMonitorState* state = State();
    // The resource-monitoring bit has no box here: it stays as the Run
    // Suite dialog left it. Bits without a box otherwise come out clear.
    quint32 mask = state ? (state->GetMonitorViewMask() & CMonitorState::ViewResourceMonitoring) : 0;
    for (size_t i = 0; i < MaskBoxes().size(); ++i)
        if (m_bChecks[i])
            mask |= MaskBoxes()[i].bit;
    CWinApp* app = AfxGetApp();
    if (state)
        state->SetMonitorViewMask(mask);
    if (app)
        app->WriteProfileInt(QStringLiteral("View"), QStringLiteral("default"), int(mask));
    // An unchanged rate causes neither a profile write nor a wake-up.
    if (state && m_nUpdateRate != state->GetMonitorUpdateRate()) {
        state->SetMonitorUpdateRate(m_nUpdateRate);
        // The rate is read back from the state, so the profile holds what the state kept.
        if (app)
            app->WriteProfileInt(QStringLiteral("General"), QStringLiteral("update_rate"),
                                 int(state->GetMonitorUpdateRate()));
        // Comes after the new rate is set, so that whatever wakes finds that rate.
        state->WakeMonitorUpdates();
    }
    return CPropertyPage::OnApply();
}

void CMonitorPropPage::OnConfigure()
{
    CMonitorState* state = State();
    CMonitorStateWizDlg dlg(this, state);
    if (dlg.DoModal() != IDOK || !state)
        return;
    // An open custom histogram or custom testers window shows the old
    // groupings: close it, and show the custom histogram again.
    const QString custom = AfxLoadString(IDS_CUSTOM);
    // Two separate calls rather than one condition with ||, which would skip the second window
    // once the first was found.
    const bool users = CloseFirstTitled(state->GetMonitorUserTemplate(), custom);
    const bool histogram = CloseFirstTitled(state->GetMonitorHistogramTemplate(), custom);
    CDocTemplate* histograms = state->GetMonitorHistogramTemplate();
    // Either window having been open is enough to bring up the histogram; the testers window is
    // not opened again.
    if ((users || histogram) && histograms) {
        // The key has to be pending before OpenDocumentFile, which is given no file name to tell
        // which histogram is meant.
        state->SetPendingViewKey(CMonitorState::HistogramClassName(CMonitorState::Custom));
        histograms->OpenDocumentFile(QString(), TRUE);
    }
}

void CMonitorPropPage::OnHelpRequest()
{
    // The topic is the help base plus the dialog's number: 0x20000 + 1118 = 0x2045E.
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kHelpBase + IDD, HELP_CONTEXT);
}

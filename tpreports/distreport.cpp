/*
 * Runs the form that defines a distribution report: which field to distribute over, how to stack
 * it, its labels, limits and chart style. OnInitialUpdate fills the lists and loads a stored
 * definition; the handlers then keep members and controls in step, and SaveReportDefinition writes
 * both into the asset. The field chosen decides the form's mode: a tree field uses the measure
 * list and m_treeValues, any other field the stack list and m_listValues. m_bLoading and
 * m_bLoadingValues mark changes made by the code itself. OnRun writes the definition and hands a
 * copy to the run.
 */
#include "tpreports/distreport.h"

#include "app/controls/customspin.h"
#include "app/zandorapp.h"
#include "platform/vex/reportruncodes.h"
#include "platform/win/cmdui.h"
#include "platform/win/dataexchange.h"
#include "platform/win/document.h"
#include "platform/win/framewnd.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapi.h"
#include "platform/win/winapp.h"
#include "tpreports/distreportfields.h"
#include "tpreports/reportprogress.h"
#include "tpreports/testplanreportasset.h"
#include "tpreports/testplanreportdef.h"
#include "tpreports/vexreportbackend.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTimer>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

using namespace ReportRunCodes;
using namespace DistReportFields;

namespace {

constexpr const char* kTargetDistribute = "Distribute Over";
constexpr const char* kTargetStack = "Stack";
constexpr const char* kGraph = "Graph";
constexpr const char* kTree = "Tree";

// The width matters on the way back: LoadProperties passes over a field, stack or sort property
// that is not stored as a 32-bit integer.
QVariant I32(qint32 v) { return QVariant::fromValue(v); }
QVariant I16(qint16 v) { return QVariant::fromValue(v); }
bool IsInt32(const QVariant& v) { return v.typeId() == QMetaType::Int; }

// Rewrites a list property from strings, each as text.
void WriteList(CTestPlanReportAsset& asset, const char* key, const QStringList& values)
{
    // The stored list is emptied and refilled, so no values leave an empty list behind, which is
    // what OnRun tests for.
    CVexVariantArray list = asset.ListProperty(QLatin1String(key));
    list.RemoveAll();
    for (const QString& v : values)
        list.Add(v);
    asset.SetListProperty(QLatin1String(key), list);
}

} // namespace

BEGIN_MESSAGE_MAP(CDistReport, CReportFormView)
    ON_CBN_SELCHANGE(IDC_DISTRIBUTE_OVER, OnDistributeOverChange)
    ON_CBN_SELCHANGE(IDC_STACK, OnStackChange)
    ON_BN_CLICKED(IDC_DISTRIBUTE_VALUES, OnDistributeOverValues)
    ON_BN_CLICKED(IDC_STACK_VALUES, OnStackValues)
    ON_LBN_SELCHANGE(IDC_SHOW_LIST, OnFieldChange)
    ON_CBN_SELCHANGE(IDC_SORT_ORDER, OnSortOrderChange)
    ON_BN_CLICKED(IDC_SHOW_ZERO, OnShowZeroCounts)
    ON_BN_CLICKED(IDC_SHOW_LIMIT, OnShowLimit)
    ON_EN_CHANGE(IDC_COUNT, OnCountChange)
    ON_CBN_SELCHANGE(IDC_COUNT_ORDER, OnCountOrderChange)
    ON_EN_CHANGE(IDC_TITLE, OnFieldChange)
    ON_EN_CHANGE(IDC_X_AXIS, OnFieldChange)
    ON_EN_CHANGE(IDC_Y_AXIS, OnFieldChange)
    ON_EN_CHANGE(IDC_DESCRIPTION, OnFieldChange)
    ON_BN_CLICKED(IDC_RUN, OnRun)
    ON_BN_CLICKED(IDC_HELP, OnHelp)
    ON_BN_CLICKED(IDC_SAVE, OnSave)
    ON_BN_CLICKED(IDC_SAVE_AS, OnSaveAs)
    ON_BN_CLICKED(IDC_CLOSE, OnCloseButton)
    ON_CBN_SELCHANGE(IDC_QUERY, OnQueryChange)
    ON_BN_CLICKED(IDC_NEW_QUERY, OnNewQuery)
    ON_BN_CLICKED(IDC_EDIT_QUERY, OnEditQuery)
    ON_COMMAND(ID_BAR_CHART, OnBarChart)
    ON_COMMAND(ID_STACK_CHART, OnStackChart)
    ON_COMMAND(ID_HBAR_CHART, OnHBarChart)
    ON_COMMAND(ID_HSTACK_CHART, OnHStackChart)
    ON_COMMAND(ID_AREA_CHART, OnAreaChart)
    ON_COMMAND(ID_LINE_CHART, OnLineChart)
    ON_COMMAND(ID_PIE_CHART, OnPieChart)
    ON_COMMAND(ID_TREE_CHART, OnTreeChart)
    ON_UPDATE_COMMAND_UI(ID_BAR_CHART, OnUpdateBarChart)
    ON_UPDATE_COMMAND_UI(ID_STACK_CHART, OnUpdateStackChart)
    ON_UPDATE_COMMAND_UI(ID_HBAR_CHART, OnUpdateHBarChart)
    ON_UPDATE_COMMAND_UI(ID_HSTACK_CHART, OnUpdateHStackChart)
    ON_UPDATE_COMMAND_UI(ID_AREA_CHART, OnUpdateAreaChart)
    ON_UPDATE_COMMAND_UI(ID_LINE_CHART, OnUpdateLineChart)
    ON_UPDATE_COMMAND_UI(ID_PIE_CHART, OnUpdatePieChart)
    ON_UPDATE_COMMAND_UI(ID_TREE_CHART, OnUpdateTreeChart)
END_MESSAGE_MAP()

CDistReport::CDistReport() : CReportFormView(IDD), m_protocol(ReportFormTraits::Distribution(), *this) {}

CDistReport::~CDistReport() = default;


// ---- controls

QComboBox* CDistReport::Combo(int id) const { return qobject_cast<QComboBox*>(GetDlgItemWidget(id)); }

QListWidget* CDistReport::ShowList() const { return qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_SHOW_LIST)); }

// An id without a control is ignored.
void CDistReport::Enable(int id, bool enable)
{
    if (QWidget* w = GetDlgItemWidget(id))
        w->setEnabled(enable);
}

// Read-only text can still be selected and scrolled, unlike text in a disabled control. Nothing in
// this form takes the setting back.
void CDistReport::SetReadOnly(int id)
{
    QWidget* w = GetDlgItemWidget(id);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(true);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setReadOnly(true);
}

void CDistReport::MakeControls()
{
    if (auto* show = ShowList()) {
        show->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // A selection made with the mouse or the keys marks the form as
        // changed, whichever row is current.
        QObject::connect(show, &QListWidget::itemSelectionChanged, show, [this] { OnFieldChange(); });
    }
    // The same 40 characters that DoDataExchange checks, so typing cannot exceed what the exchange
    // accepts.
    for (int id : {int(IDC_TITLE), int(IDC_X_AXIS), int(IDC_Y_AXIS)})
        if (auto* e = qobject_cast<QLineEdit*>(GetDlgItemWidget(id)))
            e->setMaxLength(40);
    auto* count = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_COUNT));
    if (count) {
        count->setMaxLength(2);
        // Two digits still allow 0 and 99; OnCountChange brings the number into 1 to 10.
        count->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), count));
    }
    // The up-down control stands where the resource leaves its place.
    if (QWidget* placeholder = GetDlgItemWidget(IDC_COUNT_SPIN)) {
        // Parent and geometry come from the placeholder, so they are read before it is deleted.
        // The new control is registered under the same id, which lets Enable reach it like the
        // others.
        auto* spin = new CCustomSpin(placeholder->parentWidget());
        spin->setGeometry(placeholder->geometry());
        spin->SetBuddy(count);
        spin->SetRange(1, 10);
        spin->show();
        delete placeholder;
        AddControl(IDC_COUNT_SPIN, spin);
    }
}

void CDistReport::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    DDV_MaxChars(pDX, m_strTitle, 40);
    DDX_Text(pDX, IDC_X_AXIS, m_strXAxis);
    DDV_MaxChars(pDX, m_strXAxis, 40);
    DDX_Text(pDX, IDC_Y_AXIS, m_strYAxis);
    DDV_MaxChars(pDX, m_strYAxis, 40);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDV_MaxChars(pDX, m_strDescription, 255);
    DDX_Check(pDX, IDC_SHOW_ZERO, m_nShowZeroCounts);
    DDX_Check(pDX, IDC_SHOW_LIMIT, m_nShowLimit);
    // The range is checked whether or not the limit is switched on, so m_nCount has to stay within
    // 1 to 10 even while its field is disabled.
    DDX_Text(pDX, IDC_COUNT, m_nCount);
    DDV_MinMaxInt(pDX, m_nCount, 1, 10);
}

// ---- filling and loading

QString CDistReport::StackRowText(int row) const
{
    // Rows 8 to 10 are the three custom fields, whose names come from the project. FillLists must
    // have filled m_custom before, and the row must lie inside kStackTable.
    if (row >= 8 && row <= 10)
        return m_custom[row - 8].displayName;
    return AfxLoadString(kStackTable[row].stringId);
}

void CDistReport::FillLists()
{
    // Distribute Over.
    QComboBox* over = Combo(IDC_DISTRIBUTE_OVER);
    // The blockers in this method keep the filling from running the selection handlers, which
    // would reset values and mark the form as changed.
    const QSignalBlocker b1(over);
    over->clear();
    for (int i = 0; i < kDistributeOverCount; ++i) {
        if (i >= kPosCustom1 && i < kPosCustom1 + 3) {
            // Slots count from 0 but the custom field number passed on counts from 1: the position
            // kPosCustom1 + 2 uses slot 2 and asks for field 3.
            m_custom[i - kPosCustom1] = CaseCustomField(m_project, i - kPosCustom1 + 1);
            over->addItem(m_custom[i - kPosCustom1].displayName);
            continue;
        }
        QString text;
        if (!AfxLoadString(kOverRows[i].stringId, text)) {
            AfxMessageBox(50091, MB_OK);
            continue;
        }
        over->addItem(text);
    }
    // A new form starts without a field, and ApplyLimitControls keeps Run disabled until there is
    // one.
    over->setCurrentIndex(-1);
    // Sort Order, with "<None>" selected.
    QComboBox* sort = Combo(IDC_SORT_ORDER);
    const QSignalBlocker b2(sort);
    sort->clear();
    for (unsigned id = 1345; id <= 1349; ++id) {
        QString text;
        if (!AfxLoadString(id, text)) {
            AfxMessageBox(50091, MB_OK);
            continue;
        }
        sort->addItem(text);
    }
    sort->setCurrentIndex(sort->count() > 0 ? 0 : -1);
    // Counts.
    QComboBox* counts = Combo(IDC_COUNT_ORDER);
    const QSignalBlocker b3(counts);
    counts->clear();
    for (unsigned id : {1411u, 1412u}) {
        QString text;
        if (AfxLoadString(id, text))
            counts->addItem(text);
    }
    counts->setCurrentIndex(-1);
    m_protocol.FillQueryList();
}

void CDistReport::OnInitialUpdate()
{
    // What the controls report while the form fills them is not the user's.
    m_bLoading = true;
    // Has to come before the first data exchange and the first Enable call, because it replaces
    // the spin placeholder with the real control.
    MakeControls();
    UpdateData(FALSE);
    // These two texts are later compared with the chosen field's text to recognise the tree
    // fields, so they must be loaded before LoadProperties.
    m_strTestInput = AfxLoadString(1149);
    m_strTestPlan = AfxLoadString(1150);
    // A project that was set before the view opened is kept.
    if (CZandorApp* app = AfxGetZandorApp(); app && !m_project)
        m_project = app->m_spServer;
    m_treeValues.m_project = m_project;
    m_listValues.SetSource(ListValues::DatastoreSource(m_project));
    Enable(IDC_SAVE, false);
    Enable(IDC_SAVE_AS, false);
    Enable(IDC_DISTRIBUTE_VALUES, false);
    Enable(IDC_STACK_VALUES, false);
    m_nShowZeroCounts = 1;
    m_strTitle = AfxFormatPrintf(AfxLoadString(1423), {QString()});
    m_nCount = 1;
    m_strYAxis = AfxLoadString(1427);

    // The right, the base title, the new asset or the opened one with its
    // lock (a definition that cannot be read is reported; the form then
    // starts as a new one).
    m_protocol.Start(GetDocument());
    // A datastore error ends the loading; the form keeps what it has.
    try {
        m_strValueList.clear();
        FillLists();
        if (m_protocol.IsStored()) {
            Enable(IDC_SAVE_AS, RightToChange());
            Enable(IDC_SAVE, false);
            LoadProperties();
            // Locking comes after LoadProperties because choosing the field there enables the
            // value button and other controls again.
            if (!RightToChange())
                EnableEditing(false);
        }
        ApplyLimitControls();
    } catch (const std::exception&) {
    }
    // Shows the loaded members while m_bLoading is still set, so the edit fields' change messages
    // do not count as the user's.
    UpdateData(FALSE);
    m_bLoading = false;
    // Clears any mark left by the filling, so the form opens as unchanged.
    SetModified(false);
    // The frame fits itself to the form once it is laid out.
    QTimer::singleShot(0, GetWidget(), [this] { FitFrame(); });
    // Until this point OnCountChange ignores the count field, which keeps its range message from
    // appearing while the form is being filled.
    m_bInitialised = true;
}

// Reached through a timer tied to the form's widget, so the call is dropped when the widget is
// destroyed first.
void CDistReport::FitFrame() { ResizeParentToFit(); }

void CDistReport::ApplyLimitControls()
{
    const bool on = m_nShowLimit != 0;
    // The right is tested here as well, because this runs after EnableEditing and would otherwise
    // unlock the count controls.
    const bool enable = on && RightToChange();
    for (int id : {int(IDC_COUNT), int(IDC_COUNT_SPIN), int(IDC_COUNT_ORDER)})
        Enable(id, enable);
    if (on) {
        QComboBox* counts = Combo(IDC_COUNT_ORDER);
        // A loaded order is kept and the first entry is chosen only when there is none;
        // OnShowLimit, in contrast, goes back to the first entry whenever the limit is switched
        // on.
        if (counts->currentIndex() < 0) {
            const QSignalBlocker block(counts);
            counts->setCurrentIndex(0);
        }
    }
    Enable(IDC_RUN, Combo(IDC_DISTRIBUTE_OVER)->currentIndex() >= 0);
}

void CDistReport::SelectMeasure(const std::vector<int>& codes)
{
    // The list's rows were added by ApplyDistributeOver in the order of MeasuresOf, so an index
    // into the measures is also a row. Codes without a measure are passed over, and rows already
    // selected stay selected.
    QListWidget* show = ShowList();
    const std::vector<Measure> measures =
        MeasuresOf(m_strDistributeOver == m_strTestInput ? kPosTestInput : kPosTestPlan);
    const QSignalBlocker block(show);
    for (int code : codes)
        for (size_t i = 0; i < measures.size() && int(i) < show->count(); ++i)
            if (measures[i].code == code)
                show->item(int(i))->setSelected(true);
}

void CDistReport::LoadProperties()
{
    // The order of the steps matters. Applying the field exchanges the controls and resets stack,
    // X axis label and style, so the field is loaded first and the stored values are laid over it.
    const CReportRunProperties& p = m_protocol.Asset()->Properties();
    QComboBox* over = Combo(IDC_DISTRIBUTE_OVER);
    // 1-2: the field and its chosen values.
    if (const QVariant v = p.Get(QLatin1String(kDistributeOver)); IsInt32(v)) {
        const int position = PositionOfCode(v.toInt());
        {
            // Keeps the selection from running OnDistributeOverChange, which would mark the form
            // as changed; ApplyDistributeOver is called directly instead.
            const QSignalBlocker block(over);
            over->setCurrentIndex(position >= 0 && position < over->count() ? position : -1);
        }
        ApplyDistributeOver();
        m_strDistributeOver = over->currentText();
        m_savedDistributeOver = m_strDistributeOver;
        const QStringList values = p.TextList(QLatin1String(kDistributeOverValues));
        if (IsTreePosition(m_nDistributeOver)) {
            m_treeValues.m_strFieldName = m_strDistributeOver;
            // CopyStringList adds to its target, so the list is emptied first here and at the
            // other calls.
            m_treeValues.m_strKeyList.clear();
            CopyStringList(values, m_treeValues.m_strKeyList);
            // The picker holds the stored filters from the start, so that a
            // definition written into another asset (Save As) keeps them.
            if (p.HasList(QLatin1String(kInputSourceFilter)))
                m_treeValues.m_pFilterArray =
                    std::make_shared<CVexVariantArray>(p.GetList(QLatin1String(kInputSourceFilter)));
        } else {
            PrepareListPicker(QLatin1String(kTargetDistribute), m_strDistributeOver, -1, false);
            m_listValues.m_distributeOverValues.clear();
            CopyStringList(values, m_listValues.m_distributeOverValues);
        }
    }
    // 3: the stack, or the measures of a tree.
    if (const QVariant v = p.Get(QLatin1String(kStack)); IsInt32(v)) {
        const int stack = v.toInt();
        // With a tree field the stack codes 0 and 11 stand for fixed sets of measures. For test
        // input, 0 selects the measures 0 and 7, and 11 selects 0, 2 and 3.
        if (m_strDistributeOver == m_strTestInput && (stack == 0 || stack == 11)) {
            SelectMeasure(stack == 0 ? std::vector<int>{0, 7} : std::vector<int>{0, 2, 3});
        } else if (m_strDistributeOver == m_strTestPlan && (stack == 0 || stack == 11)) {
            SelectMeasure(stack == 0 ? std::vector<int>{0} : std::vector<int>{0, 2});
        } else if (stack == kStackMeasures) {
            // Here the stored values are measure codes written as text, so "0" and "7" select the
            // measures with these codes.
            std::vector<int> codes;
            for (const QString& t : p.TextList(QLatin1String(kStackValues)))
                codes.push_back(t.toInt());
            SelectMeasure(codes);
        } else {
            QString text;
            // Code 5 is shown with the text of row 6. StackCodeOf does the matching step when
            // writing, where row 5 gets the code of row 6.
            if (stack == 5)
                text = StackRowText(6);
            else if (stack >= 0 && stack < kStackRows)
                text = StackRowText(stack);
            QComboBox* list = Combo(IDC_STACK);
            // The list holds just the rows offered for this field, so the position is searched by
            // text and need not equal the row number; a row that is not offered gives -1.
            const int position = text.isEmpty() ? -1 : list->findText(text, Qt::MatchExactly);
            {
                const QSignalBlocker block(list);
                list->setCurrentIndex(position);
            }
            m_nStack = position;
            m_strStack = text;
            m_savedStack = text;
            // The first row and the row of string 1420 have no values to pick from.
            const bool enabled = position != 0 && text != AfxLoadString(1420);
            Enable(IDC_STACK_VALUES, enabled);
            if (enabled) {
                PrepareListPicker(QLatin1String(kTargetStack), text, CustomIndexOf(text), false);
                m_listValues.m_stackValues.clear();
                CopyStringList(p.TextList(QLatin1String(kStackValues)), m_listValues.m_stackValues);
            } else {
                m_listValues.m_stackValues.clear();
            }
        }
    }
    // 4: the labels.
    m_strTitle = m_savedTitle = p.Text(QLatin1String(kTitle));
    // Replaces the field name that ApplyDistributeOver put in as the X axis label.
    m_strXAxis = m_savedXAxis = p.Text(QLatin1String(kXAxisLabel));
    m_strYAxis = m_savedYAxis = p.Text(QLatin1String(kYAxisLabel));
    // 5: the sort order.
    if (const QVariant v = p.Get(QLatin1String(kSortInfo)); IsInt32(v)) {
        QComboBox* sort = Combo(IDC_SORT_ORDER);
        const QSignalBlocker block(sort);
        // A stored position outside the list selects nothing. The position is remembered so that
        // OnSortOrderChange can tell a real change.
        sort->setCurrentIndex(v.toInt() >= 0 && v.toInt() < sort->count() ? v.toInt() : -1);
        m_savedSort = sort->currentIndex();
    }
    // 6-7: zero counts and the limit.
    m_nShowZeroCounts = p.Get(QLatin1String(kShowZeroCounts)).toInt() != 0 ? 1 : 0;
    m_nShowLimit = p.Get(QLatin1String(kShowLimitCounts)).toInt() != 0 ? 1 : 0;
    // Number and order are read only with the limit on, matching SaveReportDefinition, which
    // writes them only then.
    if (m_nShowLimit) {
        if (const QVariant v = p.Get(QLatin1String(kShowCountNumber)); IsInt32(v))
            m_nCount = v.toInt();
        if (const QVariant v = p.Get(QLatin1String(kShowCountOrder)); IsInt32(v)) {
            QComboBox* counts = Combo(IDC_COUNT_ORDER);
            const QSignalBlocker block(counts);
            counts->setCurrentIndex(v.toInt() >= 0 && v.toInt() < counts->count() ? v.toInt() : -1);
            m_savedCountOrder = counts->currentIndex();
        }
    }
    // 8-9: the description and the style.
    m_strDescription = m_savedDescription = p.Text(QLatin1String(kDescription));
    // Overrides the default style set with the field. Style 6 is the tree, and the chart kind
    // follows from it.
    m_nStyle = m_savedStyle = p.Get(QLatin1String(kStyle)).toInt();
    m_strChartKind = QLatin1String(m_nStyle == 6 ? kTree : kGraph);
    // 10: the test-case query.
    m_protocol.SelectStoredQuery(p.Text(QLatin1String(kTestCaseQuery)));
}

// ---- reacting to the field choices

void CDistReport::ApplyDistributeOver()
{
    // Takes over what the user has typed. The exchange at the end writes every member back to its
    // control and would otherwise undo unsaved typing.
    UpdateData(TRUE);
    QComboBox* over = Combo(IDC_DISTRIBUTE_OVER);
    m_nDistributeOver = over->currentIndex();
    // Without a field only Run changes; the other controls keep their state.
    if (m_nDistributeOver < 0) {
        Enable(IDC_RUN, false);
        return;
    }
    Enable(IDC_DISTRIBUTE_VALUES, true);
    Enable(IDC_RUN, true);
    QComboBox* stack = Combo(IDC_STACK);
    const QSignalBlocker blockStack(stack);
    stack->clear();
    m_strDistributeOver = over->currentText();

    // Texts for deciding which stack rows to offer. When the field is itself a custom field, its
    // own row carries the display name: position kPosCustom1 + 1 puts the name of m_custom[1] into
    // row 9. The other custom rows keep the text from the string table.
    QStringList compare;
    for (int row = 0; row < kStackRows; ++row)
        compare << (row >= 8 && row <= 10 && m_nDistributeOver == kPosCustom1 + (row - 8)
                        ? m_custom[row - 8].displayName
                        : AfxLoadString(kStackTable[row].stringId));
    for (int row : OfferedStackRows(compare, m_strDistributeOver, m_nDistributeOver))
        stack->addItem(StackRowText(row));

    QListWidget* show = ShowList();
    const QSignalBlocker blockShow(show);
    if (!IsTreePosition(m_nDistributeOver)) {
        m_listValues.m_strFieldName = m_strDistributeOver;
        // Values picked for the previous field do not belong to the new one, so they are dropped
        // here and in the tree branch below.
        m_listValues.m_distributeOverValues.clear();
        m_strChartKind = QLatin1String(kGraph);
        m_nStyle = 1;
        EnableSortControls(true);
    } else {
        // A tree field has no stack. The rows just added are removed again and the measure list is
        // enabled in its place.
        stack->clear();
        stack->setEnabled(false);
        Enable(IDC_STACK_VALUES, false);
        show->clear();
        show->setEnabled(true);
        for (const Measure& m : MeasuresOf(m_nDistributeOver))
            show->addItem(AfxLoadString(m.stringId));
        m_treeValues.m_strFieldName = m_strDistributeOver;
        m_treeValues.m_strKeyList.clear();
        m_treeValues.m_nCount = 0;
        m_strChartKind = QLatin1String(kTree);
        m_nStyle = 6;
        EnableSortControls(false);
    }
    // Choosing a field replaces the X axis label, including one the user typed.
    m_strXAxis = m_strDistributeOver;
    if (!IsTreePosition(m_nDistributeOver)) {
        stack->setEnabled(true);
        show->clear();
        show->setEnabled(false);
        // The stack list's signals are blocked, so OnStackChange does not run and its members are
        // set here by hand.
        stack->setCurrentIndex(0);
        m_nStack = 0;
        m_strStack = AfxLoadString(1416);
        Enable(IDC_STACK_VALUES, false);
    } else {
        // -1 means that there is no stack at all, while 0 is the first row of the stack list.
        m_nStack = -1;
        m_strStack.clear();
    }
    // Writing the edit fields raises their change messages; the flag makes OnFieldChange and
    // OnCountChange ignore them.
    m_bLoadingValues = true;
    UpdateData(FALSE);
    m_bLoadingValues = false;
}

void CDistReport::OnDistributeOverChange()
{
    const QString text = Combo(IDC_DISTRIBUTE_OVER)->currentText();
    // Picking the saved field again on an unchanged form must not reset its values, stack and
    // labels. Once the form has changed, the same pick does apply the field anew.
    if (text == m_savedDistributeOver && !IsModified())
        return;
    ApplyDistributeOver();
    SetModified(true);
}

void CDistReport::OnStackChange()
{
    QComboBox* stack = Combo(IDC_STACK);
    m_nStack = stack->currentIndex();
    if (m_nStack < 0)
        return;
    m_strStack = stack->currentText();
    m_listValues.m_strFieldName = m_strStack;
    // The values belonged to the previous stack field.
    m_listValues.m_stackValues.clear();
    // These rows offer no choice of values, so their button stays disabled.
    const bool fixed = m_strStack == AfxLoadString(1420) || m_strStack == AfxLoadString(1421) ||
                       m_strStack == AfxLoadString(1330) || m_nStack == 0;
    Enable(IDC_STACK_VALUES, !fixed);
    m_strChartKind = QLatin1String(kGraph);
    // The first row means no stacking and gets the bar chart, 1; any other row gets the stacked
    // bars, 9. A style chosen earlier is replaced.
    m_nStyle = m_nStack == 0 ? 1 : 9;
    if (IsTreePosition(m_nDistributeOver)) {
        m_strChartKind = QLatin1String(kTree);
        m_nStyle = 6;
    }
    // Returning to the saved stack does not set the mark, but it does not clear one that is
    // already set either.
    if (m_strStack != m_savedStack)
        SetModified(true);
}

void CDistReport::EnableSortControls(bool enable)
{
    for (int id : {int(IDC_SORT_ORDER), int(IDC_SHOW_LIMIT), int(IDC_SHOW_ZERO)})
        Enable(id, enable);
    // Enabling leaves the count controls alone, because they depend on the limit box; disabling
    // has to include them.
    if (!enable)
        for (int id : {int(IDC_COUNT), int(IDC_COUNT_SPIN), int(IDC_COUNT_ORDER)})
            Enable(id, false);
}

void CDistReport::EnableEditing(bool right)
{
    for (int id : {int(IDC_SAVE_AS), int(IDC_QUERY), int(IDC_COUNT_SPIN), int(IDC_DISTRIBUTE_VALUES),
                   int(IDC_STACK_VALUES), int(IDC_COUNT_ORDER), int(IDC_SORT_ORDER), int(IDC_STACK),
                   int(IDC_DISTRIBUTE_OVER), int(IDC_NEW_QUERY), int(IDC_SHOW_ZERO), int(IDC_SHOW_LIMIT),
                   int(IDC_SHOW_LIST), int(IDC_EDIT_QUERY)})
        Enable(id, right);
    // Text fields become read-only instead of disabled so they stay readable. Passing true enables
    // the controls above but does not lift this.
    if (!right)
        for (int id : {int(IDC_TITLE), int(IDC_X_AXIS), int(IDC_Y_AXIS), int(IDC_COUNT), int(IDC_DESCRIPTION)})
            SetReadOnly(id);
}

void CDistReport::OnFieldChange()
{
    // Both flags have to be tested: one covers the opening of the form, the other the exchanges
    // made by later handlers.
    if (m_bLoading || m_bLoadingValues)
        return;
    SetModified(true);
}

void CDistReport::OnSortOrderChange()
{
    if (Combo(IDC_SORT_ORDER)->currentIndex() != m_savedSort)
        SetModified(true);
}

void CDistReport::OnShowZeroCounts()
{
    UpdateData(TRUE);
    SetModified(true);
}

void CDistReport::OnShowLimit()
{
    // Reads the box into m_nShowLimit and also saves typed text from the exchange below.
    UpdateData(TRUE);
    const bool on = m_nShowLimit != 0;
    for (int id : {int(IDC_COUNT), int(IDC_COUNT_SPIN), int(IDC_COUNT_ORDER)})
        Enable(id, on);
    if (on) {
        QComboBox* counts = Combo(IDC_COUNT_ORDER);
        const QSignalBlocker block(counts);
        counts->setCurrentIndex(0);
    }
    SetModified(true);
    m_bLoadingValues = true;
    UpdateData(FALSE);
    m_bLoadingValues = false;
}

void CDistReport::OnCountChange()
{
    if (!m_bInitialised || m_bLoadingValues)
        return;
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_COUNT));
    bool ok = false;
    // A text that is not a number counts as 0, so emptying the field leads to the message and to
    // 1. In the same way 25 becomes 10.
    const int n = edit ? edit->text().trimmed().toInt(&ok) : 0;
    m_nCount = ok ? n : 0;
    if (m_nCount < 1 || m_nCount > 10) {
        AfxMessageBox(50117, MB_OK);
        // Setting the corrected text comes back here with a valid value.
        edit->setText(m_nCount < 1 ? QStringLiteral("1") : QStringLiteral("10"));
        edit->selectAll();
        // The nested call has brought m_nCount into range by now, so this exchange writes the
        // corrected number; the flag prevents a further round.
        m_bLoadingValues = true;
        UpdateData(FALSE);
        m_bLoadingValues = false;
    }
    SetModified(true);
}

void CDistReport::OnCountOrderChange()
{
    if (Combo(IDC_COUNT_ORDER)->currentIndex() != m_savedCountOrder)
        SetModified(true);
}

void CDistReport::OnHelp() { m_protocol.OnHelp(); }

// ---- the value pickers

int CDistReport::CustomIndexOf(const QString& text) const
{
    // Compares display names, the texts the lists show. The first match wins, and -1 means an
    // ordinary field.
    for (int i = 0; i < 3; ++i)
        if (text == m_custom[i].displayName)
            return i;
    return -1;
}

void CDistReport::OnDistributeOverValues()
{
    if (IsTreePosition(m_nDistributeOver)) {
        // The array is created at the first use and then refilled from the asset, so the dialog
        // starts from the filters the definition holds now.
        if (!m_treeValues.m_pFilterArray)
            m_treeValues.m_pFilterArray = std::make_shared<CVexVariantArray>();
        *m_treeValues.m_pFilterArray = ReportAsset()->ListProperty(QLatin1String(kInputSourceFilter));
        m_treeValues.m_bTree = true;
        m_treeValues.m_strFieldName = m_strDistributeOver;
        if (m_treeValues.DoModal() == IDOK)
            SetModified(true);
        if (m_treeValues.m_pFilterArray)
            ReportAsset()->SetListProperty(QLatin1String(kInputSourceFilter), *m_treeValues.m_pFilterArray);
        return;
    }
    // The position alone identifies a custom field here, since this list has the same rows for
    // every project.
    const int custom = m_nDistributeOver >= kPosCustom1 && m_nDistributeOver < kPosCustom1 + 3
                           ? m_nDistributeOver - kPosCustom1
                           : -1;
    PrepareListPicker(QLatin1String(kTargetDistribute), m_strDistributeOver, custom, true);
    if (ShowListPicker())
        SetModified(true);
}

void CDistReport::OnStackValues()
{
    // The stack list holds different rows for different fields, so the custom field is found by
    // its text and not by its position.
    PrepareListPicker(QLatin1String(kTargetStack), m_strStack, CustomIndexOf(m_strStack), true);
    if (ShowListPicker())
        SetModified(true);
}

// ---- chart styles

bool CDistReport::PlainStylesAllowed() const
{
    // Both -1 and 0 count as not stacked.
    return !IsTreePosition(m_nDistributeOver) && m_nStack <= 0;
}

bool CDistReport::StackStylesAllowed() const
{
    return !IsTreePosition(m_nDistributeOver) && m_nStack != 0;
}

void CDistReport::SetPlainStyle(int style)
{
    // Choosing the current style again leaves the form unchanged.
    if (m_nStyle == style)
        return;
    SetModified(true);
    m_strChartKind = QLatin1String(kGraph);
    m_nStyle = style;
}

void CDistReport::SetStackStyle(int style)
{
    if (m_nStyle == style)
        return;
    m_strChartKind = QLatin1String(kGraph);
    m_nStyle = style;
    SetModified(true);
}

void CDistReport::UpdatePlainStyle(CCmdUI* pCmdUI, int style)
{
    // The check mark depends on the stored style alone, so a style can be shown as checked while
    // its command is disabled.
    pCmdUI->Enable(PlainStylesAllowed());
    pCmdUI->SetCheck(m_strChartKind == QLatin1String(kGraph) && m_nStyle == style);
}

void CDistReport::OnBarChart() { SetPlainStyle(1); }
void CDistReport::OnAreaChart() { SetPlainStyle(3); }
void CDistReport::OnLineChart() { SetPlainStyle(4); }
void CDistReport::OnPieChart() { SetPlainStyle(5); }

void CDistReport::OnHBarChart()
{
    m_strChartKind = QLatin1String(kGraph);
    m_nStyle = 7;
    // Compared with the saved style rather than the current one: going to another style and back
    // to a saved 7 does not set the mark by itself.
    if (m_savedStyle != 7)
        SetModified(true);
}

void CDistReport::OnStackChart() { SetStackStyle(9); }
void CDistReport::OnHStackChart() { SetStackStyle(10); }

void CDistReport::OnTreeChart()
{
    if (m_strChartKind == QLatin1String(kTree))
        return;
    m_strChartKind = QLatin1String(kTree);
    SetModified(true);
}

void CDistReport::OnUpdateBarChart(CCmdUI* pCmdUI) { UpdatePlainStyle(pCmdUI, 1); }
void CDistReport::OnUpdateAreaChart(CCmdUI* pCmdUI) { UpdatePlainStyle(pCmdUI, 3); }
void CDistReport::OnUpdateLineChart(CCmdUI* pCmdUI) { UpdatePlainStyle(pCmdUI, 4); }
void CDistReport::OnUpdatePieChart(CCmdUI* pCmdUI) { UpdatePlainStyle(pCmdUI, 5); }
void CDistReport::OnUpdateHBarChart(CCmdUI* pCmdUI) { UpdatePlainStyle(pCmdUI, 7); }

void CDistReport::OnUpdateStackChart(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(StackStylesAllowed());
    pCmdUI->SetCheck(m_strChartKind == QLatin1String(kGraph) && m_nStyle == 9);
}

void CDistReport::OnUpdateHStackChart(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(StackStylesAllowed());
    pCmdUI->SetCheck(m_strChartKind == QLatin1String(kGraph) && m_nStyle == 10);
}

void CDistReport::OnUpdateTreeChart(CCmdUI* pCmdUI)
{
    // With a tree field this handler also sets the chart kind, so refreshing the command's state
    // brings m_strChartKind in line with the field.
    if (IsTreePosition(m_nDistributeOver)) {
        m_strChartKind = QLatin1String(kTree);
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(TRUE);
        return;
    }
    pCmdUI->SetCheck(m_strChartKind == QLatin1String(kTree));
    if (!IsTreePosition(m_nDistributeOver)) {
        pCmdUI->SetCheck(FALSE);
        pCmdUI->Enable(FALSE);
    }
}

// ---- writing and running

QStringList CDistReport::ShowListSelection() const
{
    // Texts come out in row order, whatever the order in which they were selected.
    QStringList out;
    QListWidget* show = ShowList();
    for (int i = 0; i < show->count(); ++i)
        if (show->item(i)->isSelected())
            out << show->item(i)->text();
    return out;
}

int CDistReport::StackCodeOf(const QString& text) const
{
    int code = -1;
    for (int row = 0; row < kStackRows; ++row) {
        // The first row with this text decides. Row 5 is written with the code of row 6, so both
        // rows end up as one code.
        if (AfxLoadString(kStackTable[row].stringId) == text) {
            code = row == 5 ? kStackTable[6].code : kStackTable[row].code;
            break;
        }
    }
    // Custom names are tested last and override a match from the table: the third custom field
    // gives 10. A text found in neither place gives -1.
    for (int i = 0; i < 3; ++i)
        if (text == m_custom[i].displayName)
            code = 8 + i;
    return code;
}

void CDistReport::CopyStringList(const QStringList& source, QStringList& target)
{
    // The first string goes to the front and the rest to the end. With an empty target this is a
    // plain copy; with x in the target, a and b would give a, x, b.
    bool first = true;
    for (const QString& s : source) {
        if (first)
            target.prepend(s);
        else
            target.append(s);
        first = false;
    }
}

void CDistReport::SaveReportDefinition(CTestPlanReportAsset& asset)
{
    {
        QComboBox* over = Combo(IDC_DISTRIBUTE_OVER);
        const int position = over->currentIndex();
        // Without a field the asset keeps the field and values it had.
        if (position >= 0) {
            asset.SetProperty(QLatin1String(kDistributeOver), I32(CodeOfPosition(position)));
            m_strValueList.clear();
            if (!IsTreePosition(position)) {
                // When the user picked no values, the picker gathers them without being shown, so
                // the definition lists actual values instead of an empty choice.
                if (m_listValues.m_distributeOverValues.isEmpty()) {
                    const int custom =
                        position >= kPosCustom1 && position < kPosCustom1 + 3 ? position - kPosCustom1 : -1;
                    PrepareListPicker(QLatin1String(kTargetDistribute), m_strDistributeOver, custom, false);
                    CollectListPicker();
                }
                CopyStringList(m_listValues.m_distributeOverValues, m_strValueList);
            } else {
                // Carries the stored filters along when the definition goes into another asset;
                // without an array the target's filters stay untouched.
                if (m_treeValues.m_pFilterArray)
                    asset.SetListProperty(QLatin1String(kInputSourceFilter), *m_treeValues.m_pFilterArray);
                if (m_treeValues.m_strKeyList.isEmpty()) {
                    // The tree mode is switched off just for this silent fill and set again
                    // afterwards for the next time the dialog is shown.
                    m_treeValues.m_bTree = false;
                    m_treeValues.m_strFieldName = m_strDistributeOver;
                    m_treeValues.FillAvailable();
                    m_treeValues.m_bTree = true;
                }
                CopyStringList(m_treeValues.m_strKeyList, m_strValueList);
            }
            WriteList(asset, kDistributeOverValues, m_strValueList);
        }
        QComboBox* stack = Combo(IDC_STACK);
        // A tree field leaves the stack list empty, so this block is skipped for it and the
        // measures below are written instead.
        if (stack->currentIndex() >= 0) {
            const int code = StackCodeOf(m_strStack);
            asset.SetProperty(QLatin1String(kStack), I32(code));
            m_strValueList.clear();
            if (m_listValues.m_stackValues.isEmpty()) {
                PrepareListPicker(QLatin1String(kTargetStack), m_strStack, CustomIndexOf(m_strStack), false);
                CollectListPicker();
            }
            // No stacking, 0, and an unknown text, -1, are written with an empty value list, even
            // if values were gathered above.
            if (code > 0)
                CopyStringList(m_listValues.m_stackValues, m_strValueList);
            WriteList(asset, kStackValues, m_strValueList);
        }
        if (m_strDistributeOver == m_strTestInput || m_strDistributeOver == m_strTestPlan) {
            // Tells LoadProperties to read the stack values as measure codes. Selecting the
            // measures 0 and 7 stores the texts "0" and "7".
            asset.SetProperty(QLatin1String(kStack), I32(kStackMeasures));
            QStringList codes;
            const std::vector<Measure> measures =
                MeasuresOf(m_strDistributeOver == m_strTestInput ? kPosTestInput : kPosTestPlan);
            for (const QString& text : ShowListSelection())
                for (const Measure& m : measures)
                    if (AfxLoadString(m.stringId) == text)
                        codes << AfxFormatPrintf(QStringLiteral("%d"), {m.code});
            WriteList(asset, kStackValues, codes);
        }
        // The labels, the count and the two boxes are taken from the members, not from the
        // controls, so a caller needs a data exchange first, as OnRun does.
        asset.SetProperty(QLatin1String(kTitle), m_strTitle);
        asset.SetProperty(QLatin1String(kXAxisLabel), m_strXAxis);
        asset.SetProperty(QLatin1String(kYAxisLabel), m_strYAxis);
        asset.SetProperty(QLatin1String(kSortInfo), I32(Combo(IDC_SORT_ORDER)->currentIndex()));
        asset.SetProperty(QLatin1String(kShowZeroCounts), I16(qint16(m_nShowZeroCounts)));
        asset.SetProperty(QLatin1String(kShowLimitCounts), I16(qint16(m_nShowLimit)));
        // With the limit off, a number and order already in the asset stay as they are.
        if (m_nShowLimit) {
            asset.SetProperty(QLatin1String(kShowCountNumber), I32(m_nCount));
            const int order = Combo(IDC_COUNT_ORDER)->currentIndex();
            // A limit without a chosen order is written as the first entry.
            asset.SetProperty(QLatin1String(kShowCountOrder), I32(order < 0 ? 0 : order));
        }
        asset.SetProperty(QLatin1String(kDescription), m_strDescription);
        asset.SetProperty(QLatin1String(kStyle), I32(m_nStyle));
        if (Combo(IDC_QUERY)->currentIndex() >= 0)
            asset.SetProperty(QLatin1String(kTestCaseQuery), m_protocol.QueryKeyForDefinition());
    }
}

void CDistReport::OnRun()
{
    // Counted before the checks, so a refused run also uses up a number.
    ++m_nRunCount;
    // False when a text is too long or the count is out of range; nothing has been written to the
    // asset then.
    if (!UpdateData(TRUE))
        return;
    if (Combo(IDC_DISTRIBUTE_OVER)->currentIndex() < 0) {
        AfxMessageBox(1434, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A datastore error ends the command without a word.
    try {
        CTestPlanReportAsset& asset = *ReportAsset();
        SaveReportDefinition(asset);
        if (IsTreePosition(m_nDistributeOver)) {
            // The definition is already written at this point, so the checks look at the asset. A
            // tree field needs at least one measure, any other field at least one value.
            if (asset.ListProperty(QLatin1String(kStackValues)).IsEmpty()) {
                AfxMessageBox(50098, MB_OK);
                ShowList()->setFocus();
                return;
            }
        } else if (asset.ListProperty(QLatin1String(kDistributeOverValues)).IsEmpty()) {
            AfxMessageBox(50092, MB_OK);
            return;
        }
        // The record owns the progress object, and moving it into Run passes both on; the form
        // keeps no pointer to either.
        auto record = std::make_unique<CTestPlanReportDef>();
        record->m_pProgressDlg = std::make_unique<CReportProgress>();
        record->m_pParentWnd = GetWidget();
        record->m_nUntitledNumber = m_nRunCount;
        // The run takes the written definition as it stands now.
        CTestPlanReportDef::Run(std::move(record), std::make_shared<CTestPlanReportAsset>(asset));
    } catch (const std::exception&) {
    }
}

// ---- the list value picker

QStringList& CDistReport::ChosenListValues(const QString& target)
{
    // Answers a reference, so changes go straight into the picker's list. Any target other than
    // the stack means the distribute values.
    return target == QLatin1String(kTargetStack) ? m_listValues.m_stackValues : m_listValues.m_distributeOverValues;
}

void CDistReport::PrepareListPicker(const QString& target, const QString& text, int customIndex, bool interactive)
{
    m_listValues.m_strTarget = target;
    m_listValues.m_strCaptionField = text;
    // A custom field has two names: the caption shows the text from the list, while the field name
    // is taken from the custom field's own record. The caller passes -1 for an ordinary field.
    m_listValues.m_strFieldName = customIndex >= 0 ? m_custom[customIndex].name : text;
    m_listValues.m_strCustomField = customIndex >= 0 ? m_custom[customIndex].name : QString();
    m_listValues.m_bInteractive = interactive;
}

bool CDistReport::ShowListPicker() { return m_listValues.DoModal() == IDOK; }

void CDistReport::CollectListPicker()
{
    // Repeated here so that the values are gathered without a dialog, whatever the last
    // PrepareListPicker call asked for.
    m_listValues.m_bInteractive = false;
    m_listValues.CollectValues();
}

// ---- the saving protocol

void CDistReport::OnSave() { m_protocol.OnSave(); }
void CDistReport::OnSaveAs() { m_protocol.OnSaveAs(); }
void CDistReport::OnCloseButton() { m_protocol.OnClose(); }
void CDistReport::OnQueryChange() { m_protocol.OnQueryChange(); }
void CDistReport::OnNewQuery() { m_protocol.OnNewQuery(); }
void CDistReport::OnEditQuery() { m_protocol.OnEditQuery(); }

// The field is the one choice the definition cannot do without; the other lists may stay empty.
bool CDistReport::RequiredChoiceEmpty() const { return Combo(IDC_DISTRIBUTE_OVER)->currentIndex() < 0; }

// The snapshot stops at the first list without a selection; the values
// behind it keep their earlier snapshot.
void CDistReport::RememberSavedValues()
{
    QComboBox* over = Combo(IDC_DISTRIBUTE_OVER);
    if (over->currentIndex() < 0)
        return;
    m_savedDistributeOver = over->currentText();
    QComboBox* stack = Combo(IDC_STACK);
    // This is where the snapshot ends for a tree field, whose stack list is empty.
    if (stack->currentIndex() < 0)
        return;
    m_savedStack = stack->currentText();
    QComboBox* query = Combo(IDC_QUERY);
    if (query->currentIndex() < 0)
        return;
    m_protocol.SetSavedQueryText(query->currentText());
    m_savedDescription = m_strDescription;
    m_savedTitle = m_strTitle;
    m_savedXAxis = m_strXAxis;
    m_savedYAxis = m_strYAxis;
    if (Combo(IDC_SORT_ORDER)->currentIndex() < 0)
        return;
    m_savedSort = Combo(IDC_SORT_ORDER)->currentIndex();
    if (Combo(IDC_COUNT_ORDER)->currentIndex() < 0)
        return;
    m_savedCountOrder = Combo(IDC_COUNT_ORDER)->currentIndex();
    m_savedStyle = m_nStyle;
}

/*
 * Builds and runs a form that defines a report of test-case measures over one chosen field, shown
 * as a graph or, for Test Input and Test Plan, as a tree. ApplyDistributeOver takes the chosen
 * field and resets the measures, values, style and sort controls that depend on it. The values
 * live in a list picker or a tree picker, and IsTreeField decides which one counts. LoadDefinition
 * copies a report asset into the controls, SaveReportDefinition writes them back, and OnRun saves
 * before it runs a copy. BuildControls must come before OnInitialUpdate, which holds m_bLoading so
 * that filling the controls marks nothing modified.
 */
#include "tpreports/resultdistribution.h"

#include "app/zandorapp.h"

#include "platform/vex/reportruncodes.h"
#include "platform/win/cmdui.h"
#include "platform/win/framewnd.h"
#include "platform/win/messagebox.h"
#include "platform/win/winapp.h"
#include "platform/win/wnd.h"
#include "tpreports/casecustomfields.h"
#include "tpreports/listvalues.h"
#include "tpreports/reportformcontrols.h"
#include "tpreports/testplanreportasset.h"
#include "tpreports/testplanreportdef.h"
#include "tpreports/treevalues.h"
#include "tpreports/updown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace ReportRunCodes;
using namespace ReportFormControls;

namespace {

// Row numbers in the Distribute Over list, not the Field codes that a definition stores. They must
// agree with the order of FieldRows: the custom fields take rows 5 to 7, Test Input row 8 and Test
// Plan row 9.
constexpr int kPosTestInput = 8;
constexpr int kPosTestPlan = 9;
constexpr int kPosCustom1 = 5;

// The Distribute Over rows; the custom fields show the project's names.
std::vector<CResultDistribution::FieldRow> FieldRows(const QStringList& customNames)
{
    // The index of a row is its position in the combo box, so a row moved or inserted here also
    // needs the kPos constants changed. value() gives an empty text for a missing name, so a short
    // or empty name list still yields ten rows.
    return {{QStringLiteral("Created By"), FieldCreatedBy},
            {QStringLiteral("Owner"), FieldOwner},
            {QStringLiteral("Iteration"), FieldIteration},
            {QStringLiteral("Configuration"), FieldConfiguration},
            {QStringLiteral("Implementation Types"), FieldImplementationType},
            {customNames.value(0), FieldCustom1},
            {customNames.value(1), FieldCustom2},
            {customNames.value(2), FieldCustom3},
            {QStringLiteral("Test Input"), FieldTestInput},
            {QStringLiteral("Test Plan"), FieldTestPlan}};
}

// Finds the code by the exact text, which is the only link between a row of the Show list and its
// measure. The list rows carry no code of their own, so the texts in Measures() must stay
// distinct.
int CodeOfText(const QString& text)
{
    for (const auto& m : CResultDistribution::Measures())
        if (m.text == text)
            return m.code;
    return ResNoMeasure;
}

} // namespace

// The table behind the Show list: ShowTexts takes the texts from it, LoadDefinition goes from code
// to text and CodeOfText from text to code.
const std::vector<CResultDistribution::Measure>& CResultDistribution::Measures()
{
    // The three numbers of a row belong to the three kinds of field, and 0 leaves the measure out
    // of the list for that kind. Only zero or not zero matters to ShowTexts, so the order of the
    // rows here is the order on screen.
    static const std::vector<Measure> measures = {
        {ResPlanned, QStringLiteral("Number Of Test Cases Planned"), 1, 0, 0},
        {ResImplemented, QStringLiteral("Number Of Test Cases Implemented"), 2, 1, 1},
        {ResSuspect, QStringLiteral("Number of Test Cases Suspect"), 3, 2, 0},
        {ResSuspicionStatus, QStringLiteral("Suspicion Status"), 4, 3, 0},
        {ResExecuted, QStringLiteral("Number Of Test Cases Executed"), 5, 0, 0},
        {ResInstancesExecuted, QStringLiteral("Number Of Test Case Instances Executed"), 6, 0, 0},
        {ResPercentExecuted, QStringLiteral("Percentage Of Test Cases Executed"), 7, 0, 0},
        {ResWithResults, QStringLiteral("Number With Results"), 8, 4, 0},
        {ResPassed, QStringLiteral("Number Of Test Cases Passed"), 9, 5, 2},
        {ResFailed, QStringLiteral("Number Of Test Cases Failed"), 10, 6, 3},
        {ResWarnings, QStringLiteral("Number Of Test Case Warnings"), 11, 7, 4},
        {ResStopped, QStringLiteral("Number Of Test Cases Stopped"), 12, 8, 5},
        {ResInformational, QStringLiteral("Number Of Test Cases Informational"), 13, 9, 6},
        {ResCompleted, QStringLiteral("Number Of Test Cases Completed"), 14, 10, 7},
        {ResUnevaluated, QStringLiteral("Number Of Test Cases Unevaluated"), 15, 11, 8},
    };
    return measures;
}

QStringList CResultDistribution::ShowTexts(int position)
{
    // The rows are listed in the table's order for each column.
    QStringList out;
    for (const Measure& m : Measures()) {
        // Positions other than Test Input and Test Plan, -1 included, share otherOrder.
        const int order = position == kPosTestInput ? m.testInputOrder
                          : position == kPosTestPlan ? m.testPlanOrder
                                                     : m.otherOrder;
        if (order > 0)
            out << m.text;
    }
    return out;
}

CResultDistribution::CResultDistribution()
    : CFormView(IDD), m_treeValues(std::make_unique<CTreeValues>()), m_listValues(std::make_unique<ListValues>())
{
}

CResultDistribution::~CResultDistribution() = default;

bool CResultDistribution::IsTreeField() const
{
    // Goes by m_nDistributeOver, which ApplyDistributeOver sets, and not by the combo box. After a
    // change of the combo box the answer is therefore up to date only once ApplyDistributeOver has
    // run.
    return m_nDistributeOver == kPosTestInput || m_nDistributeOver == kPosTestPlan;
}

// Creates the controls, lays them out in three columns and connects the signals last, because the
// handlers reach for controls other than the one that sent the signal.
void CResultDistribution::BuildControls(QDialog* pForm)
{
    m_pForm = pForm;
    // Gives the control its number and keeps its type for the member. The number is also a way
    // back to the control: EnableEditing finds the New and Edit query buttons by it, as they have
    // no member.
    auto named = [](auto* w, int id) { return Numbered(w, id); };
    auto button = [pForm](const QString& text, int id) { return NumberedButton(pForm, text, id); };
    auto label = [pForm](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, pForm);
        l->setBuddy(buddy);
        return l;
    };

    m_distributeOver = named(new QComboBox(pForm), IDC_DISTRIBUTE_OVER);
    m_values = button(QStringLiteral("Values ..."), IDC_VALUES);
    m_show = named(new QListWidget(pForm), IDC_SHOW);
    m_show->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_query = named(new QComboBox(pForm), IDC_QUERY);
    QPushButton* newQuery = button(QStringLiteral("New..."), IDC_NEW_QUERY);
    QPushButton* editQuery = button(QStringLiteral("Edit..."), IDC_EDIT_QUERY);
    m_description = named(new QPlainTextEdit(pForm), IDC_DESCRIPTION);
    m_description->setFixedHeight(m_description->fontMetrics().height() * 4);
    m_title = named(new QLineEdit(pForm), IDC_TITLE);
    m_xLabel = named(new QLineEdit(pForm), IDC_XLABEL);
    m_yLabel = named(new QLineEdit(pForm), IDC_YLABEL);
    for (QLineEdit* e : {m_title, m_xLabel, m_yLabel})
        e->setMaxLength(kMaxLabel);
    m_sortOrder = named(new QComboBox(pForm), IDC_SORT_ORDER);
    m_showZero = named(new QCheckBox(QStringLiteral("Show Zero Counts"), pForm), IDC_SHOW_ZERO);
    m_showLimit = named(new QCheckBox(QStringLiteral("Show"), pForm), IDC_SHOW_LIMIT);
    m_countEdit = named(new QLineEdit(pForm), IDC_COUNT);
    m_countEdit->setMaxLength(2);
    // The validator lets through 0 to 99, wider than the permitted 1 to 10, so that OnCountChange
    // sees a number such as 12 and can tell the user about the range.
    m_countEdit->setValidator(new QIntValidator(0, 99, m_countEdit));
    m_countEdit->setMaximumWidth(m_countEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
    m_countSpin = named(new CUpDown(m_countEdit, 1, 10, pForm), IDC_COUNT_SPIN);
    m_countOrder = named(new QComboBox(pForm), IDC_COUNT_ORDER);
    m_saveAs = button(QStringLiteral("Save As..."), IDC_SAVE_AS);
    m_save = button(QStringLiteral("&Save"), IDC_SAVE);
    QPushButton* close = button(QStringLiteral("&Close"), IDC_CLOSE);
    m_run = button(QStringLiteral("&Run"), IDC_RUN);
    QPushButton* help = button(QStringLiteral("Help"), IDC_HELP);

    auto* left = new QGridLayout;
    left->addWidget(label(QStringLiteral("Distribute Over:"), m_distributeOver), 0, 0);
    left->addWidget(m_distributeOver, 0, 1);
    left->addWidget(m_values, 0, 2);
    left->addWidget(label(QStringLiteral("Show:"), m_show), 1, 0, Qt::AlignTop);
    left->addWidget(m_show, 1, 1, 1, 2);
    left->addWidget(label(QStringLiteral("Query:"), m_query), 2, 0);
    left->addWidget(m_query, 2, 1);
    auto* queryButtons = new QHBoxLayout;
    queryButtons->addWidget(newQuery);
    queryButtons->addWidget(editQuery);
    left->addLayout(queryButtons, 2, 2);
    left->addWidget(label(QStringLiteral("Report Description:"), m_description), 3, 0, 1, 3);
    left->addWidget(m_description, 4, 0, 1, 3);

    auto* right = new QGridLayout;
    right->addWidget(label(QStringLiteral("Title:"), m_title), 0, 0);
    right->addWidget(m_title, 0, 1, 1, 3);
    right->addWidget(label(QStringLiteral("X - Axis:"), m_xLabel), 1, 0);
    right->addWidget(m_xLabel, 1, 1, 1, 3);
    right->addWidget(label(QStringLiteral("Y - Axis:"), m_yLabel), 2, 0);
    right->addWidget(m_yLabel, 2, 1, 1, 3);
    right->addWidget(label(QStringLiteral("Sort Order:"), m_sortOrder), 3, 0);
    right->addWidget(m_sortOrder, 3, 1, 1, 3);
    right->addWidget(m_showZero, 4, 0, 1, 4);
    auto* limit = new QHBoxLayout;
    limit->setSpacing(2);
    limit->addWidget(m_showLimit);
    limit->addWidget(m_countEdit);
    limit->addWidget(m_countSpin);
    limit->addWidget(m_countOrder, 1);
    right->addLayout(limit, 5, 0, 1, 4);
    right->setRowStretch(6, 1);

    QBoxLayout* commands = CommandColumn({m_saveAs, m_save, close, m_run, help});

    auto* top = new QHBoxLayout(pForm);
    top->addLayout(left, 3);
    top->addLayout(right, 2);
    top->addLayout(commands);
    // The form's size in dialog units, or what its controls need.
    const QFontMetrics fm(pForm->font());
    // A horizontal dialog unit is a quarter of the average character width and a vertical one an
    // eighth of the character height. With characters of 6 by 16 pixels the form gets 406 * 6 / 4
    // = 609 by 199 * 16 / 8 = 398 pixels, or more if the layout asks for it.
    const QSize units(406 * fm.averageCharWidth() / 4, 199 * fm.height() / 8);
    pForm->resize(units.expandedTo(top->sizeHint()));

    LimitText(m_description, kMaxDescription);
    QObject::connect(m_description, &QPlainTextEdit::textChanged, pForm, [this] { OnFieldChange(); });
    QObject::connect(m_distributeOver, &QComboBox::currentIndexChanged, pForm, [this] { OnDistributeOverChange(); });
    QObject::connect(m_values, &QPushButton::clicked, pForm, [this] { OnValues(); });
    QObject::connect(m_show, &QListWidget::itemSelectionChanged, pForm, [this] { OnShowChange(); });
    QObject::connect(m_sortOrder, &QComboBox::currentIndexChanged, pForm, [this] { OnSortOrderChange(); });
    // clicked comes from the user and not from setChecked, so loading a definition does not run
    // OnShowLimit. OnInitialUpdate therefore sets the state of the count controls itself.
    QObject::connect(m_showLimit, &QCheckBox::clicked, pForm, [this] { OnShowLimit(); });
    QObject::connect(m_countEdit, &QLineEdit::textChanged, pForm, [this] { OnCountChange(); });
    QObject::connect(m_countOrder, &QComboBox::currentIndexChanged, pForm, [this] { OnCountOrderChange(); });
    for (QLineEdit* e : {m_title, m_xLabel, m_yLabel})
        QObject::connect(e, &QLineEdit::textChanged, pForm, [this] { OnFieldChange(); });
    QObject::connect(m_showZero, &QCheckBox::clicked, pForm, [this] { OnFieldChange(); });
    QObject::connect(m_run, &QPushButton::clicked, pForm, [this] { OnRun(); });
    QObject::connect(help, &QPushButton::clicked, pForm, [this] { OnHelp(); });
    // Save, Save As, Close and the query controls have no handler here; they are handed to
    // m_protocol.
    ConnectProtocol(pForm, m_protocol, {m_save, m_saveAs, close, m_query, newQuery, editQuery}, m_bLoading);
}

// Returns the picker's own list by reference, so clearing or assigning the result changes what the
// list picker holds.
QStringList& CResultDistribution::DistributeOverValues() { return m_listValues->m_distributeOverValues; }

// Sets up the list picker for the current field. OnValues calls it with interactive true before it
// shows the dialog, SaveReportDefinition with false to collect the values without one.
void CResultDistribution::PrepareListPicker(bool interactive)
{
    ListValues& picker = *m_listValues;
    picker.m_strCaptionField = m_strDistributeOver;
    picker.m_strFieldName = m_strDistributeOver;
    // Cleared first, since the same picker serves all list fields and would otherwise keep the
    // custom field of an earlier call.
    picker.m_strCustomField.clear();
    // The custom fields are shown by their project names and looked up by
    // their own.
    if (m_nDistributeOver >= kPosCustom1 && m_nDistributeOver < kPosCustom1 + 3) {
        // Position 6 gives 6 - 5 + 1 = 2, so the lookup name is "Custom2" while the caption keeps
        // the project's name.
        picker.m_strFieldName = QStringLiteral("Custom%1").arg(m_nDistributeOver - kPosCustom1 + 1);
        picker.m_strCustomField = picker.m_strFieldName;
    }
    picker.m_strTarget = QStringLiteral("Distribute Over");
    picker.m_bInteractive = interactive;
}

// Fills the lists and defaults, loads an opened definition over them and then takes the result as
// the unmodified state. The lists must be filled before LoadDefinition, which selects rows by
// index and by text.
void CResultDistribution::OnInitialUpdate()
{
    // Filling the lists and setting the texts sends change signals. While this flag is set,
    // MarkModified does nothing and OnDistributeOverChange returns at once.
    m_bLoading = true;
    CFormView::OnInitialUpdate();
    CZandorApp* app = AfxGetZandorApp();
    // A server that is already set is kept; the application's server is the fallback.
    if (!m_server && app)
        m_server = app->m_spServer;
    m_treeValues->m_project = m_server;
    for (int i = 0; i < 3; ++i) {
        // A field whose name cannot be read keeps the text it had, and the form still opens. Its
        // row stays in the list, so the rows after it keep their positions.
        try {
            m_customNames[i] = CaseCustomField(m_server, i + 1).displayName;
        } catch (const std::exception&) {
        }
    }
    m_title->setText(QString(TitleFormat()).replace(QStringLiteral("%s"), QString()));
    m_yLabel->setText(QStringLiteral("Number Of Test Cases"));
    SetCount(1);
    m_showZero->setChecked(true);
    m_saveAs->setEnabled(false);
    m_save->setEnabled(false);
    m_values->setEnabled(false);
    for (const FieldRow& row : FieldRows(m_customNames))
        m_distributeOver->addItem(row.text);
    // A combo box selects its first row when it is filled, so the selection is taken back. The
    // user has to choose a field, and Run stays disabled until then.
    m_distributeOver->setCurrentIndex(-1);
    m_sortOrder->addItems({QStringLiteral("<None>"), QStringLiteral("Alpha Ascending"),
                           QStringLiteral("Alpha Descending"), QStringLiteral("Count Ascending"),
                           QStringLiteral("Count Descending")});
    m_sortOrder->setCurrentIndex(0);
    m_countOrder->addItems({QStringLiteral("Largest"), QStringLiteral("Smallest")});
    m_countOrder->setCurrentIndex(-1);

    // A new definition, or the one the application's Open handed over,
    // locked or read-only.
    const bool opened = app && app->m_bOpenResDistReport;
    const bool started = m_protocol.Start(GetDocument());
    m_protocol.FillQueryList();
    // All three conditions are needed to load: the application asked to open a report, the start
    // succeeded and there is an asset. Otherwise the form keeps the defaults set above.
    if (opened && started && ReportAsset()) {
        m_saveAs->setEnabled(RightToChange());
        try {
            LoadDefinition(*ReportAsset());
        } catch (const std::exception&) {
            AfxMessageBox(QStringLiteral("Error: Opening the form"));
        }
        // Comes after LoadDefinition, which enables Values and the sort controls for the loaded
        // field. In the other order they would be usable again on a read-only report.
        EnableEditing(RightToChange());
    }
    const bool limit = m_showLimit->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_countEdit), m_countSpin, static_cast<QWidget*>(m_countOrder)})
        w->setEnabled(limit && RightToChange());
    // Depends on the chosen field and not on the right to change, so a report opened read-only can
    // still be run.
    m_run->setEnabled(m_distributeOver->currentIndex() >= 0);
    m_bLoading = false;
    // Taken after loading, so that later changes are compared with the loaded values; the modified
    // flag is cleared for the same reason.
    RememberSavedValues();
    SetModified(false);
    // From here on OnCountChange checks the number and may show its message.
    m_bInitialised = true;
    // The frame fits itself to the form.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetWidget())
        frame->GetWidget()->adjustSize();
}

// Takes the current choices as the ones the change handlers compare with. On a new form without a
// field nothing is taken, and while the order list has no choice the saved order and style keep
// their earlier values.
void CResultDistribution::RememberSavedValues()
{
    // The taking stops at the first list without a selection.
    if (m_distributeOver->currentIndex() < 0)
        return;
    m_strSavedDistributeOver = m_distributeOver->currentText();
    if (m_query->currentIndex() < 0)
        return;
    m_protocol.SetSavedQueryText(m_query->currentText());
    m_strSavedDescription = m_description->toPlainText();
    m_strSavedTitle = m_title->text();
    m_strSavedX = m_xLabel->text();
    m_strSavedY = m_yLabel->text();
    if (m_sortOrder->currentIndex() < 0)
        return;
    m_nSavedSort = m_sortOrder->currentIndex();
    if (m_countOrder->currentIndex() < 0)
        return;
    m_nSavedCountOrder = m_countOrder->currentIndex();
    m_nSavedStyle = m_nStyle;
}

bool CResultDistribution::RequiredChoiceEmpty() const { return m_distributeOver->currentIndex() < 0; }

// Copies the stored properties into the controls. The field comes first, because
// ApplyDistributeOver refills the Show list and resets values, style and X label, which the stored
// ones then replace.
void CResultDistribution::LoadDefinition(const CTestPlanReportAsset& asset)
{
    const CReportRunProperties& p = asset.Properties();
    const QVariant over = p.Get(kDistributeOver);
    if (IsInt32(over)) {
        // The stored number is a field code, so the row with that code gives the position. A
        // number that matches no code is taken as a position itself, and one outside the list
        // leaves no field selected.
        int position = over.toInt();
        const auto rows = FieldRows(m_customNames);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].code == over.toInt())
                position = int(i);
        m_distributeOver->setCurrentIndex(position >= 0 && position < m_distributeOver->count() ? position : -1);
        // Called directly, since OnDistributeOverChange does nothing during loading.
        ApplyDistributeOver();
        m_strSavedDistributeOver = m_distributeOver->currentText();
        // Handed to the picker after ApplyDistributeOver, which empties the picker's list for the
        // new field.
        const QStringList values = p.TextList(kDistributeOverValues);
        if (m_distributeOver->currentIndex() >= 0) {
            if (IsTreeField()) {
                m_treeValues->m_strFieldName = m_strDistributeOver;
                m_treeValues->m_strKeyList = values;
                EnableSortControls(false);
            } else {
                m_listValues->m_strFieldName = m_strDistributeOver;
                m_listValues->m_strTarget = QStringLiteral("Distribute Over");
                DistributeOverValues() = values;
                EnableSortControls(true);
            }
        }
    }
    {
        // Without the blocker each selected row would run OnShowChange, which sets the style and
        // the chart kind.
        const QSignalBlocker block(m_show);
        m_show->clearSelection();
        // Selects the row of a measure code. A code without a row for the current field is passed
        // over, as the Show list holds just the measures that ShowTexts offers for it.
        auto selectCode = [this](int code) {
            for (const Measure& m : Measures()) {
                if (m.code != code)
                    continue;
                const auto found = m_show->findItems(m.text, Qt::MatchExactly);
                if (!found.isEmpty())
                    found.first()->setSelected(true);
            }
        };
        for (qint32 code : p.IntList(kShowValues)) {
            // ResNone stands for a default set: four measures for Test Input and ResWithResults
            // for the other fields.
            if (code == ResNone) {
                if (m_strDistributeOver == QLatin1String("Test Input"))
                    for (int c : {ResPlanned, ResExecuted, ResPercentExecuted, ResWithResults})
                        selectCode(c);
                else
                    selectCode(ResWithResults);
            } else {
                selectCode(code);
            }
        }
    }
    m_title->setText(p.Text(kTitle));
    m_xLabel->setText(p.Text(kXAxisLabel));
    m_yLabel->setText(p.Text(kYAxisLabel));
    const QVariant sort = p.Get(kSortInfo);
    if (IsInt32(sort)) {
        // A stored number past the end of the list selects nothing, while m_nSavedSort keeps the
        // number as stored.
        m_sortOrder->setCurrentIndex(sort.toInt() < m_sortOrder->count() ? sort.toInt() : -1);
        m_nSavedSort = sort.toInt();
    }
    m_showZero->setChecked(p.Bool(kShowZeroCounts));
    m_showLimit->setChecked(p.Bool(kShowLimitCounts));
    // Number and order are read under the same condition under which SaveReportDefinition writes
    // them. With the limit off, the count stays at the 1 set by OnInitialUpdate.
    if (m_showLimit->isChecked()) {
        SetCount(p.Int(kShowCountNumber));
        const int order = p.Int(kShowCountOrder);
        m_countOrder->setCurrentIndex(order < m_countOrder->count() ? order : -1);
        m_nSavedCountOrder = order;
    }
    m_description->setPlainText(p.Text(kDescription));
    // Replaces the default style that ApplyDistributeOver set. Style 6 is the tree and other
    // numbers are graphs, so the kind follows from the number.
    m_nStyle = p.Int(kStyle);
    m_strChartKind = m_nStyle == 6 ? QStringLiteral("Tree") : QStringLiteral("Graph");
    m_protocol.SelectStoredQuery(p.Text(kTestCaseQuery));
}

// Sets the count without running OnCountChange, so neither the range message nor the modified mark
// can come from here.
void CResultDistribution::SetCount(int n)
{
    m_nCount = n;
    const QSignalBlocker block(m_countEdit);
    m_countEdit->setText(QString::number(n));
}

// Makes the form follow the field selected in the combo box. It does not mark the form modified;
// that is left to OnDistributeOverChange, so LoadDefinition can use it too.
void CResultDistribution::ApplyDistributeOver()
{
    m_nDistributeOver = m_distributeOver->currentIndex();
    // Without a field there is nothing to run. The other members keep the previous field's state,
    // apart from m_nDistributeOver, which is now negative.
    if (m_nDistributeOver < 0) {
        m_run->setEnabled(false);
        return;
    }
    m_values->setEnabled(true);
    m_run->setEnabled(true);
    m_strDistributeOver = m_distributeOver->currentText();
    {
        // Emptying the list drops its selection, and OnShowChange should not react to that while
        // the field is half changed.
        const QSignalBlocker block(m_show);
        m_show->clear();
        m_show->addItems(ShowTexts(m_nDistributeOver));
    }
    if (!IsTreeField()) {
        m_listValues->m_strFieldName = m_strDistributeOver;
        // The values belong to the previous field, so they are dropped. An empty list makes
        // SaveReportDefinition collect the values of the new field.
        DistributeOverValues().clear();
        m_strChartKind = QStringLiteral("Graph");
        m_nStyle = 1;
        EnableSortControls(true);
    } else {
        m_treeValues->m_strFieldName = m_strDistributeOver;
        m_treeValues->m_strKeyList.clear();
        m_strChartKind = QStringLiteral("Tree");
        m_nStyle = 6;
        EnableSortControls(false);
    }
    // Replaces a label the user has typed as well; LoadDefinition puts the stored label back
    // afterwards.
    m_xLabel->setText(m_strDistributeOver);
}

// Enabling leaves the count number and order alone, as they depend on the Show check box.
// Disabling takes them along, because a tree field uses none of these controls.
void CResultDistribution::EnableSortControls(bool enable)
{
    m_sortOrder->setEnabled(enable);
    m_showZero->setEnabled(enable);
    m_showLimit->setEnabled(enable);
    if (!enable)
        for (QWidget* w : {static_cast<QWidget*>(m_countEdit), m_countSpin, static_cast<QWidget*>(m_countOrder)})
            w->setEnabled(false);
}

void CResultDistribution::EnableEditing(bool right)
{
    // Can take a control away but not give one back: a control already disabled, such as the sort
    // order of a tree field, stays disabled even with the right to change.
    for (QWidget* w : std::initializer_list<QWidget*>{m_saveAs, m_query, m_countSpin, m_countOrder, m_showLimit,
                                                      m_distributeOver, m_sortOrder, m_values,
                                                      Control(IDC_NEW_QUERY), m_showZero})
        w->setEnabled(right && w->isEnabled());
    if (!right)
        Control(IDC_EDIT_QUERY)->setEnabled(false);
    // The text fields turn read-only instead of disabled, so their text can still be selected and
    // copied.
    for (QLineEdit* e : {m_title, m_xLabel, m_yLabel, m_countEdit})
        e->setReadOnly(!right);
    m_description->setReadOnly(!right);
}

void CResultDistribution::MarkModified()
{
    if (!m_bLoading)
        SetModified(true);
}

void CResultDistribution::OnDistributeOverChange()
{
    if (m_bLoading)
        return;
    // Choosing the saved field again on an unmodified form does nothing, since ApplyDistributeOver
    // would drop its values and measures.
    if (m_distributeOver->currentText() != m_strSavedDistributeOver || IsModified()) {
        ApplyDistributeOver();
        MarkModified();
    }
}

void CResultDistribution::OnShowChange()
{
    if (!IsTreeField()) {
        m_strChartKind = QStringLiteral("Graph");
        // Matches IsStyleEnabled: style 9, stacked, needs a selected measure and style 1, bars,
        // needs none. A style picked by the user is replaced at the next change of the selection.
        m_nStyle = m_show->selectedItems().isEmpty() ? 1 : 9;
    } else {
        m_strChartKind = QStringLiteral("Tree");
    }
    MarkModified();
}

void CResultDistribution::OnSortOrderChange()
{
    // Going back to the saved order adds no mark but does not remove one either: with 0 saved,
    // choosing 2 marks the form and choosing 0 again leaves it marked.
    if (m_sortOrder->currentIndex() != m_nSavedSort)
        MarkModified();
}

void CResultDistribution::OnShowLimit()
{
    MarkModified();
    const bool on = m_showLimit->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_countEdit), m_countSpin, static_cast<QWidget*>(m_countOrder)})
        w->setEnabled(on);
    // Switching the limit on starts from "Largest", so an order is selected when the definition is
    // saved.
    if (on)
        m_countOrder->setCurrentIndex(0);
}

void CResultDistribution::OnCountChange()
{
    if (!m_bInitialised)
        return;
    // An empty edit reads as 0, so clearing it brings the message and the value 1; typing 12
    // brings the message and 10.
    m_nCount = m_countEdit->text().toInt();
    if (m_nCount < 1 || m_nCount > 10) {
        AfxMessageBox(QStringLiteral("Please enter a number between 1 and 10"));
        // Setting the edit runs this handler again with the valid value.
        m_countEdit->setText(QString::number(m_nCount < 1 ? 1 : 10));
        m_countEdit->selectAll();
        // The nested call has already stored the corrected count and marked the form, so nothing
        // is left to do here.
        return;
    }
    MarkModified();
}

void CResultDistribution::OnCountOrderChange()
{
    if (m_countOrder->currentIndex() != m_nSavedCountOrder)
        MarkModified();
}

void CResultDistribution::OnFieldChange() { MarkModified(); }

// Shows the picker that fits the field. The chosen values stay in the picker until
// SaveReportDefinition writes them; the input filter of a tree field goes to the asset right after
// the dialog.
void CResultDistribution::OnValues()
{
    if (m_nDistributeOver < 0)
        return;
    if (!IsTreeField()) {
        PrepareListPicker(true);
        if (m_listValues->DoModal() == IDOK)
            MarkModified();
        return;
    }
    if (!m_treeValues->m_pFilterArray)
        m_treeValues->m_pFilterArray = std::make_shared<CVexVariantArray>();
    // The dialog starts from the asset's filter if there is one. If it cannot be read, the array
    // keeps its contents and the dialog opens all the same.
    try {
        if (ReportAsset() && ReportAsset()->Properties().HasList(kInputSourceFilter))
            *m_treeValues->m_pFilterArray = ReportAsset()->ListProperty(kInputSourceFilter);
    } catch (const std::exception&) {
    }
    m_treeValues->m_bTree = true;
    m_treeValues->m_strFieldName = m_strDistributeOver;
    if (m_treeValues->DoModal() == IDOK)
        MarkModified();
    if (m_treeValues->m_pFilterArray && ReportAsset())
        ReportAsset()->SetListProperty(kInputSourceFilter, *m_treeValues->m_pFilterArray);
}

// Translates a toolbar command into the style number that is stored. OnCmdMsg calls it after
// IsStyleEnabled, so the style is not checked against the field or the measures here.
void CResultDistribution::OnChartStyle(int commandId)
{
    if (commandId == ID_TREE) {
        m_strChartKind = QStringLiteral("Tree");
        return;
    }
    int style = 0;
    switch (commandId) {
    case ID_BAR: style = 1; break;
    case ID_STACK: style = 9; break;
    case ID_HBAR: style = 7; break;
    case ID_HSTACK: style = 10; break;
    case ID_AREA: style = 3; break;
    case ID_LINE: style = 4; break;
    case ID_PIE: style = 5; break;
    default: return;
    }
    // Choosing the current style again does not mark the form modified, except for ID_HSTACK,
    // which goes on to the end.
    if (style == m_nStyle && commandId != ID_HSTACK)
        return;
    m_strChartKind = QStringLiteral("Graph");
    m_nStyle = style;
    MarkModified();
}

// Stacked styles need a selected measure, and the other graph styles need none. Neither is offered
// for a tree field, whose one style is 6.
bool CResultDistribution::IsStyleEnabled(int commandId) const
{
    const bool measures = !m_show->selectedItems().isEmpty();
    switch (commandId) {
    case ID_STACK:
    case ID_HSTACK: return !IsTreeField() && measures;
    case ID_TREE: return m_nStyle == 6;
    case ID_BAR:
    case ID_HBAR:
    case ID_AREA:
    case ID_LINE:
    case ID_PIE: return !IsTreeField() && !measures;
    default: return false;
    }
}

bool CResultDistribution::IsStyleChecked(int commandId) const
{
    const bool graph = m_strChartKind == QLatin1String("Graph");
    switch (commandId) {
    case ID_BAR: return graph && m_nStyle == 1;
    case ID_STACK: return graph && m_nStyle == 9;
    case ID_HBAR: return graph && m_nStyle == 7;
    case ID_HSTACK: return graph && m_nStyle == 10;
    case ID_AREA: return graph && m_nStyle == 3;
    case ID_LINE: return graph && m_nStyle == 4;
    case ID_PIE: return graph && m_nStyle == 5;
    case ID_TREE: return m_nStyle == 6;
    default: return false;
    }
}

// Writes the controls into the asset's properties. A failure is reported here and does not reach
// the caller, and properties written before it stay set.
void CResultDistribution::SaveReportDefinition(CTestPlanReportAsset& asset)
{
    try {
        if (m_nDistributeOver >= 0) {
            int code = FieldImplementationType;
            // Called without names, so the custom rows have empty texts and the test below passes
            // over them; the loop after this one finds the custom fields.
            const auto rows = FieldRows({});
            for (const FieldRow& row : rows) {
                if (row.text == m_strDistributeOver && !row.text.isEmpty()) {
                    code = row.code;
                    break;
                }
            }
            // Runs after the fixed names, so a custom field that shares a name with a fixed one
            // wins. FieldCustom1 + i needs the three custom codes to follow one another.
            for (int i = 0; i < 3; ++i)
                if (m_strDistributeOver == m_customNames.value(i))
                    code = FieldCustom1 + i;
            asset.SetProperty(kDistributeOver, qint32(code));
            m_arrValueList.clear();
            if (!IsTreeField()) {
                // No values picked for the field, so the picker collects them without showing its
                // dialog.
                if (DistributeOverValues().isEmpty()) {
                    PrepareListPicker(false);
                    m_listValues->CollectValues();
                }
                m_arrValueList << DistributeOverValues();
            } else {
                // The tree picker's counterpart: an empty key list is filled with m_bTree off,
                // while OnValues turns it on for the dialog.
                if (m_treeValues->m_strKeyList.isEmpty()) {
                    m_treeValues->m_bTree = false;
                    m_treeValues->m_strFieldName = m_strDistributeOver;
                    m_treeValues->FillAvailable();
                }
                if (m_treeValues->m_pFilterArray)
                    asset.SetListProperty(kInputSourceFilter, *m_treeValues->m_pFilterArray);
                m_arrValueList << m_treeValues->m_strKeyList;
            }
            if (!m_arrValueList.isEmpty()) {
                CVexVariantArray values;
                for (const QString& v : std::as_const(m_arrValueList))
                    values.Add(v);
                asset.SetListProperty(kDistributeOverValues, values);
            }
        }
        CVexVariantArray show;
        const QList<QListWidgetItem*> selected = m_show->selectedItems();
        if (selected.isEmpty()) {
            show.Add(qint32(ResNoMeasure));
        } else {
            // Walking the rows by number stores the codes in list order, whatever order the user
            // selected them in.
            for (int i = 0; i < m_show->count(); ++i)
                if (m_show->item(i)->isSelected())
                    show.Add(qint32(CodeOfText(m_show->item(i)->text())));
        }
        asset.SetListProperty(kShowValues, show);
        asset.SetProperty(kTitle, m_title->text());
        asset.SetProperty(kXAxisLabel, m_xLabel->text());
        asset.SetProperty(kYAxisLabel, m_yLabel->text());
        asset.SetProperty(kSortInfo, qint32(m_sortOrder->currentIndex()));
        asset.SetProperty(kShowZeroCounts, qint16(m_showZero->isChecked() ? 1 : 0));
        asset.SetProperty(kShowLimitCounts, qint16(m_showLimit->isChecked() ? 1 : 0));
        // With the limit off, number and order are not written, and LoadDefinition does not read
        // them then.
        if (m_showLimit->isChecked()) {
            asset.SetProperty(kShowCountNumber, qint32(m_countEdit->text().toInt()));
            asset.SetProperty(kShowCountOrder, qint32(m_countOrder->currentIndex()));
        }
        asset.SetProperty(kDescription, m_description->toPlainText());
        asset.SetProperty(kStyle, qint32(m_nStyle));
        if (m_query->currentIndex() >= 0)
            asset.SetProperty(kTestCaseQuery, m_protocol.QueryKeyForDefinition());
    } catch (const std::exception&) {
        AfxMessageBox(QStringLiteral("Error: Saving the report"));
    }
}

// Checks the choice, writes the form into the asset and starts a run on it. The definition must be
// written before the value check, which reads the list back from the asset.
void CResultDistribution::OnRun()
{
    if (m_distributeOver->currentIndex() < 0) {
        AfxMessageBox(QStringLiteral("Please select a value for Distribute Over"), MB_ICONINFORMATION);
        return;
    }
    try {
        if (!ReportAsset())
            return;
        SaveReportDefinition(*ReportAsset());
        // A graph can do without a Show value but not without values to distribute over; a tree
        // needs at least one measure, as its columns come from them.
        if (!IsTreeField()) {
            if (ReportAsset()->ListProperty(kDistributeOverValues).IsEmpty()) {
                AfxMessageBox(QStringLiteral("No data generated"));
                return;
            }
        } else if (m_show->selectedItems().isEmpty()) {
            AfxMessageBox(QStringLiteral("At least one Show value should be selected to generate the report\n"
                                         "Please select a Show value"));
            m_show->setFocus();
            return;
        }
        auto record = std::make_unique<CTestPlanReportDef>();
        record->m_pProgressDlg = std::make_unique<CReportProgress>();
        // Counted before the run starts, so the first run gets number 1 and a run that fails still
        // uses up its number.
        ++m_nRunCount;
        record->m_nUntitledNumber = m_nRunCount;
        record->m_pParentWnd = m_pForm ? m_pForm->window() : nullptr;
        // The run reads the form's definition as written, not as stored.
        CTestPlanReportDef::Run(std::move(record), std::make_shared<CTestPlanReportAsset>(*ReportAsset()));
    } catch (const std::exception&) {
        // This run's record and progress dialog went with the unique_ptr.
        AfxMessageBox(QStringLiteral("Error: Running the Result Distribution report"));
    }
}

void CResultDistribution::OnHelp() { m_protocol.OnHelp(); }

// Answers the eight chart style commands here and passes the rest to the base class.
BOOL CResultDistribution::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    for (int id : {ID_BAR, ID_STACK, ID_HBAR, ID_HSTACK, ID_AREA, ID_LINE, ID_PIE, ID_TREE}) {
        if (nID != UINT(id) || (nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI))
            continue;
        // With handler info the framework asks whether a handler exists, so the answer is given
        // without running the command.
        if (pHandlerInfo)
            return TRUE;
        if (nCode == CN_UPDATE_COMMAND_UI) {
            auto* ui = static_cast<CCmdUI*>(pExtra);
            // The update of the tree button also takes the tree as the kind.
            if (id == ID_TREE && m_nStyle == 6)
                m_strChartKind = QStringLiteral("Tree");
            ui->Enable(IsStyleEnabled(id));
            ui->SetCheck(IsStyleChecked(id) ? 1 : 0);
        } else if (IsStyleEnabled(id)) {
            OnChartStyle(id);
        }
        // Returned for a disabled style too, so its command ends here and does not go on to the
        // base class.
        return TRUE;
    }
    return CFormView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

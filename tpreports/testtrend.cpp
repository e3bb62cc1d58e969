/*
 * Drives the form that defines a trend report: the user picks what to trend over, what to trend
 * on, the measures and the labels, then saves or runs. The Trend Over and Trend On choices form a
 * pair that decides the rows of the Show and % Of lists, so both must be settled before those
 * lists are filled. BuildControls must have run before OnInitialUpdate touches the controls, loads
 * an opened definition and takes the saved values for later comparison. While m_bLoading is set,
 * changes do not mark the form modified. A run writes the form into a temporary definition and
 * hands that to CTestPlanReportDef.
 */
#include "tpreports/testtrend.h"

#include "app/zandorapp.h"

#include "platform/vex/reportruncodes.h"
#include "platform/vex/reportrundates.h"
#include "platform/vex/vextypes.h"
#include "platform/win/cmdui.h"
#include "platform/win/framewnd.h"
#include "platform/win/messagebox.h"
#include "platform/win/winapp.h"
#include "platform/win/wnd.h"
#include "tpreports/builds.h"
#include "tpreports/dateselectiondlg.h"
#include "tpreports/iterations.h"
#include "tpreports/reportformcontrols.h"
#include "tpreports/testplanreportasset.h"
#include "tpreports/testplanreportdef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace ReportRunCodes;
using namespace ReportFormControls;

namespace {

// Takes the format by value because QString::replace edits in place. "Trend %s" would become
// "Trend ", with the trailing space kept.
QString FromFormat(QString format) { return format.replace(QStringLiteral("%s"), QString()); }

} // namespace

CTestTrend::CTestTrend()
    : CFormView(IDD), m_builds(std::make_unique<CBuilds>(nullptr)), m_iterations(std::make_unique<CIterations>(nullptr)),
      m_period(std::make_unique<CDateSelectionDlg>())
{
}

CTestTrend::~CTestTrend() = default;

// The definition stores the selected rows as positions in these lists, so the order is part of the
// stored format. A position has a meaning only together with its pair: "Passed" is 1 for builds on
// test cases but 3 for iterations on test cases. A pair without a list, such as an unset Trend On,
// gives an empty one.
QStringList CTestTrend::ShowTexts(int trendOver, int trendOn)
{
    if (trendOver == TrendBuild && trendOn == TrendOnTestInput)
        return {"Satisfied", "Not Satisfied", "Not Tested", "Tested"};
    if (trendOver == TrendBuild && trendOn == TrendOnTestCase)
        return {"Executed", "Passed", "Failed", " Warnings", "Stopped", "Informational", "Completed"};
    if (trendOver == TrendIteration && trendOn == TrendOnTestInput)
        return {"Test Cases Planned", "Test Cases Implemented", "Satisfied", "Not Satisfied", "Not Tested", "Tested"};
    if (trendOver == TrendIteration && trendOn == TrendOnTestCase)
        return {"Test Cases Planned", "Test Cases Implemented", "Executed", "Passed", "Failed", "Warnings",
                "Stopped", "Informational", "Completed"};
    if (trendOver == TrendDate && trendOn == TrendOnTestInput)
        return {"Test Cases Planned", "Test Cases Implented"};
    if (trendOver == TrendDate && trendOn == TrendOnTestCase)
        return {"Planned", "Implemented"};
    return {};
}

// The chosen index is stored, so the order must stay as it is. Index 0 is <None> for every pair,
// which lets OnPercentOfChange treat anything above 0 as a percentage. Index 2 exists only for
// test cases over iterations or dates.
QStringList CTestTrend::PercentOfTexts(int trendOver, int trendOn)
{
    QStringList out{QStringLiteral("<None>")};
    if (trendOn == TrendOnTestInput)
        out << QStringLiteral("Total Test Inputs");
    else if (trendOn == TrendOnTestCase && trendOver == TrendBuild)
        out << QStringLiteral("Total Test Cases Planned");
    else if (trendOn == TrendOnTestCase && trendOver == TrendIteration)
        out << QStringLiteral("Total Test Cases Planned") << QStringLiteral("Total Test Cases In The Iteration");
    else if (trendOn == TrendOnTestCase && trendOver == TrendDate)
        out << QStringLiteral("Total Test Cases Planned") << QStringLiteral("Total Test Cases Planned On That Date");
    return out;
}

// Creates and numbers the controls, lays them out, and connects the signals last. The New and Edit
// buttons are kept in no member; EnableEditing finds them again by their ids, so they have to be
// numbered here.
void CTestTrend::BuildControls(QDialog* pForm)
{
    m_pForm = pForm;
    auto named = [](QWidget* w, int id) { return Numbered(w, id); };
    auto button = [pForm](const QString& text, int id) { return NumberedButton(pForm, text, id); };
    auto labelled = [pForm](QGridLayout* grid, int row, int col, const QString& text, QWidget* w) {
        auto* l = new QLabel(text, pForm);
        l->setBuddy(w);
        grid->addWidget(l, row, col);
        grid->addWidget(w, row, col + 1);
    };

    m_trendOver = static_cast<QComboBox*>(named(new QComboBox(pForm), IDC_TREND_OVER));
    m_periodButton = button(QStringLiteral("Period..."), IDC_PERIOD);
    m_trendOn = static_cast<QComboBox*>(named(new QComboBox(pForm), IDC_TREND_ON));
    m_show = static_cast<QListWidget*>(named(new QListWidget(pForm), IDC_SHOW));
    m_show->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_percentOf = static_cast<QComboBox*>(named(new QComboBox(pForm), IDC_PERCENT_OF));
    m_cumulative = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("Cumulative"), pForm), IDC_CUMULATIVE));
    m_title = static_cast<QLineEdit*>(named(new QLineEdit(pForm), IDC_TITLE));
    m_xLabel = static_cast<QLineEdit*>(named(new QLineEdit(pForm), IDC_XLABEL));
    m_yLabel = static_cast<QLineEdit*>(named(new QLineEdit(pForm), IDC_YLABEL));
    for (QLineEdit* e : {m_title, m_xLabel, m_yLabel})
        e->setMaxLength(kMaxLabel);
    m_query = static_cast<QComboBox*>(named(new QComboBox(pForm), IDC_QUERY));
    m_description = static_cast<QPlainTextEdit*>(named(new QPlainTextEdit(pForm), IDC_DESCRIPTION));
    LimitText(m_description, kMaxDescription);
    m_description->setFixedHeight(m_description->fontMetrics().height() * 4);
    m_save = button(QStringLiteral("&Save"), IDC_SAVE);
    QPushButton* close = button(QStringLiteral("&Close"), IDC_CLOSE);
    m_run = button(QStringLiteral("&Run"), IDC_RUN);
    QPushButton* help = button(QStringLiteral("Help"), IDC_HELP);
    m_saveAs = button(QStringLiteral("Save As..."), IDC_SAVE_AS);
    QPushButton* newQuery = button(QStringLiteral("New..."), IDC_NEW_QUERY);
    QPushButton* editQuery = button(QStringLiteral("Edit..."), IDC_EDIT_QUERY);

    auto* grid = new QGridLayout;
    labelled(grid, 0, 0, QStringLiteral("Trend Over:"), m_trendOver);
    grid->addWidget(m_periodButton, 0, 2);
    labelled(grid, 1, 0, QStringLiteral("Type To Trend On:"), m_trendOn);
    auto* showLabel = new QLabel(QStringLiteral("Show:"), pForm);
    showLabel->setBuddy(m_show);
    grid->addWidget(showLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(m_show, 2, 1, 1, 2);
    labelled(grid, 3, 0, QStringLiteral("% Of:"), m_percentOf);
    grid->addWidget(m_cumulative, 3, 2);
    labelled(grid, 4, 0, QStringLiteral("Query:"), m_query);
    auto* queryButtons = new QHBoxLayout;
    queryButtons->addWidget(newQuery);
    queryButtons->addWidget(editQuery);
    grid->addLayout(queryButtons, 4, 2);

    auto* right = new QGridLayout;
    labelled(right, 0, 0, QStringLiteral("Title:"), m_title);
    labelled(right, 1, 0, QStringLiteral("X-Axis:"), m_xLabel);
    labelled(right, 2, 0, QStringLiteral("Y-Axis:"), m_yLabel);
    auto* descLabel = new QLabel(QStringLiteral("Report Description:"), pForm);
    descLabel->setBuddy(m_description);
    right->addWidget(descLabel, 3, 0, 1, 2);
    right->addWidget(m_description, 4, 0, 1, 2);
    right->setRowStretch(5, 1);

    QBoxLayout* commands = CommandColumn({m_save, m_saveAs, close, m_run, help});

    auto* top = new QHBoxLayout(pForm);
    top->addLayout(grid, 3);
    top->addLayout(right, 3);
    top->addLayout(commands);
    // The form's size in dialog units, or what its controls need.
    const QFontMetrics fm(pForm->font());
    // A horizontal dialog unit is a quarter of the average character width and a vertical one an
    // eighth of the character height. With a font 8 wide and 16 high, 406 by 199 units give 812 by
    // 398 pixels. The layout's size hint wins in either direction where it is larger.
    const QSize units(406 * fm.averageCharWidth() / 4, 199 * fm.height() / 8);
    pForm->resize(units.expandedTo(top->sizeHint()));

    // The form is the context object of these connections, so they end when it is destroyed.
    QObject::connect(m_trendOver, &QComboBox::currentIndexChanged, pForm, [this] { OnTrendOverChange(); });
    QObject::connect(m_trendOn, &QComboBox::currentIndexChanged, pForm, [this] { OnTrendOnChange(); });
    QObject::connect(m_periodButton, &QPushButton::clicked, pForm, [this] { OnPeriod(); });
    QObject::connect(m_percentOf, &QComboBox::currentIndexChanged, pForm, [this] { OnPercentOfChange(); });
    QObject::connect(m_show, &QListWidget::itemSelectionChanged, pForm, [this] { OnFieldChange(); });
    QObject::connect(m_cumulative, &QCheckBox::clicked, pForm, [this] { OnFieldChange(); });
    for (QLineEdit* e : {m_title, m_xLabel, m_yLabel})
        QObject::connect(e, &QLineEdit::textChanged, pForm, [this] { OnFieldChange(); });
    QObject::connect(m_description, &QPlainTextEdit::textChanged, pForm, [this] { OnFieldChange(); });
    QObject::connect(m_run, &QPushButton::clicked, pForm, [this] { RunTrendReport(); });
    QObject::connect(help, &QPushButton::clicked, pForm, [this] { OnHelp(); });
    ConnectProtocol(pForm, m_protocol, {m_save, m_saveAs, close, m_query, newQuery, editQuery}, m_bLoading);
}

// Brings the form to its starting state with m_bLoading set throughout, so that filling the
// controls does not count as a user's edit. A server that was set beforehand is kept; otherwise
// the application's is used.
void CTestTrend::OnInitialUpdate()
{
    m_bLoading = true;
    CFormView::OnInitialUpdate();
    CZandorApp* app = AfxGetZandorApp();
    if (!m_server && app)
        m_server = app->m_spServer;
    m_builds->SetServer(m_server);
    m_iterations->SetServer(m_server);
    m_periodButton->setEnabled(false);
    m_title->setText(FromFormat(TitleFormat()));
    m_yLabel->setText(QStringLiteral("Number Of Test Cases"));
    m_saveAs->setEnabled(false);
    m_save->setEnabled(false);
    // The row order must match the TrendBuild, TrendIteration and TrendDate codes, because the
    // index is used as the code. OnPeriod and SaveTrendReportDefinition also compare the texts
    // themselves, so a changed wording has to be changed there too.
    m_trendOver->addItems({QStringLiteral("Build"), QStringLiteral("Iteration"), QStringLiteral("Date")});
    m_trendOver->setCurrentIndex(-1);
    // The queries are listed before LoadDefinition runs, since it selects the stored query in this
    // list.
    m_protocol.FillQueryList();
    // A new form has no definition until its first save; the one the
    // application's Open handed over is opened locked or read-only.
    const bool opened = app && app->m_bOpenTrendReport;
    const bool started = m_protocol.Start(GetDocument());
    if (opened && started && ReportAsset()) {
        m_saveAs->setEnabled(true);
        try {
            LoadDefinition(*ReportAsset());
        } catch (const std::exception&) {
            // The form goes on with what was loaded.
        }
        // Comes after loading, because the Period button's state depends on the loaded Trend Over
        // choice.
        EnableEditing(m_protocol.HasRightToChange());
    }
    m_run->setEnabled(m_trendOver->currentIndex() >= 0);
    m_bLoading = false;
    // The saved values are taken once loading is done, so they describe the loaded definition, or
    // the defaults of a new form. Later edits are measured against them.
    RememberSavedValues();
    SetModified(false);
    // The frame fits itself to the form.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetWidget())
        frame->GetWidget()->adjustSize();
}

// Takes the snapshot that the list handlers compare with, so that picking the saved entry again on
// an unmodified form is no change. A list skipped here keeps its earlier saved text.
void CTestTrend::RememberSavedValues()
{
    // A list without a selection is skipped.
    if (m_trendOn->currentIndex() >= 0)
        m_strSavedTrendOn = m_trendOn->currentText();
    if (m_trendOver->currentIndex() >= 0)
        m_strSavedTrendOver = m_trendOver->currentText();
    if (m_percentOf->currentIndex() >= 0)
        m_strSavedPercentOf = m_percentOf->currentText();
    m_strSavedTitle = m_title->text();
    m_strSavedX = m_xLabel->text();
    m_strSavedY = m_yLabel->text();
    m_strSavedDescription = m_description->toPlainText();
    if (m_query->currentIndex() >= 0)
        m_protocol.SetSavedQueryText(m_query->currentText());
    m_nSavedStyle = m_nStyle;
}

bool CTestTrend::RequiredChoiceEmpty() const { return m_trendOver->currentIndex() < 0; }

// Fills the controls from a stored definition. The order matters: Trend Over first, then Trend On,
// then the Show and % Of lists that depend on both, and only then the selections in them. The
// change handlers return early during loading, so their work is called for explicitly here.
void CTestTrend::LoadDefinition(const CTestPlanReportAsset& asset)
{
    const CReportRunProperties& p = asset.Properties();
    const QVariant over = p.Get(kTrendOver);
    // A definition saved without a choice holds the text " " instead of a number, so the type is
    // tested before the index is used.
    if (IsInt32(over) && over.toInt() >= 0 && over.toInt() < m_trendOver->count()) {
        m_trendOver->setCurrentIndex(over.toInt());
        m_strTrendOver = m_trendOver->currentText();
        m_strSavedTrendOver = m_strTrendOver;
        if (over.toInt() == TrendDate) {
            m_period->m_startDate = p.Get(kTrendOverDateStart).toDateTime();
            m_period->m_nInterval = p.Int(kTrendOverInterval);
            m_period->m_nCount = p.Int(kTrendOverCount);
            m_period->m_strState = CDateSelectionDlg::ValidState();
        } else {
            // Both pickers are cast to their common base so that one reference can stand for
            // either. Only keys are restored; whether they still exist is checked when the
            // definition is saved.
            CTrendPickerDlg& picker = over.toInt() == TrendBuild ? static_cast<CTrendPickerDlg&>(*m_builds)
                                                                 : static_cast<CTrendPickerDlg&>(*m_iterations);
            picker.m_arrChosenKeys = p.TextList(kTrendOverValues);
        }
    }
    // Trend On has no rows until this call adds them, so its stored index can be selected only
    // afterwards. The call also writes the Trend Over text into the X-axis label, which the stored
    // label replaces further down.
    ApplyTrendOver();
    const QVariant on = p.Get(kTrendOn);
    if (IsInt32(on) && on.toInt() >= 0 && on.toInt() < m_trendOn->count()) {
        m_trendOn->setCurrentIndex(on.toInt());
        m_strSavedTrendOn = m_trendOn->currentText();
    }
    FillShowList();
    // Needs the rows that FillShowList has just added, since the stored values are positions in
    // them.
    SelectShowRows(p.IntList(kShowValues));
    const QVariant percent = p.Get(kShowAsPercentOn);
    // Saving stores -1 when the list had no selection; <None> from FillShowList then stays
    // selected.
    if (IsInt32(percent) && percent.toInt() != -1 && percent.toInt() < m_percentOf->count()) {
        m_percentOf->setCurrentIndex(percent.toInt());
        m_strSavedPercentOf = m_percentOf->currentText();
    }
    m_cumulative->setChecked(p.Bool(kShowCumulative));
    m_title->setText(p.Text(kTitle));
    m_xLabel->setText(p.Text(kXAxisLabel));
    m_yLabel->setText(p.Text(kYAxisLabel));
    m_nStyle = p.Int(kStyle);
    m_nSavedStyle = m_nStyle;
    m_description->setPlainText(p.Text(kDescription));
    m_protocol.SelectStoredQuery(p.Text(kTestCaseQuery));
}

// Signals are blocked because each selected row would otherwise report a change. The earlier
// selection is cleared first, so the result is just the given positions.
void CTestTrend::SelectShowRows(const std::vector<qint32>& positions)
{
    const QSignalBlocker block(m_show);
    m_show->clearSelection();
    // A stored position beyond the pair's list selects nothing.
    for (qint32 pos : positions)
        if (pos >= 0 && pos < m_show->count())
            m_show->item(pos)->setSelected(true);
}

// Switches the form between editing and read-only. The text fields become read-only instead of
// disabled, so their contents can still be selected and copied.
void CTestTrend::EnableEditing(bool right)
{
    // The Period button also needs a Trend Over choice, since OnPeriod has no dialog to open
    // without one.
    for (QWidget* w : std::initializer_list<QWidget*>{m_saveAs, m_query, m_percentOf, m_show, m_trendOn, m_trendOver,
                                                      m_periodButton, m_cumulative, Control(IDC_NEW_QUERY)})
        w->setEnabled(right && (w != m_periodButton || m_trendOver->currentIndex() >= 0));
    // Edit is only switched off here; having the right does not by itself enable it.
    if (!right)
        Control(IDC_EDIT_QUERY)->setEnabled(false);
    for (QLineEdit* e : {m_title, m_xLabel, m_yLabel})
        e->setReadOnly(!right);
    m_description->setReadOnly(!right);
}

// The protocol and the view each keep a modified state, so both are told. The loading check here
// covers all handlers that end in this call.
void CTestTrend::MarkModified()
{
    if (m_bLoading)
        return;
    m_protocol.MarkModified();
    SetModified(true);
}

void CTestTrend::OnTrendOverChange()
{
    if (m_bLoading)
        return;
    if (m_trendOver->currentIndex() < 0) {
        m_run->setEnabled(false);
        return;
    }
    m_run->setEnabled(true);
    // Picking the saved entry again on an unmodified form changes nothing. Once the form is
    // modified, each pick is applied, because the dependent lists may belong to another entry by
    // then.
    if (m_trendOver->currentText() != m_strSavedTrendOver || IsModified()) {
        ApplyTrendOver();
        MarkModified();
    }
}

// Carries a Trend Over choice into the members, the dependent lists and the X-axis label. It has
// no loading check, since LoadDefinition calls it while m_bLoading is set.
void CTestTrend::ApplyTrendOver()
{
    if (m_trendOver->currentIndex() < 0) {
        m_run->setEnabled(false);
        return;
    }
    m_run->setEnabled(true);
    m_nTrendOver = m_trendOver->currentIndex();
    m_periodButton->setEnabled(true);
    m_strTrendOver = m_trendOver->currentText();
    // The rows are added once, at the first Trend Over choice, and are the same for all of them.
    // They start without a selection, so the user must choose; the index serves as the Trend On
    // code in ShowTexts.
    if (m_trendOn->count() == 0) {
        const QSignalBlocker block(m_trendOn);
        m_trendOn->addItems({QStringLiteral("Test Input"), QStringLiteral("Test Case")});
        m_trendOn->setCurrentIndex(-1);
    }
    // The measures depend on the pair, so an existing Trend On choice needs its lists rebuilt for
    // the new Trend Over.
    if (m_trendOn->currentIndex() >= 0)
        FillShowList();
    m_xLabel->setText(m_strTrendOver);
}

void CTestTrend::OnTrendOnChange()
{
    if (m_bLoading || m_trendOn->currentIndex() < 0)
        return;
    if (m_trendOn->currentText() != m_strSavedTrendOn || IsModified()) {
        MarkModified();
        FillShowList();
    }
}

// Rebuilds both dependent lists for the current pair. The old Show selection is lost, because its
// positions would mean other measures in the new list, and % Of goes back to <None>.
void CTestTrend::FillShowList()
{
    m_nTrendOn = m_trendOn->currentIndex();
    const QStringList show = ShowTexts(m_nTrendOver, m_nTrendOn);
    // A pair without measures leaves the rows that are already there.
    if (!show.isEmpty()) {
        const QSignalBlocker block(m_show);
        m_show->clear();
        m_show->addItems(show);
    }
    {
        // Blocked so that clearing and refilling does not run OnPercentOfChange, which would
        // rewrite the Y-axis label.
        const QSignalBlocker block(m_percentOf);
        m_percentOf->clear();
        m_percentOf->addItems(PercentOfTexts(m_nTrendOver, m_nTrendOn));
        m_percentOf->setCurrentIndex(0);
    }
    m_nPercentOf = 0;
}

// Opens the dialog that belongs to the Trend Over choice. Any accepted dialog counts as a change,
// even if the same values were confirmed.
void CTestTrend::OnPeriod()
{
    if (m_trendOver->currentIndex() < 0)
        return;
    const QString over = m_trendOver->currentText();
    int result = QDialog::Rejected;
    if (over == QLatin1String("Build")) {
        // Set before every opening, because SaveTrendReportDefinition switches it off when it
        // fills a picker without the user.
        m_builds->m_bInteractive = true;
        result = m_builds->DoModal();
    } else if (over == QLatin1String("Iteration")) {
        m_iterations->m_bInteractive = true;
        result = m_iterations->DoModal();
    } else if (over == QLatin1String("Date")) {
        result = m_period->DoModal();
    }
    if (result == QDialog::Accepted)
        MarkModified();
}

void CTestTrend::OnPercentOfChange()
{
    if (m_bLoading)
        return;
    m_nPercentOf = m_percentOf->currentIndex();
    // Index 0 is <None> and means plain counts; 1 and above mean percentages. The label is
    // replaced whatever it held before.
    m_yLabel->setText(m_nPercentOf > 0 ? QStringLiteral("% Of Test Cases") : QStringLiteral("Number Of Test Cases"));
    if (m_percentOf->currentText() != m_strSavedPercentOf || IsModified())
        MarkModified();
}

void CTestTrend::OnFieldChange() { MarkModified(); }

void CTestTrend::OnStackChart()
{
    if (m_nSavedStyle != 9)
        MarkModified();
    m_nStyle = 9;
}

void CTestTrend::OnStackChart2()
{
    if (m_nStyle != 10)
        MarkModified();
    m_nStyle = 10;
}

// The two commands exclude each other, and a style other than 9 or 10 checks neither.
bool CTestTrend::IsStyleChecked(int commandId) const
{
    return (commandId == ID_STACK_CHART && m_nStyle == 9) || (commandId == ID_STACK_CHART2 && m_nStyle == 10);
}

// Writes the form into asset, for the stored definition as well as for the temporary one of a run.
// It also changes the form: an empty picker is filled, keys that are no longer found are removed
// and an empty Show selection becomes a full one.
void CTestTrend::SaveTrendReportDefinition(CTestPlanReportAsset& asset)
{
    // Without a choice the trend properties get placeholder values. The " " text is what makes
    // LoadDefinition's number test fail later.
    if (m_trendOver->currentIndex() < 0 || m_strTrendOver.isEmpty()) {
        asset.SetProperty(kTrendOver, QStringLiteral(" "));
        asset.SetListProperty(kTrendOverValues, CVexVariantArray());
        asset.SetProperty(kTrendOverDateStart, CReportRunProperties::DateZero());
        asset.SetProperty(kTrendOverInterval, qint32(-1));
        asset.SetProperty(kTrendOverCount, qint32(0));
    } else {
        asset.SetProperty(kTrendOver, qint32(m_nTrendOver));
        CVexVariantArray values;
        if (m_strTrendOver == QLatin1String("Build") || m_strTrendOver == QLatin1String("Iteration")) {
            const bool builds = m_strTrendOver == QLatin1String("Build");
            CTrendPickerDlg& picker = builds ? static_cast<CTrendPickerDlg&>(*m_builds)
                                             : static_cast<CTrendPickerDlg&>(*m_iterations);
            const QString type = QString::fromLatin1(builds ? vex::type::Build : vex::type::Iteration);
            // With nothing chosen, the picker gets the chance to supply keys without showing
            // itself.
            if (picker.m_arrChosenKeys.isEmpty()) {
                picker.m_bInteractive = false;
                picker.Fill();
            }
            // A build or iteration deleted since it was chosen is dropped.
            QStringList kept;
            // A key is kept only if the server returns an asset for it. A null answer and an
            // exception both drop just that key, and the loop goes on with the next one.
            for (const QString& key : std::as_const(picker.m_arrChosenKeys)) {
                try {
                    if (m_server->AssetByKey(type, key)) {
                        kept << key;
                        values.Add(key);
                    }
                } catch (const std::exception&) {
                }
            }
            // The picker gets the reduced list too, so the form and the definition agree.
            picker.m_arrChosenKeys = kept;
        } else if (m_strTrendOver == QLatin1String("Date")) {
            asset.SetProperty(kTrendOverDateStart, m_period->m_startDate);
            asset.SetProperty(kTrendOverInterval, qint32(m_period->m_nInterval));
            asset.SetProperty(kTrendOverCount, qint32(m_period->m_nCount));
            for (const QDateTime& d :
                 ReportRunDates::Series(m_period->m_startDate, m_period->m_nInterval, m_period->m_nCount))
                values.Add(d);
        }
        asset.SetListProperty(kTrendOverValues, values);
        asset.SetProperty(kTrendOn, qint32(m_trendOn->currentIndex()));
    }

    // Storing no measure is avoided by selecting all of them. A run does not get here with an
    // empty selection, because ValidateRun refuses it first. Signals are blocked so that saving
    // does not mark the form modified.
    if (m_show->selectedItems().isEmpty()) {
        const QSignalBlocker block(m_show);
        for (int i = 0; i < m_show->count(); ++i)
            m_show->item(i)->setSelected(true);
    }
    // Stores positions, not texts: for builds on test cases, selecting "Passed" and "Failed"
    // stores 1 and 2.
    CVexVariantArray show;
    for (int i = 0; i < m_show->count(); ++i)
        if (m_show->item(i)->isSelected())
            show.Add(qint32(i));
    asset.SetListProperty(kShowValues, show);
    asset.SetProperty(kShowAsPercentOn, qint32(m_percentOf->currentIndex()));
    asset.SetProperty(kShowCumulative, qint16(m_cumulative->isChecked() ? 1 : 0));
    asset.SetProperty(kTitle, m_title->text());
    asset.SetProperty(kXAxisLabel, m_xLabel->text());
    asset.SetProperty(kYAxisLabel, m_yLabel->text());
    asset.SetProperty(kDescription, m_description->toPlainText());
    asset.SetProperty(kStyle, qint32(m_nStyle));
    // Without a selected query the asset's existing query property is left as it is.
    if (m_query->currentIndex() >= 0)
        asset.SetProperty(kTestCaseQuery, m_protocol.QueryKeyForDefinition());
}

// Checks in the order in which the choices depend on each other, and puts the focus on the first
// missing one.
bool CTestTrend::ValidateRun()
{
    if (m_trendOver->currentIndex() < 0) {
        AfxMessageBox(QStringLiteral("Please specify a Trend Over selection"), MB_ICONINFORMATION);
        m_trendOver->setFocus();
        return false;
    }
    if (m_trendOn->currentIndex() < 0) {
        AfxMessageBox(QStringLiteral("Please specify a Trend On selection"), MB_ICONINFORMATION);
        m_trendOn->setFocus();
        return false;
    }
    if (m_show->selectedItems().isEmpty()) {
        AfxMessageBox(QStringLiteral("Please specify which items to Show in the report"), MB_ICONINFORMATION);
        m_show->setFocus();
        return false;
    }
    return true;
}

// Runs the form as it stands, saved or not. Each failed step ends the run before a record is made,
// and an exception while the definition is being written ends it without a message.
void CTestTrend::RunTrendReport()
{
    // A definition of the run's own: the form's stored one stays untouched.
    auto temporary = std::make_shared<CTestPlanReportAsset>(CReportFormProtocol::MakeBackend(), KindTrend);
    if (!ValidateRun())
        return;
    try {
        SaveTrendReportDefinition(*temporary);
    } catch (const std::exception&) {
        return;
    }
    // The list can be empty although Trend Over was chosen, for example when none of the chosen
    // builds is found any more.
    if (temporary->ListProperty(kTrendOverValues).IsEmpty()) {
        AfxMessageBox(QStringLiteral("No data generated"));
        return;
    }
    auto record = std::make_unique<CTestPlanReportDef>();
    record->m_pProgressDlg = std::make_unique<CReportProgress>();
    // Counted only after all checks, so a refused run uses up no number. The first run gets 1.
    ++m_nRunCount;
    record->m_nUntitledNumber = m_nRunCount;
    record->m_pParentWnd = m_pForm ? m_pForm->window() : nullptr;
    CTestPlanReportDef::RunGraphReport(std::move(record), std::move(temporary));
}

void CTestTrend::OnHelp() { m_protocol.OnHelp(); }

// Handles the two chart style commands itself and passes everything else to the base class.
BOOL CTestTrend::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if ((nID == UINT(ID_STACK_CHART) || nID == UINT(ID_STACK_CHART2)) &&
        (nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI)) {
        // A caller that passes handler info only asks whether the command has a handler, so the
        // answer is given without running it.
        if (pHandlerInfo)
            return TRUE;
        if (nCode == CN_UPDATE_COMMAND_UI) {
            // No enabling rule: the buttons follow the frame's right.
            static_cast<CCmdUI*>(pExtra)->SetCheck(IsStyleChecked(int(nID)) ? 1 : 0);
        } else if (nID == UINT(ID_STACK_CHART)) {
            OnStackChart();
        } else {
            OnStackChart2();
        }
        return TRUE;
    }
    return CFormView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

/*
 * Puts an open report output on screen as an MDI child window. A shared base ties the window to
 * its document: it follows the document's title, runs the File commands and asks about saving
 * before it closes. One frame stacks a chart pane over a table in a splitter and switches between
 * table, graph and both; the other shows plain text with find and paged printing. Callers hand a
 * document that is already open to Create, which builds the frame, shows it and refreshes the
 * title. The frame then owns the document, and both go when the window closes. Menu states are
 * recomputed from the document by UpdateCommands after changes and before a menu opens.
 */
#include "ltanalysis/reportoutputframe.h"

#include "ltanalysis/chart2d.h"
#include "ltanalysis/outputchartcontroller.h"
#include "ltanalysis/reportoutputdoc.h"
#include "ltanalysis/reportoutputgrid.h"
#include "platform/analyzer/reportkinds.h"
#include "platform/controls/tableprinter.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/winapp.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// Returns a reference to one shared function object, so assigning to the result replaces the chart
// pane for frames built later. While it is empty, the frame builds its own chart.
ReportOutputChartFactory& ReportOutputChartMaker()
{
    static ReportOutputChartFactory maker;
    return maker;
}

// An empty function greys the Settings command. The installed one edits the data in place and
// returns true when the output has to be rebuilt and marked as modified.
std::function<bool(CAnaReportOutputData&, QWidget*)>& ReportOutputSettingsSheet()
{
    static std::function<bool(CAnaReportOutputData&, QWidget*)> sheet;
    return sheet;
}

// ---------------------------------------------------------------------------

CReportOutputWindowBase::CReportOutputWindowBase(CAnaRODocServer& doc) : m_docBase(doc)
{
    // Closing destroys the window and, through the derived frame's unique_ptr, the document.
    // Pointers returned by Create must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    doc.SetWindow(this);
    // The caption on screen belongs to the MDI sub-window, so both titles are set. The commands
    // are refreshed here too, which keeps Save in step with the document when its title changes.
    connect(&doc, &CAnaRODocServer::titleChanged, this, [this](const QString& title) {
        setWindowTitle(title);
        if (QMdiSubWindow* sub = SubWindow())
            sub->setWindowTitle(title);
        UpdateCommands();
    });
}

// Gives null while the frame is not directly inside an MDI sub-window, so callers must test the
// result.
QMdiSubWindow* CReportOutputWindowBase::SubWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

// Closing goes through the sub-window when there is one, because closing just the inner widget
// would leave its MDI shell to deal with. The sub-window passes the close on to this widget, so
// closeEvent still asks its question.
void CReportOutputWindowBase::CloseFrame()
{
    if (QMdiSubWindow* sub = SubWindow())
        sub->close();
    else
        close();
}

// Asks through SaveModified and keeps the window open when the answer is no. Once a close is
// accepted, m_closing stops a second close event from asking again.
void CReportOutputWindowBase::closeEvent(QCloseEvent* e)
{
    if (!m_closing && !m_docBase.SaveModified()) {
        e->ignore();
        return;
    }
    m_closing = true;
    e->accept();
}

void CReportOutputWindowBase::ShowInMainFrame()
{
    setWindowTitle(m_docBase.Title());
    AfxShowInMainMdiArea(this);
}

// Shared by both frames. Pass graphical as true only for a frame whose document is a
// CAnaBaseReportOutputDoc, because the export command casts to that type without a check.
void CReportOutputWindowBase::AddFileCommands(QMenu* file, bool graphical)
{
    file->addAction(QStringLiteral("&Close"), this, &CReportOutputWindowBase::CloseFrame);
    m_save = file->addAction(QStringLiteral("&Save"), this, [this] { m_docBase.SaveOutput(false); });
    m_save->setShortcut(QKeySequence::Save);
    m_save->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_saveAs = file->addAction(QStringLiteral("Save &As..."), this, [this] { m_docBase.SaveOutput(true); });
    file->addAction(QStringLiteral("P&roperties..."), this, [this] { m_docBase.ShowProperties(this); });
    if (graphical)
        file->addAction(QStringLiteral("&Export to File..."), this, [this] {
            static_cast<CAnaBaseReportOutputDoc&>(m_docBase).OnFileExport(this);
        });
    file->addSeparator();
    QAction* print = file->addAction(QStringLiteral("&Print..."), this, [this] { OnFilePrint(); });
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(file, &QMenu::aboutToShow, this, &CReportOutputWindowBase::UpdateCommands);
}

// Can run before the File menu exists, hence the null tests. UpdateOwnCommands then lets the
// derived frame set its own actions.
void CReportOutputWindowBase::UpdateCommands()
{
    if (m_save)
        m_save->setEnabled(m_docBase.CanSave());
    // Save As depends on the user's right alone, so it stays available for a read-only copy or an
    // unchanged output, where Save is grey.
    if (m_saveAs)
        m_saveAs->setEnabled(CAnaRODocServer::UserMayChange());
    UpdateOwnCommands();
}

// ---------------------------------------------------------------------------

CAnaBaseReportOutputFrame::CAnaBaseReportOutputFrame(std::unique_ptr<CAnaBaseReportOutputDoc> doc)
    : CReportOutputWindowBase(*doc), m_doc(std::move(doc))
{
    // The base class is initialised before the members, so it takes its reference from doc before
    // the pointer moves into m_doc.
    setObjectName(QStringLiteral("reportOutputFrame"));
    resize(800, 600);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("reportOutputSplitter"));
    // Table-only and graph-only layouts give one pane a size of 0. A pane that may not collapse
    // would stay open at its minimum size instead.
    m_splitter->setChildrenCollapsible(true);
    setCentralWidget(m_splitter);

    // An installed factory may decline by returning a pane without a widget; the built-in chart
    // below then takes over.
    if (ReportOutputChartMaker())
        m_pane = ReportOutputChartMaker()(*m_doc, m_splitter);
    if (!m_pane.widget) {
        // The output chart: its contents, point information and, for
        // Response vs Time, the computers' resource counters.
        auto* chart = new CChart2D(m_splitter);
        chart->Create(QStringLiteral("Chart"), QRect(0, 0, 400, 300), m_splitter, 1);
        auto* controller = new COutputChartController(*chart, m_doc->Data(), m_doc->Resources(), this);
        // Drops whatever callbacks a declining factory may have left, so the pane holds only
        // functions that belong to this chart.
        m_pane = {};
        m_pane.widget = chart;
        m_pane.chart = chart;
        m_pane.fill = [controller] { controller->Fill(); };
        m_pane.replot = [controller] { controller->Replot(); };
        // Asked afresh at each command update rather than cached, since text areas come and go
        // with clicks in the chart.
        m_pane.hasPointInformation = [chart] { return chart->TextAreaCount() > 0; };
        m_pane.clearPointInformation = [controller] { controller->ClearPointInfo(); };
        // For the other kinds showResource stays empty, and the menus test for that before they
        // enable or call it.
        if (m_doc->Kind() == RK_RESPONSE)
            m_pane.showResource = [controller] { controller->ShowResource(nullptr); };
        connect(controller, &COutputChartController::pointInfoClicked, this, [this] { UpdateCommands(); });
        if (m_doc->Kind() == RK_RESPONSE)
            connect(controller, &COutputChartController::readoutChanged, this, [this](const QString& text) {
                if (m_resourceStatus)
                    m_resourceStatus->setText(text.isEmpty() ? QStringLiteral("Resource Information from Graph") : text);
            });
    }
    m_splitter->addWidget(m_pane.widget);
    m_model = new CReportOutputTableModel(m_doc->Data(), this);
    m_table = new CReportOutputGridView(m_model, m_splitter);
    m_table->setObjectName(QStringLiteral("reportOutputTable"));
    m_splitter->addWidget(m_table);
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 1);
    // The document's CSV export writes from this model, so it has to be registered before the user
    // can reach the export command.
    m_doc->SetTableModel(m_model);
    connect(m_table, &CReportOutputGridView::contextMenuAt, this,
            [this](const QPoint& p) { ShowReportMenu(p, false); });
    connect(m_table, &CReportOutputGridView::selectionChangedTo, this, [this] { UpdateCommands(); });
    // A double click on a heading sorts the rows by that column, the next one the other way.
    connect(m_table->FrozenView(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // A different column starts ascending again. From another column, double clicks on column
        // 2, 2, 2 and 3 give ascending, descending, ascending, ascending.
        const bool again = index.column() == m_sortColumn;
        m_sortOrder = again && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        m_sortColumn = index.column();
        m_model->sort(m_sortColumn, m_sortOrder);
    });
    m_pane.widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal reports a position inside the pane, while the menu opens at a screen position, so
    // the point is mapped first.
    connect(m_pane.widget, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { ShowReportMenu(m_pane.widget->mapToGlobal(p), true); });

    if (m_doc->Kind() == RK_RESPONSE) {
        m_resourceStatus = new QLabel(QStringLiteral("Resource Information from Graph"), this);
        statusBar()->addWidget(m_resourceStatus, 1);
    }

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    AddFileCommands(file, true);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    auto* group = new QActionGroup(this);
    auto addLayout = [&](const QString& text, unsigned id) {
        QAction* a = view->addAction(text, this, [this, id] { OnViewLayout(id); });
        a->setCheckable(true);
        group->addAction(a);
        return a;
    };
    m_viewTable = addLayout(QStringLiteral("&Table"), CAnaBaseReportOutputDoc::ID_VIEW_TABLE);
    m_viewGraph = addLayout(QStringLiteral("&Graph"), CAnaBaseReportOutputDoc::ID_VIEW_GRAPH);
    m_viewBoth = addLayout(QStringLiteral("&Both"), CAnaBaseReportOutputDoc::ID_VIEW_BOTH);
    connect(view, &QMenu::aboutToShow, this, &CReportOutputWindowBase::UpdateCommands);
    QMenu* report = menuBar()->addMenu(QStringLiteral("&Report"));
    m_copy = report->addAction(QStringLiteral("&Copy"), this, &CAnaBaseReportOutputFrame::OnCopy);
    m_copy->setShortcut(QKeySequence::Copy);
    m_copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (m_doc->Kind() == RK_RESPONSE) {
        m_showResource = report->addAction(QStringLiteral("Show Resource..."), this, [this] {
            if (m_pane.showResource && m_showResource->isEnabled())
                m_pane.showResource();
        });
        m_showResource->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
        m_showResource->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // Point information can change without a command update, so the state is recomputed before it
    // is trusted; with nothing to clear the command does nothing.
    m_clearInfo = report->addAction(QStringLiteral("Clear Point &Information"), this, [this] {
        UpdateCommands();
        if (m_clearInfo->isEnabled())
            OnClearPointInfo();
    });
    m_clearInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    m_clearInfo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_settings = report->addAction(QStringLiteral("&Settings..."), this, &CAnaBaseReportOutputFrame::OnSettings);
    connect(report, &QMenu::aboutToShow, this, &CReportOutputWindowBase::UpdateCommands);

    connect(m_doc.get(), &CAnaBaseReportOutputDoc::viewModeChanged, this, [this] { UpdateCommands(); });
    int top = 0, bottom = 0;
    // The height comes from the resize above, so at 600 the chart gets 400 and the table 200, or
    // its minimum if that is more. The splitter scales the two sizes to the room it really has.
    InitialHeights(height(), top, bottom);
    m_splitter->setSizes({top, bottom});
    // Until this is set, ApplyLayoutToSplitter returns at once, so resize events during
    // construction leave the unfinished splitter alone.
    m_clientCreated = true;
    if (m_pane.fill)
        m_pane.fill();
    // The contents are filled in before the layout stored in the document is laid over the initial
    // two-to-one split and the commands are set from the result.
    m_model->Refill();
    ApplyLayoutToSplitter();
    UpdateCommands();
}

// Left to Qt, the child splitter would be deleted in the base class destructor, after the member
// m_doc had already been destroyed.
CAnaBaseReportOutputFrame::~CAnaBaseReportOutputFrame()
{
    // The panes read the document: they go first.
    delete m_splitter;
    m_splitter = nullptr;
    m_table = nullptr;
}

// Returns null for a null document. No lock is taken here, unlike for the text frame, because
// OnOpenDocument of the graphical document has already seen to it.
CAnaBaseReportOutputFrame* CAnaBaseReportOutputFrame::Create(std::unique_ptr<CAnaBaseReportOutputDoc> doc)
{
    if (!doc)
        return nullptr;
    auto* frame = new CAnaBaseReportOutputFrame(std::move(doc));
    frame->ShowInMainFrame();
    frame->m_doc->UpdateTitle();
    return frame;
}

// A height of 600 gives 400 and 200. When a third falls below kMinTableHeight the table gets the
// minimum, and the sum may then exceed the height.
void CAnaBaseReportOutputFrame::InitialHeights(int height, int& top, int& bottom)
{
    bottom = std::max(height / 3, kMinTableHeight);
    top = height * 2 / 3;
}

// Redistributes the current total without applying a minimum, which is left to the callers. Sizes
// 0 and 600 become 400 and 200 for Both; a total of 100 becomes 66 and 33, and the splitter
// absorbs the lost pixel.
void CAnaBaseReportOutputFrame::SplitHeights(unsigned command, int& top, int& bottom)
{
    const int total = top + bottom;
    if (command == CAnaBaseReportOutputDoc::ID_VIEW_TABLE) {
        top = 0;
        bottom = total;
    } else if (command == CAnaBaseReportOutputDoc::ID_VIEW_GRAPH) {
        top = total;
        bottom = 0;
    } else {
        bottom = total / 3;
        top = total * 2 / 3;
    }
}

// Redraws both panes from the document's data. When settings have changed the rows, PrepareRows
// must have run first.
void CAnaBaseReportOutputFrame::Replot()
{
    if (m_pane.replot)
        m_pane.replot();
    m_model->Refill();
}

// Brings the splitter in line with the document's view mode without changing the document. It does
// nothing until construction is far enough along and the splitter has exactly two panes.
void CAnaBaseReportOutputFrame::ApplyLayoutToSplitter()
{
    if (!m_clientCreated || !m_splitter)
        return;
    QList<int> sizes = m_splitter->sizes();
    if (sizes.size() != 2)
        return;
    const int total = sizes[0] + sizes[1];
    switch (m_doc->ViewMode()) {
    case CAnaBaseReportOutputDoc::TableOnly: m_splitter->setSizes({0, total}); break;
    case CAnaBaseReportOutputDoc::GraphOnly: m_splitter->setSizes({total, 0}); break;
    default:
        // Both needs work only when a pane is shut. If the two are already visible, the split the
        // user dragged is kept.
        if (sizes[0] == 0 || sizes[1] == 0) {
            int top = sizes[0], bottom = sizes[1];
            SplitHeights(CAnaBaseReportOutputDoc::ID_VIEW_BOTH, top, bottom);
            m_splitter->setSizes({top, std::max(bottom, kMinTableHeight)});
        }
        break;
    }
}

void CAnaBaseReportOutputFrame::resizeEvent(QResizeEvent* e)
{
    CReportOutputWindowBase::resizeEvent(e);
    // Table or Graph alone keep the other pane shut at any size.
    if (m_doc && m_doc->ViewMode() != CAnaBaseReportOutputDoc::Both)
        ApplyLayoutToSplitter();
}

// Choosing the layout already in force does not mark the document modified, but it still resets
// the split, so Both restores two to one after the user has dragged the handle.
void CAnaBaseReportOutputFrame::OnViewLayout(unsigned command)
{
    if (command != m_doc->ViewCommand()) {
        m_doc->SetViewModeFromCommand(command);
        m_doc->SetModified(true);
    }
    QList<int> sizes = m_splitter->sizes();
    int top = sizes.value(0), bottom = sizes.value(1);
    SplitHeights(command, top, bottom);
    // The inner min caps the minimum at the space there is, so a very low window does not ask for
    // a table taller than both panes together.
    if (command == CAnaBaseReportOutputDoc::ID_VIEW_BOTH)
        bottom = std::max(bottom, std::min(kMinTableHeight, top + bottom));
    m_splitter->setSizes({top, bottom});
    UpdateCommands();
}

void CAnaBaseReportOutputFrame::UpdateOwnCommands()
{
    // Table signals can arrive while the constructor is still running, before the View menu and
    // its actions exist.
    if (!m_doc || !m_viewTable)
        return;
    // A layout change marks the output as modified, so it is refused without the right or on a
    // read-only copy.
    const bool mayChange = CAnaRODocServer::UserMayChange() && !m_doc->bReadOnly;
    const unsigned cmd = m_doc->ViewCommand();
    m_viewTable->setChecked(cmd == CAnaBaseReportOutputDoc::ID_VIEW_TABLE);
    m_viewGraph->setChecked(cmd == CAnaBaseReportOutputDoc::ID_VIEW_GRAPH);
    m_viewBoth->setChecked(cmd == CAnaBaseReportOutputDoc::ID_VIEW_BOTH);
    for (QAction* a : {m_viewTable, m_viewGraph, m_viewBoth})
        a->setEnabled(mayChange);
    const bool graphShown = cmd != CAnaBaseReportOutputDoc::ID_VIEW_TABLE;
    // With the table alone the chart is hidden, so commands that act on its points are grey even
    // if point information remains.
    m_clearInfo->setEnabled(graphShown && m_pane.hasPointInformation && m_pane.hasPointInformation());
    if (m_showResource)
        m_showResource->setEnabled(graphShown && bool(m_pane.showResource));
    m_settings->setEnabled(bool(ReportOutputSettingsSheet()));
    // Stays enabled because OnCopy picks its pane at the moment of the call, from the focus and
    // the layout.
    m_copy->setEnabled(true);
}

void CAnaBaseReportOutputFrame::OnCopy()
{
    // The pane that has the focus is what is copied.
    QWidget* focus = QApplication::focusWidget();
    const bool inTable = focus && (focus == m_table || m_table->isAncestorOf(focus));
    // Without focus in the table the chart is copied, unless the table is the one pane shown. A
    // factory pane that supplies no chart object leaves the clipboard as it was.
    if (inTable || m_doc->ViewMode() == CAnaBaseReportOutputDoc::TableOnly) {
        m_table->CopySelection();
        return;
    }
    if (m_pane.chart)
        m_pane.chart->DrawToClipboard();
}

void CAnaBaseReportOutputFrame::OnClearPointInfo()
{
    if (m_pane.clearPointInformation)
        m_pane.clearPointInformation();
    UpdateCommands();
}

// The sheet works directly on the document's data. When it returns false nothing is rebuilt or
// marked; otherwise the rows are prepared first, because the redraw that follows reads them.
void CAnaBaseReportOutputFrame::OnSettings()
{
    if (!ReportOutputSettingsSheet())
        return;
    if (!ReportOutputSettingsSheet()(m_doc->Data(), this))
        return;
    m_doc->Data().PrepareRows();
    Replot();
    m_doc->SetModified(true);
}

// Builds a fresh menu for the pane that was clicked. It is a child of the frame, so whoever asks
// for it should delete it after use, or menus pile up until the window closes.
QMenu* CAnaBaseReportOutputFrame::BuildReportMenu(bool chartPane)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("reportContextMenu"));
    // Here the clicked pane decides what is copied, not the focus as in OnCopy. A chart pane
    // without a chart object falls back to the table's selection.
    QAction* copy = menu->addAction(QStringLiteral("&Copy"), this, [this, chartPane] {
        if (chartPane && m_pane.chart)
            m_pane.chart->DrawToClipboard();
        else
            m_table->CopySelection();
    });
    copy->setEnabled(chartPane || m_table->HasSelectedCells());
    menu->addSeparator();
    const bool mayChange = CAnaRODocServer::UserMayChange() && !m_doc->bReadOnly;
    // The group belongs to the menu, so it is deleted along with it.
    auto* group = new QActionGroup(menu);
    for (auto [text, id] : {std::pair{"&Table", CAnaBaseReportOutputDoc::ID_VIEW_TABLE},
                            std::pair{"&Graph", CAnaBaseReportOutputDoc::ID_VIEW_GRAPH},
                            std::pair{"&Both", CAnaBaseReportOutputDoc::ID_VIEW_BOTH}}) {
        const unsigned cmd = id;
        QAction* a = menu->addAction(QString::fromLatin1(text), this, [this, cmd] { OnViewLayout(cmd); });
        a->setCheckable(true);
        a->setChecked(m_doc->ViewCommand() == cmd);
        a->setEnabled(mayChange);
        group->addAction(a);
    }
    menu->addSeparator();
    if (m_doc->Kind() == RK_RESPONSE) {
        // The text after the tab is shown in the shortcut column but registers no key, so it does
        // not compete with the shortcut of the Report menu's action.
        QAction* a = menu->addAction(QStringLiteral("Show Resource...\tCtrl+H"), this, [this] {
            if (m_pane.showResource)
                m_pane.showResource();
        });
        a->setEnabled(chartPane && bool(m_pane.showResource));
    }
    QAction* clear = menu->addAction(QStringLiteral("Clear Point &Information"), this,
                                     &CAnaBaseReportOutputFrame::OnClearPointInfo);
    clear->setEnabled(chartPane && m_pane.hasPointInformation && m_pane.hasPointInformation());
    QAction* settings = menu->addAction(QStringLiteral("&Settings..."), this, &CAnaBaseReportOutputFrame::OnSettings);
    settings->setEnabled(bool(ReportOutputSettingsSheet()));
    return menu;
}

void CAnaBaseReportOutputFrame::ShowReportMenu(const QPoint& globalPos, bool chartPane)
{
    QMenu* menu = BuildReportMenu(chartPane);
    // popup returns while the menu is still open, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

// Returns the number of pages, or 0 when the printer cannot be started. Graph alone takes one
// page; the other layouts go through the table's own printing.
int CAnaBaseReportOutputFrame::PrintTo(QPrinter& printer)
{
    auto drawChart = [this](QPainter& painter, const QRect& area) {
        if (m_pane.chart)
            m_pane.chart->Render(&painter, QRectF(area));
    };
    if (m_doc->ViewCommand() == CAnaBaseReportOutputDoc::ID_VIEW_GRAPH) {
        QPainter painter;
        if (!painter.begin(&printer))
            return 0;
        // The painter's origin is already the corner of the printable area, so just the size of
        // that rectangle is used and its offset is dropped.
        drawChart(painter, QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size()));
        painter.end();
        return 1;
    }
    // Set before the table starts painting, and not reached for graph alone, which keeps the
    // orientation chosen in the dialog.
    if (m_doc->Kind() == RK_PERFORMANCE)
        printer.setPageOrientation(QPageLayout::Landscape);
    // For the table alone an empty function is passed, so no chart is drawn ahead of the rows.
    const bool chartFirst = m_doc->ViewCommand() == CAnaBaseReportOutputDoc::ID_VIEW_BOTH;
    return m_table->Print(printer, m_doc->Title(), chartFirst ? std::function<void(QPainter&, const QRect&)>(drawChart)
                                                              : std::function<void(QPainter&, const QRect&)>());
}

void CAnaBaseReportOutputFrame::OnFilePrint()
{
    RunPrintDialog(this, [this](QPrinter& printer) { PrintTo(printer); }, false);
}

// ---------------------------------------------------------------------------

CAnaTraceFrame::CAnaTraceFrame(std::unique_ptr<CAnaTraceDoc> doc) : CReportOutputWindowBase(*doc), m_doc(std::move(doc))
{
    setObjectName(QStringLiteral("textOutputFrame"));
    resize(760, 560);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("textOutputView"));
    m_text->setReadOnly(true);
    // Must follow setReadOnly, which sets interaction flags of its own and would drop selection by
    // keyboard.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(10);
    m_text->setFont(fixed);
    m_text->setPlainText(m_doc->Text());
    // FindNext searches onward from the cursor, so the first search covers the whole text.
    m_text->moveCursor(QTextCursor::Start);
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    setCentralWidget(m_text);
    connect(m_text, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("&Copy"), this, &CAnaTraceFrame::OnCopy)->setEnabled(m_text->textCursor().hasSelection());
        menu->addAction(QStringLiteral("&Find..."), this, &CAnaTraceFrame::OnFind);
        menu->addAction(QStringLiteral("Select &All"), this, &CAnaTraceFrame::OnSelectAll);
        menu->popup(m_text->viewport()->mapToGlobal(p));
    });

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    AddFileCommands(file, false);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction* copy = edit->addAction(QStringLiteral("&Copy"), this, &CAnaTraceFrame::OnCopy);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QAction* find = edit->addAction(QStringLiteral("&Find..."), this, &CAnaTraceFrame::OnFind);
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QAction* all = edit->addAction(QStringLiteral("Select &All"), this, &CAnaTraceFrame::OnSelectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Creates the status bar now, so the first message from a failed search does not shrink the
    // text view.
    statusBar();
    UpdateCommands();
}

CAnaTraceFrame::~CAnaTraceFrame()
{
    delete m_find.data();
}

// Returns null for a null document. Otherwise the frame owns it and deletes itself on close.
CAnaTraceFrame* CAnaTraceFrame::Create(std::unique_ptr<CAnaTraceDoc> doc)
{
    if (!doc)
        return nullptr;
    auto* frame = new CAnaTraceFrame(std::move(doc));
    frame->ShowInMainFrame();
    // The lock is taken once the window shows the text.
    frame->m_doc->LockOrReadOnly();
    // Comes after the lock attempt, which may have turned the document read-only.
    frame->m_doc->UpdateTitle();
    return frame;
}

void CAnaTraceFrame::OnCopy() { m_text->copy(); }

void CAnaTraceFrame::OnSelectAll() { m_text->selectAll(); }

void CAnaTraceFrame::OnFind()
{
    // The dialog is built on first use and afterwards just hidden, so the search text and both
    // options are still there next time.
    if (!m_find) {
        auto* dlg = new QDialog(this);
        dlg->setObjectName(QStringLiteral("findDialog"));
        dlg->setWindowTitle(QStringLiteral("Find"));
        auto* layout = new QFormLayout(dlg);
        m_findText = new QLineEdit(dlg);
        m_findText->setObjectName(QStringLiteral("findText"));
        layout->addRow(QStringLiteral("Fi&nd what:"), m_findText);
        m_matchCase = new QCheckBox(QStringLiteral("Match &case"), dlg);
        m_wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), dlg);
        layout->addRow(m_matchCase);
        layout->addRow(m_wholeWord);
        auto* buttons = new QDialogButtonBox(dlg);
        QPushButton* next = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::AcceptRole);
        next->setObjectName(QStringLiteral("findNext"));
        next->setDefault(true);
        buttons->addButton(QDialogButtonBox::Close);
        layout->addRow(buttons);
        next->setEnabled(false);
        connect(m_findText, &QLineEdit::textChanged, next, [next](const QString& t) { next->setEnabled(!t.isEmpty()); });
        // The button is wired by its click and the box's accepted signal is left unconnected, so
        // the dialog stays open for repeated searches.
        connect(next, &QPushButton::clicked, this,
                [this] { FindNext(m_findText->text(), m_matchCase->isChecked(), m_wholeWord->isChecked()); });
        connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::hide);
        m_find = dlg;
    }
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
    m_findText->setFocus();
}

// Each hit becomes the selection, and the next call continues behind it. A miss moves the cursor
// to the top, so the call after it starts over: with two hits in the text, calls one and two
// succeed, the third fails and the fourth finds the first hit again.
bool CAnaTraceFrame::FindNext(const QString& text, bool matchCase, bool wholeWord)
{
    if (text.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (m_text->find(text, flags))
        return true;
    statusBar()->showMessage(QStringLiteral("The specified text was not found"), 5000);
    QApplication::beep();
    m_text->moveCursor(QTextCursor::Start);
    return false;
}

// Rounds up: 100 lines at 60 a page give 159 / 60 = 2, and 120 lines give 179 / 60 = 2 as well. No
// lines, or a page size of zero or less, give 0.
int CAnaTraceFrame::PageCount(int lines, int linesPerPage)
{
    if (linesPerPage <= 0)
        return 0;
    return (lines + linesPerPage - 1) / linesPerPage;
}

int CAnaTraceFrame::PrintTo(QPrinter& printer, bool selectionOnly)
{
    QString text = m_text->toPlainText();
    // Taking the text through the document fragment yields ordinary line breaks; the cursor's
    // selectedText would use paragraph separators, and the split below would find one long line.
    if (selectionOnly && m_text->textCursor().hasSelection())
        text = m_text->textCursor().selection().toPlainText();
    const QStringList lines = text.split(u'\n');
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    painter.setFont(font);
    // Measured for the printer, because screen metrics would give a line height far too small at
    // print resolution.
    const QFontMetrics fm(font, &printer);
    const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    // Margins: a twentieth of the width on the left, a seventieth of the height above and below.
    const int left = page.width() / 20, margin = page.height() / 70;
    // At least 1, since the next line divides by it.
    const int line = std::max(1, fm.lineSpacing());
    // With a page height of 7000, a margin of 100 and lines of 100, this is 6800 / 100 = 68 lines.
    const int perPage = std::max(1, (page.height() - 2 * margin) / line);
    // Splitting an empty text still gives one empty line, so at least one page comes out, and the
    // return value matches the pages printed.
    const int pages = std::max(1, PageCount(int(lines.size()), perPage));
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            printer.newPage();
        // drawText places the baseline at y, so the ascent is added to keep the first line below
        // the top margin.
        int y = margin + fm.ascent();
        for (int i = p * perPage; i < std::min<int>(int(lines.size()), (p + 1) * perPage); ++i, y += line)
            painter.drawText(left, y, lines[i]);
    }
    painter.end();
    return pages;
}

void CAnaTraceFrame::OnFilePrint()
{
    // Noted before the dialog opens. The selection is printed only if there was one and the user
    // chose that range; otherwise the whole text is.
    const bool selection = m_text->textCursor().hasSelection();
    RunPrintDialog(this, [this, selection](QPrinter& printer) {
        PrintTo(printer, selection && printer.printRange() == QPrinter::Selection);
    }, selection);
}

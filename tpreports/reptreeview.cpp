/*
 * Shows the result of a tree report run as rows with a column per measure: test plans with their
 * cases, or test input sources with their inputs. Create() derives the columns from the report
 * asset, then FillTree builds the rows in steps: nodes, counts, case rows, suspicion words,
 * causing inputs. Later steps read cells that earlier ones wrote, so their order matters. A row
 * carries an index into m_nodeData, where its key, type and owner are kept for the drill-down, the
 * menu and the dialogs. After the fill the cell texts are the working data: rolling up or down
 * adds and subtracts them in place.
 */
#include "tpreports/reptreeview.h"

#include "platform/vex/reportruncodes.h"
#include "platform/vexui/sourcefilterdlg.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/messagebox.h"
#include "platform/win/waitcursor.h"
#include "tpreports/reportprogress.h"
#include "tpreports/reptreedoc.h"
#include "tpreports/testplanreportasset.h"
#include "tpreports/testplanreportdef.h"
#include "tpreports/testplanreportservices.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>

using namespace ReportRunCodes;

namespace {

const QString kSuspicionStatus = QStringLiteral("Suspicion Status");
const QString kSuspectCases = QStringLiteral("Suspect Test Cases");
const QString kPlannedInputs = QStringLiteral("Planned Test Inputs");
const QString kPercentInputs = QStringLiteral("% Test Inputs Planned");
const QString kNotConnected = QStringLiteral("(Not Connected)");
const QString kCase = QStringLiteral("Case");
const QString kCCase = QStringLiteral("CCase");
const QString kTestInput = QStringLiteral("TestInput");
const QString kTestInputSource = QStringLiteral("TestInputSource");
const QString kTestInputFolder = QStringLiteral("TestInputFolder");
const QString kTestPlan = QStringLiteral("TestPlan");
constexpr int kColumnWidth = 125;

bool IsCaseType(const QString& type) { return type == kCase || type == kCCase; }

// One editor shared by all views, empty until SetFilterEditor is called; while it is empty
// OnFilter uses DefaultFilterEditor.
CRepTreeView::FilterEditor& Editor()
{
    static CRepTreeView::FilterEditor editor;
    return editor;
}

// The source's filter editor of the datastore's dialogs; it answers the
// current filter when the user cancels, which changes nothing.
std::optional<QString> DefaultFilterEditor(QWidget* owner, const QString& sourceName, const QString& current)
{
    return vexui::EditSourceFilter(owner, sourceName, current);
}

// The measure cells in the colours of their words.
class CellColours : public QStyledItemDelegate {
public:
    CellColours(CRepTreeView* view) : QStyledItemDelegate(view), m_view(view) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills palette and alignment from the model, so the changes below must
        // follow it. Column 0 and the closing column keep the default look.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() < 1 || index.column() > m_view->MeasureColumns())
            return;
        option->displayAlignment = Qt::AlignCenter;
        const QColor c = CRepTreeView::CellColour(index.data().toString());
        if (c.isValid()) {
            option->palette.setColor(QPalette::Text, c);
            // A selected row is drawn with HighlightedText, so both roles are set to keep the
            // word's colour under the selection.
            option->palette.setColor(QPalette::HighlightedText, c);
        }
    }

private:
    CRepTreeView* m_view;
};

// The eight built-in row icons, drawn in the colours of their kinds.
QIcon BuiltInIcon(int index)
{
    // Both tables are indexed by the image numbers of GetTypeImage: 4 is the green C of a test
    // case, 7 the red P of a test plan. A change of order has to be made in all three places.
    static const QColor colours[CRepTreeView::kTypeImages] = {
        QColor(0, 128, 192), QColor(0, 96, 160), QColor(224, 176, 64), QColor(128, 128, 128),
        QColor(64, 144, 64), QColor(32, 112, 96), QColor(224, 176, 64), QColor(160, 64, 64)};
    static const char letters[CRepTreeView::kTypeImages] = {'I', 'S', 'F', ' ', 'C', 'K', 'F', 'P'};
    QPixmap pm(16, 16);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(colours[index].darker());
    p.setBrush(colours[index]);
    p.drawRect(1, 1, 13, 13);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QString(QLatin1Char(letters[index])));
    // A pixmap's mask must not be set while a painter is open on it, so painting ends first. The
    // mask makes pure white transparent, in the margin and in the letter alike.
    p.end();
    // White is the mask colour.
    pm.setMask(pm.createMaskFromColor(Qt::white));
    return QIcon(pm);
}

} // namespace

CRepTreeView::CRepTreeView(CRepTreeDoc* doc, QWidget* parent) : QTreeWidget(parent), m_pDoc(doc)
{
    setObjectName(QStringLiteral("repTreeView"));
    setItemDelegate(new CellColours(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setRootIsDecorated(true);
    // Qt measures one row and takes its height for the others, so rows must stay equally high.
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    // With this policy right clicks reach mousePressEvent, which opens the menu itself.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Whether Roll and Filter are enabled depends on the selected row, so a move of the current
    // row is passed on to the frame.
    connect(this, &QTreeWidget::currentItemChanged, this, &CRepTreeView::commandStateChanged);
}

CRepTreeView::~CRepTreeView()
{
    // The rows go before the records they point to.
    clear();
    m_nodeData.clear();
    // The pointer is cleared only while it still names this view, so another view registered in
    // the document meanwhile is left alone.
    if (m_pDoc && m_pDoc->m_pView == this)
        m_pDoc->m_pView = nullptr;
}

void CRepTreeView::SetFilterEditor(FilterEditor editor) { Editor() = std::move(editor); }

// Gives an index into the built-in part of m_imageList. An unknown type gets 0, the test input
// icon.
int CRepTreeView::GetTypeImage(const QString& assetType)
{
    static const QHash<QString, int> images = {{kTestInput, 0}, {kTestInputSource, 1}, {kTestInputFolder, 2},
                                               {kCase, 4},      {kCCase, 5},           {QStringLiteral("CaseF"), 6},
                                               {kTestPlan, 7}};
    return images.value(assetType, 0);
}

// Names are compared character by character, including the two blanks in "Percentage  Of Test
// Inputs Planned", so MeasureLongName must spell them the same way. A name not listed, such as
// "<None>", gives an empty heading and its column stays hidden. The headings also steer the code:
// a leading % excludes a column from rolling and drill-down, and the suspicion columns are found
// by their text.
QString CRepTreeView::HeadingOf(const QString& longName)
{
    static const std::pair<const char*, const char*> headings[] = {
        {"Number Of Test Cases Planned", "Planned Test Cases"},
        {"Number Of Test Cases Implemented", "Implemented Test Cases"},
        {"Percentage Of Test Cases Implemented", "% Test Cases Implemented "},
        {"Number Of Test Inputs Planned", "Planned Test Inputs"},
        {"Percentage  Of Test Inputs Planned", "% Test Inputs Planned"},
        {"Number Of Test Cases Executed", "Executed Test Cases"},
        {"Number Of Test Case Instances Executed", "Executed Test Case Instances"},
        {"Number With Results", "With Results"},
        {"Number Of Test Cases Passed", "Passed Test Cases"},
        {"Number Of Test Cases Failed", "Failed Test Cases"},
        {"Number Of Test Case Warnings", "Test Case Warnings"},
        {"Number Of Test Cases Stopped", "Stopped Test Cases"},
        {"Number Of Test Cases Informational", "Informational Test Cases"},
        {"Number Of Test Cases Completed", "Completed Test Cases"},
        {"Percentage Of Test Cases Executed", "% Test Cases Executed"},
        {"Number of Test Cases Suspect", "Suspect Test Cases"},
        {"Suspicion Status", "Suspicion Status"},
        {"Number Of Test Cases Unevaluated", "Unevaluated Test Cases"},
    };
    for (const auto& [name, heading] : headings)
        if (longName == QLatin1String(name))
            return QString::fromLatin1(heading);
    return QString();
}

// A code is read by the table of its report kind. A code without an entry gives an empty name,
// which Create() takes as a column to leave hidden.
QString CRepTreeView::MeasureLongName(int kind, int distributeOver, int code)
{
    if (kind == KindDistribution) {
        static const QHash<int, QString> inputs = {
            {DistPlanned, "Number Of Test Cases Planned"},
            {DistImplemented, "Number Of Test Cases Implemented"},
            {DistPercentImplemented, "Percentage Of Test Cases Implemented"},
            {DistSuspect, "Number of Test Cases Suspect"},
            {DistSuspicionStatus, "Suspicion Status"},
            {DistInputsPlanned, "Number Of Test Inputs Planned"},
            {DistPercentInputsPlanned, "Percentage  Of Test Inputs Planned"}};
        // Spread over anything but test inputs, a distribution has names for these four codes
        // only; DistPercentImplemented, for example, then gives an empty name although the table
        // lists it.
        if (distributeOver != FieldTestInput && code != DistPlanned && code != DistImplemented &&
            code != DistSuspect && code != DistSuspicionStatus)
            return QString();
        return inputs.value(code);
    }
    static const QHash<int, QString> show = {
        {ResNone, "<None>"},
        {ResPlanned, "Number Of Test Cases Planned"},
        {ResImplemented, "Number Of Test Cases Implemented"},
        {ResSuspect, "Number of Test Cases Suspect"},
        {ResSuspicionStatus, "Suspicion Status"},
        {ResExecuted, "Number Of Test Cases Executed"},
        {ResInstancesExecuted, "Number Of Test Case Instances Executed"},
        {ResPercentExecuted, "Percentage Of Test Cases Executed"},
        {ResWithResults, "Number With Results"},
        {ResPassed, "Number Of Test Cases Passed"},
        {ResFailed, "Number Of Test Cases Failed"},
        {ResWarnings, "Number Of Test Case Warnings"},
        {ResStopped, "Number Of Test Cases Stopped"},
        {ResInformational, "Number Of Test Cases Informational"},
        {ResCompleted, "Number Of Test Cases Completed"},
        {ResUnevaluated, "Number Of Test Cases Unevaluated"}};
    return show.value(code);
}

// Reads numbers back out of cell texts, so words such as Yes and empty cells count as 0, which the
// sums below rely on. " -12ab" gives -12.
int CRepTreeView::LeadingInt(const QString& text)
{
    // Blanks, an optional sign, digits; 0 when there are none.
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p < end && p->isSpace())
        ++p;
    bool negative = false;
    if (p < end && (*p == QLatin1Char('-') || *p == QLatin1Char('+'))) {
        negative = *p == QLatin1Char('-');
        ++p;
    }
    qint64 v = 0;
    // The cap at the largest int is applied after each digit, so v * 10 plus a digit fits in 64
    // bits however long the number is.
    for (; p < end && p->unicode() >= '0' && p->unicode() <= '9'; ++p)
        v = std::min<qint64>(v * 10 + (p->unicode() - '0'), std::numeric_limits<int>::max());
    return static_cast<int>(negative ? -v : v);
}

QString CRepTreeView::Heading(int column) const { return m_headings.value(column); }

// Turns the index that NewRow stored in column 0 into its record; null for a null row, a row
// without an index or an index out of range. The records are held by pointer, so a returned one
// stays valid while further rows are added. They are freed with the view, not when the tree is
// refilled.
CRepTreeNodeData* CRepTreeView::Record(const QTreeWidgetItem* row) const
{
    if (!row)
        return nullptr;
    bool ok = false;
    const qsizetype i = row->data(0, Qt::UserRole).toLongLong(&ok);
    return ok && i >= 0 && i < static_cast<qsizetype>(m_nodeData.size()) ? m_nodeData[size_t(i)].get() : nullptr;
}

void CRepTreeView::AddMeasureColumn(const QString& longName, int position)
{
    const QString heading = HeadingOf(longName);
    if (heading.isEmpty())
        return;
    m_headings[position] = heading;
    headerItem()->setText(position, heading);
    headerItem()->setTextAlignment(position, Qt::AlignCenter);
    header()->setSectionHidden(position, false);
    setColumnWidth(position, kColumnWidth);
}

// Fails only when the document has no report asset. A missing result or an error during the fill
// still leaves a usable view with its columns, and returns true.
bool CRepTreeView::Create()
{
    m_pDoc->m_pView = this;
    m_bBuilding = true;
    const CTestPlanReportAsset* asset = m_pDoc->m_pReportAsset.get();
    if (!asset) {
        m_bBuilding = false;
        return false;
    }
    const int kind = asset->Kind();
    const CReportRunProperties& p = asset->Properties();
    m_nDistributeOver = p.Int(kDistributeOver);
    std::vector<qint32> codes;
    if (kind == KindDistribution) {
        // A distribution has measure columns only when it is stacked by measures; otherwise codes
        // stays empty and only column 0 and the closing column are made.
        if (p.Int(kStack) == StackMeasures)
            codes = p.IntList(kStackValues);
    } else {
        codes = p.IntList(kShowValues);
    }
    // Three codes give five columns: 0 for the names, 1 to 3 for the measures and 4 to close the
    // row. Column i belongs to codes[i - 1].
    m_nMeasureColumns = static_cast<int>(codes.size());
    // Column 0, a column per measure (hidden until a heading fills it, so
    // that measure a always writes column a), the closing column.
    setColumnCount(m_nMeasureColumns + 2);
    m_headings = QStringList();
    for (int c = 0; c < m_nMeasureColumns + 2; ++c)
        m_headings << QString();
    QStringList empty;
    for (int c = 0; c < m_nMeasureColumns + 2; ++c)
        empty << QString();
    setHeaderLabels(empty);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignCenter);
    setColumnWidth(0, kColumnWidth);
    for (int c = 1; c <= m_nMeasureColumns; ++c)
        header()->setSectionHidden(c, true);
    for (int i = 1; i <= m_nMeasureColumns; ++i) {
        const QString name = MeasureLongName(kind, m_nDistributeOver, codes[size_t(i - 1)]);
        if (!name.isEmpty())
            AddMeasureColumn(name, i);
    }
    headerItem()->setTextAlignment(m_nMeasureColumns + 1, Qt::AlignLeft | Qt::AlignVCenter);
    setColumnWidth(m_nMeasureColumns + 1, 0);

    const int untitled = m_pDoc->m_pRunRecord ? m_pDoc->m_pRunRecord->m_nUntitledNumber : 0;
    m_pDoc->SetTitle(CTestPlanReportDef::ReportTitle(*asset, kind, untitled));

    // The headings are shown and painted at once, before the fill keeps the thread busy.
    show();
    repaint();
    // Must come before the fill, because NewRow takes its icons from this list.
    CreateImageList();
    try {
        m_spServer = asset->Backend().Server();
        m_spSeries = m_pDoc->m_pResult;
        if (m_spSeries)
            FillTree(std::max(1, m_spSeries->MeasureCount()));
    } catch (const std::exception&) {
        // A datastore error ends the fill; the rows made so far stay.
    }
    m_bBuilding = false;
    return true;
}

// The built-in icons take the first places, where GetTypeImage expects them; SourceImage appends
// its own behind them.
void CRepTreeView::CreateImageList()
{
    m_imageList.clear();
    for (int i = 0; i < kTypeImages; ++i)
        m_imageList << BuiltInIcon(i);
}

// Gives the image number of a source's icon and loads the file at most once per key when that
// succeeds. With the eight built-in icons in the list, the first loaded one becomes number 8.
// Without a file, or when it does not load, the fallback is used and remembered.
int CRepTreeView::SourceImage(const QString& iconKey, const QString& iconFile, int fallback)
{
    // 0 stands for a key not yet cached. A loaded icon never has that number, since the built-in
    // ones come before it.
    if (const int cached = m_mapImageByKey.value(iconKey, 0); cached != 0)
        return cached;
    QPixmap pm;
    int image = fallback;
    if (!iconFile.isEmpty() && pm.load(iconFile)) {
        pm = pm.scaled(16, 16);
        // Light grey is the mask colour of the source's icons.
        pm.setMask(pm.createMaskFromColor(QColor(0xC0, 0xC0, 0xC0)));
        m_imageList << QIcon(pm);
        image = static_cast<int>(m_imageList.size()) - 1;
    }
    m_mapImageByKey.insert(iconKey, image);
    return image;
}

// Makes a row together with its record. Without a parent the row belongs to no tree, and the
// caller has to insert it; with one it becomes the last child.
QTreeWidgetItem* CRepTreeView::NewRow(QTreeWidgetItem* parent, const QString& label, int image,
                                      CRepTreeNodeData data)
{
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
    row->setText(0, label);
    row->setIcon(0, m_imageList.value(image));
    data.m_nImage = image;
    // The size before the push is the index the new record will get, so these two statements must
    // stay in this order.
    row->setData(0, Qt::UserRole, static_cast<qlonglong>(m_nodeData.size()));
    m_nodeData.push_back(std::make_unique<CRepTreeNodeData>(std::move(data)));
    return row;
}

// Makes the row of a result node without registering it; the callers enter it in m_mapRowByKey and
// m_rowOfNode.
QTreeWidgetItem* CRepTreeView::InsertNode(int node, QTreeWidgetItem* parent)
{
    const vex::VexTreeNode& n = m_spSeries->Nodes()[size_t(node)];
    QString label = n.name;
    int image = 0;
    const bool inputs = m_nDistributeOver == FieldTestInput;
    if (inputs && (n.assetType == kTestInputSource || n.assetType == kTestInput)) {
        // IsRollEnabled and IsFilterEnabled look for this suffix in the row's label to recognise a
        // source that is not connected, so it is more than a display text.
        if (n.assetType == kTestInputSource && n.index == -1)
            label += kNotConnected;
        // The cache key joins source and type, so the test inputs of one source share one icon
        // while the source row has its own entry.
        image = SourceImage(n.ownerKey + QLatin1Char(':') + n.assetType, n.iconFile, GetTypeImage(n.assetType));
    } else {
        image = GetTypeImage(n.assetType);
    }
    return NewRow(parent, label, image, {image, n.key, n.assetType, n.ownerKey});
}

// Without the separator, owner AB with key C and owner A with key BC would both read ABC. Rows are
// entered in m_mapRowByKey under this key.
QString CRepTreeView::RowKey(int node) const
{
    const vex::VexTreeNode& n = m_spSeries->Nodes()[size_t(node)];
    // The test-input tree keys its rows by source and key: keys repeat
    // across sources. The two are kept apart so that no pair reads as
    // another.
    return m_nDistributeOver == FieldTestInput ? n.ownerKey + QChar(0) + n.key : n.key;
}

// Builds the subtree depth first, one call per level, and notes each row under its key and its
// node number. The recursion ends at nodes without children, so the result must contain no cycle.
void CRepTreeView::AddChildren(QTreeWidgetItem* parent, const std::vector<int>& children, bool inputs)
{
    Q_UNUSED(inputs);
    for (int child : children) {
        QTreeWidgetItem* row = InsertNode(child, parent);
        m_mapRowByKey.insert(RowKey(child), row);
        m_rowOfNode[size_t(child)] = row;
        const vex::VexTreeNode& n = m_spSeries->Nodes()[size_t(child)];
        // The owner is passed along with the key because keys repeat across sources.
        const std::vector<int> below = m_spSeries->ChildrenOf(n.key, n.ownerKey);
        if (!below.empty())
            AddChildren(row, below, inputs);
    }
}

void CRepTreeView::AddPlanChildren(QTreeWidgetItem* parent, const std::vector<int>& children)
{
    AddChildren(parent, children, false);
}

void CRepTreeView::AddInputChildren(QTreeWidgetItem* parent, const std::vector<int>& children)
{
    AddChildren(parent, children, true);
}

// Builds the whole tree from m_spSeries; the caller has emptied the old one. Progress runs to 45
// for the rows, to 90 for the counts, then 95 and 100. An error skips the remaining steps, but the
// rows are still inserted and screen updates are switched on again.
void CRepTreeView::FillTree(int seriesCount)
{
    if (!m_spSeries)
        return;
    CReportProgress* progress = m_pDoc->m_pProgressDlg;
    if (progress)
        progress->SetDisplayRange(100);
    setUpdatesEnabled(false);
    const bool inputs = m_nDistributeOver == FieldTestInput;
    // The rows are made apart from the tree and go into it in one step at
    // the end: a row added to the shown tree costs a notice of its own.
    m_building.clear();
    // Indexed by node number, so it must be as long as the node list before the first row is
    // noted. Nodes that get no row stay null.
    m_rowOfNode.assign(m_spSeries->Nodes().size(), nullptr);
    try {
        const std::vector<int> nodes = m_spSeries->ChildrenOf({}, {});
        const size_t c1 = nodes.size();
        if (seriesCount != 0)
            for (size_t i = 0; i < c1; ++i) {
                const vex::VexTreeNode& p = m_spSeries->Nodes()[size_t(nodes[i])];
                // Only nodes of the tree's own top type start a branch; other nodes at the root
                // are passed over with all that lies below them.
                if (p.assetType == (inputs ? kTestInputSource : kTestPlan)) {
                    QTreeWidgetItem* row = InsertNode(nodes[i], nullptr);
                    m_mapRowByKey.insert(RowKey(nodes[i]), row);
                    m_rowOfNode[size_t(nodes[i])] = row;
                    // Listed before its children are read: if that throws, the part built so far
                    // still reaches the tree.
                    m_building << row;
                    AddChildren(row, m_spSeries->ChildrenOf(p.key, p.ownerKey), inputs);
                }
                // With four nodes at the root the bar goes to 11, 22, 33 and 45. The division is
                // reached only inside the loop, where c1 is not 0.
                if (progress)
                    progress->SetPos(static_cast<int>((i + 1) * 45 / c1));
            }
        // The counts must be in the cells before the next steps, which read them back as numbers.
        FillCounts();
        if (inputs) {
            LoadCaseTable();
            const QString first = Heading(1);
            // Case rows come from the test cases counted in the first measure, so they are left
            // out when that column holds a percentage or counts test inputs.
            if (m_nMeasureColumns >= 1 && !first.startsWith(QLatin1Char('%')) && first != kPlannedInputs)
                for (QTreeWidgetItem* row : AllRows())
                    AddTestCaseRows(row, 1);
        }
        if (progress)
            progress->SetPos(95);
        // Replaces numbers by words, so it has to follow the case rows and precede
        // AddCausingTestInputs, which looks for the word Suspect.
        SetSuspicionTexts();
        if (m_nDistributeOver == FieldTestPlan)
            AddCausingTestInputs();
    } catch (const std::exception&) {
        // A datastore error ends the fill; the rows inserted so far stay.
    }
    const QList<QTreeWidgetItem*> top = m_building;
    // From here on AllRows() walks the tree itself, as it does whenever this list is empty.
    m_building.clear();
    // setExpanded has no effect on an item outside a tree, so the rows are inserted before they
    // are opened.
    addTopLevelItems(top);
    // Two levels open.
    for (QTreeWidgetItem* t : top) {
        t->setExpanded(true);
        for (int k = 0; k < t->childCount(); ++k)
            t->child(k)->setExpanded(true);
    }
    if (progress)
        progress->SetPos(100);
    setUpdatesEnabled(true);
    emit commandStateChanged();
}

// Writes the value of measure a - 1 into column a for each node that has a row. It goes by node
// number, not by key, so repeated keys cannot mix up the counts.
void CRepTreeView::FillCounts()
{
    const int m = m_spSeries->MeasureCount();
    CReportProgress* progress = m_pDoc->m_pProgressDlg;
    const size_t n = m_spSeries->Nodes().size();
    // Limits the progress calls for large results: 900 nodes give a step of 20, and the first
    // call, after 20 nodes, sets 20 * 45 / 900 + 45 = 46. Below 90 nodes the step is 1.
    const size_t step = std::max<size_t>(1, n / 45);
    for (size_t i = 0; i < n; ++i) {
        // Every row was made from its node: the row of node i, as the row
        // key finds it.
        if (QTreeWidgetItem* row = i < m_rowOfNode.size() ? m_rowOfNode[i] : nullptr)
            for (int a = 1; a <= m; ++a)
                SetCellText(row, a, QString::number(m_spSeries->Value(a - 1, static_cast<int>(i))));
        if (progress && (i + 1) % step == 0)
            progress->SetPos(static_cast<int>((i + 1) * 45 / n + 45));
    }
}

bool CRepTreeView::SetCellText(QTreeWidgetItem* row, int column, const QString& text)
{
    if (!row)
        return false;
    if (column == 0) {
        row->setText(0, text);
        return true;
    }
    // An item would accept a text at a column the view does not have, so the limit is taken from
    // the view. This also works for rows not yet in the tree.
    if (column >= columnCount())
        return false;
    row->setText(column, text);
    return true;
}

// Appends the names and keys of the test cases behind a cell, in parallel order, so names[k]
// belongs to keys[k]. The lists are not emptied first. Sources, folders, unknown nodes and columns
// outside the measures add nothing.
void CRepTreeView::CollectLeaves(QTreeWidgetItem* row, int column, QStringList& names, QStringList& keys) const
{
    const CRepTreeNodeData* r = Record(row);
    if (!r || r->m_strType == kTestInputSource || r->m_strType == kTestInputFolder || !m_spSeries)
        return;
    if (column < 1 || column > m_spSeries->MeasureCount())
        return;
    const int node = m_spSeries->NodeOf(r->m_strKey, r->m_strOwnerKey);
    if (node < 0)
        return;
    for (const VexReportLeaf& leaf : m_spSeries->Leaves(column - 1, node)) {
        names << leaf.name;
        keys << leaf.key;
    }
}

// Adds up a column over the child rows after any leading case rows. A case row further down does
// no harm in the test-input tree, since its Yes or No reads as 0.
int CRepTreeView::SumOtherChildren(QTreeWidgetItem* row, int column) const
{
    int k = 0;
    const int n = row->childCount();
    while (k < n && Record(row->child(k)) && IsCaseType(Record(row->child(k))->m_strType))
        ++k;
    int sum = 0;
    for (; k < n; ++k)
        sum += LeadingInt(row->child(k)->text(column));
    return sum;
}

// Lists the rows parents first, from m_building during the fill and from the tree afterwards. The
// list is a copy, so callers may add children while they go through it; the new rows are not
// visited. SetSuspicionTexts depends on parents coming before their children.
std::vector<QTreeWidgetItem*> CRepTreeView::AllRows() const
{
    std::vector<QTreeWidgetItem*> out;
    std::vector<QTreeWidgetItem*> stack;
    if (!m_building.isEmpty())
        for (auto it = m_building.rbegin(); it != m_building.rend(); ++it)
            stack.push_back(*it);
    else
        for (int i = topLevelItemCount(); i-- > 0;)
            stack.push_back(topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem* row = stack.back();
        stack.pop_back();
        out.push_back(row);
        // Children are pushed last to first so that they are popped in display order: for A with
        // children B and C the result is A, B, C.
        for (int i = row->childCount(); i-- > 0;)
            stack.push_back(row->child(i));
    }
    return out;
}

// Prepares the labels of AddTestCaseRows: a configured case is kept with the key of its parent
// case, any other with its name.
void CRepTreeView::LoadCaseTable()
{
    for (const vex::VexTreeCase& c : m_spSeries->Cases()) {
        if (c.configured)
            m_mapConfiguredParent.insert(c.key, c.parentKey);
        else
            m_mapCaseName.insert(c.key, c.name);
    }
}

// Adds a row for each test case that belongs to this input itself and not to an input below it. It
// must run while the cells still hold the plain counts from FillCounts.
void CRepTreeView::AddTestCaseRows(QTreeWidgetItem* row, int column)
{
    if (m_nDistributeOver != FieldTestInput)
        return;
    QStringList names, keys;
    CollectLeaves(row, column, names, keys);
    if (keys.isEmpty())
        return;
    // The leaves of a row with children include theirs, so their counts are taken off: 5 leaves
    // with children counting 3 leave 2. The first 2 leaves are then taken as the row's own. A
    // result of 0 or less adds no rows.
    const int n = row->childCount() > 0 ? static_cast<int>(keys.size()) - SumOtherChildren(row, column)
                                        : LeadingInt(row->text(column));
    if (!row->parent())
        return;
    // The leaves behind each measure cell of the row, looked up once.
    std::vector<QSet<QString>> counted(size_t(m_nMeasureColumns + 1));
    for (int c = 1; c <= m_nMeasureColumns; ++c) {
        QStringList cn, ck;
        CollectLeaves(row, c, cn, ck);
        // Indexed by column number, so entry 0 stays empty.
        counted[size_t(c)] = QSet<QString>(ck.begin(), ck.end());
    }
    for (int k = 0; k < n && k < keys.size(); ++k) {
        QString label = names[k];
        QString type = kCase;
        if (const auto it = m_mapConfiguredParent.constFind(keys[k]); it != m_mapConfiguredParent.constEnd()) {
            // A configured case is shown behind the name of its parent: parent Login and case
            // Small give "Login - Small". An unlisted parent leaves the part before the dash
            // empty.
            label = m_mapCaseName.value(*it) + QStringLiteral(" - ") + label;
            type = kCCase;
        }
        const int image = GetTypeImage(type);
        QTreeWidgetItem* caseRow = NewRow(row, label, image, {image, keys[k], type, QString()});
        for (int c = 1; c <= m_nMeasureColumns; ++c) {
            const QString h = Heading(c);
            const bool in = counted[size_t(c)].contains(keys[k]);
            // A percentage says nothing about a single test case, so that cell stays empty.
            if (h == kPercentInputs)
                continue;
            if (h == kSuspectCases)
                SetCellText(caseRow, c, in ? QStringLiteral("Suspect") : QStringLiteral("Not Suspect"));
            else
                SetCellText(caseRow, c, in ? QStringLiteral("Yes") : QStringLiteral("No"));
        }
    }
}

// Turns the numbers of the suspicion columns into words. The rows come parents first, so a case
// reads its children's numbers before they are overwritten; the other way round the words would
// read as 0.
void CRepTreeView::SetSuspicionTexts()
{
    const bool plans = m_nDistributeOver != FieldTestInput;
    const std::vector<QTreeWidgetItem*> rows = AllRows();
    for (int c = 1; c <= m_nMeasureColumns; ++c) {
        if (Heading(c) != kSuspicionStatus)
            continue;
        for (QTreeWidgetItem* row : rows) {
            const CRepTreeNodeData* r = Record(row);
            if (!r)
                continue;
            int v = LeadingInt(row->text(c));
            QString text;
            if (IsCaseType(r->m_strType)) {
                // In the test-input tree the case rows already hold Yes or No from AddTestCaseRows
                // and keep it.
                if (!plans)
                    continue;
                // The number of a case includes that of the configured cases below it, so these
                // are taken off to find its own state. 3 with children 1 and 1 leaves 1, Suspect;
                // 2 with the same children leaves 0, Not Suspect.
                if (r->m_strType == kCase)
                    for (int k = 0; k < row->childCount(); ++k)
                        v -= LeadingInt(row->child(k)->text(c));
                text = v != 0 ? QStringLiteral("Suspect") : QStringLiteral("Not Suspect");
            } else {
                text = v == 0 ? QString() : v == 1 ? QStringLiteral("Child Suspect") : QStringLiteral("Children Suspect");
            }
            SetCellText(row, c, text);
        }
    }
}

// Lists the test inputs that made a case suspect as rows under it. It recognises such cases by the
// word Suspect, so SetSuspicionTexts must have run.
void CRepTreeView::AddCausingTestInputs()
{
    for (int c = 1; c <= m_nMeasureColumns; ++c) {
        if (Heading(c) != kSuspicionStatus)
            continue;
        for (QTreeWidgetItem* row : AllRows()) {
            const CRepTreeNodeData* r = Record(row);
            if (!r || !IsCaseType(r->m_strType) || row->text(c) != QLatin1String("Suspect"))
                continue;
            try {
                for (const vex::VexTreeCausingInput& in : m_spSeries->CausingInputs(r->m_strKey)) {
                    const int fallback = in.kind != 0 ? GetTypeImage(kTestInputFolder) : GetTypeImage(kTestInput);
                    // The same cache key as in InsertNode for test inputs of this source, so an
                    // icon loaded by either is used by both.
                    const int image = SourceImage(in.sourceKey + QLatin1Char(':') + kTestInput,
                                                  m_spSeries->SourceIconFile(in.sourceKey), fallback);
                    QTreeWidgetItem* child = NewRow(row, in.name, image, {image, in.key, kTestInput, in.sourceKey});
                    SetCellText(child, c, QStringLiteral("Causing Suspicion"));
                }
            } catch (const std::exception&) {
                // The next test case goes on.
            }
        }
    }
}

// Chooses the colour by the exact words that the fill writes, for the screen and for printing.
// Counts, empty cells and other texts give an invalid colour, which callers take as the default; a
// changed word must be changed here too.
QColor CRepTreeView::CellColour(const QString& text)
{
    if (text == QLatin1String("Yes") || text == QLatin1String("Not Suspect"))
        return QColor(0, 255, 0);
    if (text == QLatin1String("No") || text == QLatin1String("Suspect"))
        return QColor(255, 0, 0);
    if (text == QLatin1String("Children Suspect") || text == QLatin1String("Child Suspect"))
        return QColor(255, 255, 0);
    if (text == QLatin1String("Causing Suspicion"))
        return QColor(255, 128, 0);
    return QColor();
}

bool CRepTreeView::IsTop(const QString& type) const
{
    return type == (m_nDistributeOver == FieldTestInput ? kTestInputSource : kTestPlan);
}

// Rolls one column from row x on, through its later siblings up to the next top row. For a top row
// that is this row and its subtree alone.
int CRepTreeView::RollUpColumn(QTreeWidgetItem* x, int column)
{
    if (!x)
        return 0;
    QTreeWidgetItem* parent = x->parent();
    const int at = parent ? parent->indexOfChild(x) : indexOfTopLevelItem(x);
    return RollSiblings(parent, at, column);
}

// Adds the children's totals to each cell, or takes them off again, as m_bRolledUp says, and
// returns the rolled-up total of the siblings from at on in both directions. A row with 2 and
// children 3 and 1 becomes 6 and returns 6; rolling down, 6 - 4 gives 2 again and the result is
// still 6.
int CRepTreeView::RollSiblings(QTreeWidgetItem* parent, int at, int column)
{
    const bool inputs = m_nDistributeOver == FieldTestInput;
    const int count = parent ? parent->childCount() : topLevelItemCount();
    auto item = [&](int i) { return parent ? parent->child(i) : topLevelItem(i); };
    auto isCaseRow = [&](QTreeWidgetItem* row) { return Record(row) && IsCaseType(Record(row)->m_strType); };
    // In the test-input tree the case rows hold words, not counts, so leading ones are skipped.
    while (inputs && at < count && isCaseRow(item(at)))
        ++at;
    if (at >= count)
        return 0;
    int r = 0;
    for (int i = at; i < count;) {
        QTreeWidgetItem* y = item(i);
        if (const int n = y->childCount(); n > 0) {
            int k = 0;
            while (inputs && k < n && isCaseRow(y->child(k)))
                ++k;
            // A row whose children are all case rows has nothing to add and keeps its number.
            if (k < n) {
                int v = LeadingInt(y->text(column));
                if (m_bRolledUp) {
                    v += RollSiblings(y, k, column);
                } else {
                    // The children's total d leaves this cell but still counts for the level
                    // above, so it goes into r as well. Without that the parent would take off too
                    // little.
                    const int d = RollSiblings(y, k, column);
                    v -= d;
                    r += d;
                }
                SetCellText(y, column, QString::number(v));
            }
        }
        // Reads the cell just written: the new total when rolling up, the row's own count when
        // rolling down, where d is already in r.
        r += LeadingInt(y->text(column));
        ++i;
        // Stops in front of the next top row. OnRollUpOrDown starts a call for each top row, so
        // going on here would roll the later ones more than once.
        if (i < count && Record(item(i)) && IsTop(Record(item(i))->m_strType))
            return r;
    }
    return r;
}

void CRepTreeView::OnRollUpOrDown()
{
    // Switched before the rows are walked, because RollSiblings reads the flag to choose between
    // adding and subtracting.
    m_bRolledUp = !m_bRolledUp;
    CWaitCursor wait;
    setUpdatesEnabled(false);
    for (int t = 0; t < topLevelItemCount(); ++t) {
        QTreeWidgetItem* top = topLevelItem(t);
        if (top->childCount() == 0)
            continue;
        for (int c = 1; c <= m_nMeasureColumns; ++c) {
            const QString h = Heading(c);
            // Percentages cannot be added up, and the suspicion column holds words that would be
            // overwritten with numbers.
            if (h.startsWith(QLatin1Char('%')) || h == kSuspicionStatus)
                continue;
            RollUpColumn(top, c);
        }
    }
    setUpdatesEnabled(true);
    emit commandStateChanged();
}

// Falls back to the current row when none is selected; null when there is neither.
QTreeWidgetItem* CRepTreeView::Selected() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? currentItem() : items.front();
}

// Rolling applies to the whole tree, so it is allowed without a selection; only a selected source
// that is not connected turns it off.
bool CRepTreeView::IsRollEnabled() const
{
    if (topLevelItemCount() == 0)
        return false;
    const QTreeWidgetItem* row = Selected();
    const CRepTreeNodeData* r = Record(row);
    if (r && r->m_strType == kTestInputSource)
        return !row->text(0).contains(kNotConnected);
    return true;
}

bool CRepTreeView::IsFilterEnabled() const
{
    const QTreeWidgetItem* row = Selected();
    const CRepTreeNodeData* r = Record(row);
    return r && r->m_strType == kTestInputSource && !row->text(0).contains(kNotConnected);
}

// Hands the test cases behind a cell to the list display. The expected count stays -1 outside the
// test-input tree, where none is worked out.
void CRepTreeView::ShowTestCases(QTreeWidgetItem* row, int column)
{
    const CRepTreeNodeData* r = Record(row);
    if (!r || !m_spSeries)
        return;
    try {
        int expected = -1;
        if (m_nDistributeOver == FieldTestInput) {
            QStringList names, keys;
            CollectLeaves(row, column, names, keys);
            // Not rolled up, a row with children expects only its own cases: 5 leaves less 3
            // counted by the children make 2. Otherwise the number in the cell is taken as it
            // stands.
            if (row->childCount() > 0 && !m_bRolledUp)
                expected = static_cast<int>(keys.size()) - SumOtherChildren(row, column);
            else
                expected = LeadingInt(row->text(column));
            // A case row ends here too, because its Yes or No reads as 0.
            if (expected == 0) {
                CTestPlanReportServices::Instance().ShowMessage(1442, QStringLiteral("No Data"));
                return;
            }
        }
        if (column < 1 || column > m_spSeries->MeasureCount())
            return;
        const int node = m_spSeries->NodeOf(r->m_strKey, r->m_strOwnerKey);
        if (node < 0)
            return;
        const std::vector<VexReportLeaf> leaves = m_spSeries->Leaves(column - 1, node);
        if (leaves.empty()) {
            CTestPlanReportServices::Instance().ShowMessage(1442, QStringLiteral("No Data"));
            return;
        }
        CTestPlanReportServices::Instance().ShowTestCaseList(leaves, expected);
    } catch (const std::exception&) {
        // A datastore error ends the drill-down.
    }
}

// Only the column comes from the position; the row is the selected one. Left or right of the
// columns logicalIndexAt gives -1, which the first test catches along with column 0.
void CRepTreeView::DrillDownAt(const QPoint& viewportPos)
{
    const int column = header()->logicalIndexAt(viewportPos.x());
    if (column < 1 || column > m_nMeasureColumns)
        return;
    QTreeWidgetItem* row = Selected();
    if (!row)
        return;
    if (Heading(column).startsWith(QLatin1Char('%')))
        return;
    ShowTestCases(row, column);
}

void CRepTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The press before selected the row.
    if (QTreeWidgetItem* row = itemAt(event->position().toPoint()))
        setCurrentItem(row);
    // The base class is not called, so a double-click opens the list and does not expand or
    // collapse the row.
    DrillDownAt(event->position().toPoint());
    event->accept();
}

void CRepTreeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The menu of the selected row, wherever the click was.
        if (std::unique_ptr<QMenu> menu = ContextMenu())
            menu->exec(event->globalPosition().toPoint());
        // A right click does not reach the base class, so it leaves the selection as it is.
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

// Builds the menu for the selected row, or null when it has no record. The caller owns the menu;
// it has to be gone before the view, which is also its Qt parent.
std::unique_ptr<QMenu> CRepTreeView::ContextMenu()
{
    const CRepTreeNodeData* r = Record(Selected());
    if (!r)
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    const bool source = r->m_strType == kTestInputSource;
    menu->setObjectName(QString::number(source ? kMenuSource : kMenuRow));
    if (source) {
        QAction* filter = menu->addAction(QStringLiteral("&Filter"), this, &CRepTreeView::OnFilter);
        filter->setData(ID_FILTER_MENU);
        filter->setEnabled(IsFilterEnabled());
        menu->addSeparator();
    }
    menu->addAction(QStringLiteral("&Properties"), this, &CRepTreeView::OnProperties)->setData(ID_PROPERTIES);
    return menu;
}

// Edits the filter of the selected source, stores it in the asset and, if the user agrees, runs
// the report again and refills the tree.
void CRepTreeView::OnFilter()
{
    QTreeWidgetItem* row = Selected();
    const CRepTreeNodeData* r = Record(row);
    if (!r || r->m_strType != kTestInputSource || !m_pDoc->m_pReportAsset)
        return;
    try {
        CTestPlanReportAsset& asset = *m_pDoc->m_pReportAsset;
        CVexVariantArray filters = asset.ListProperty(QString::fromLatin1(kInputSourceFilter));
        QString current;
        int at = -1;
        // Filter entries are named by the key of their source. Without an entry at stays -1 and
        // the editor starts with an empty text.
        for (size_t i = 0; i < filters.Entries().size(); ++i)
            if (filters.Entries()[i].name == r->m_strKey) {
                at = static_cast<int>(i);
                current = filters.Entries()[i].value.toString();
                break;
            }
        QString label = row->text(0);
        const FilterEditor editor = Editor() ? Editor() : FilterEditor(DefaultFilterEditor);
        const std::optional<QString> text = editor(window(), label, current);
        if (!text)
            return;
        // The list is rebuilt without the old entry and the new one goes to the end, so the order
        // of the entries can change but the other sources keep their filters.
        CVexVariantArray changed;
        for (size_t i = 0; i < filters.Entries().size(); ++i)
            if (static_cast<int>(i) != at)
                changed.Add(filters.Entries()[i].value, filters.Entries()[i].name);
        changed.Add(*text, r->m_strKey);
        // Stored before the question is asked, so Cancel declines only the new run, not the
        // filter.
        asset.SetListProperty(QString::fromLatin1(kInputSourceFilter), changed);
        if (AfxMessageBox(QStringLiteral("Do you really want to regenerate the data ?"), MB_OKCANCEL) != IDOK)
            return;
        CTestPlanReportDef* record = m_pDoc->m_pRunRecord.get();
        if (!record)
            return;
        record->m_pParentWnd = this;
        if (!CTestPlanReportDef::RequeryTreeReport(m_pDoc->m_pReportAsset, *m_pDoc))
            return;
        // The requery has put a new result into the document; the view must take it over before
        // FillTree reads m_spSeries.
        m_spSeries = m_pDoc->m_pResult;
        m_spServer = asset.Backend().Server();
        if (m_spSeries) {
            // This deletes the selected row, so row must not be used from here on. The key map
            // goes with the rows, since its pointers would be left dangling.
            clear();
            m_mapRowByKey.clear();
            FillTree(std::max(1, m_spSeries->MeasureCount()));
        }
        // The dialog belongs to the record. The document's plain pointer is cleared with it,
        // because FillTree and FillCounts use it whenever it is not null.
        record->m_pProgressDlg.reset();
        m_pDoc->m_pProgressDlg = nullptr;
    } catch (const std::exception&) {
        // A datastore error ends the command; the old tree stays.
    }
}

// Opens the editor for a source and the property dialog for other rows. Folders, rows without a
// record and keys the server does not find do nothing.
void CRepTreeView::OnProperties()
{
    const CRepTreeNodeData* r = Record(Selected());
    if (!r || r->m_strType == kTestInputFolder)
        return;
    try {
        vex::IVexServerPtr server = m_spServer;
        if (!server)
            return;
        const vex::IVexAssetPtr asset = server->AssetByKey(r->m_strKey);
        if (!asset)
            return;
        CWaitCursor wait;
        if (r->m_strType == kTestInputSource)
            CVexAssetEditor::EditTestInputSource(window(), QString(), asset, server);
        else
            CVexAssetEditor::ShowProperties(window(), QString(), asset, server);
    } catch (const std::exception&) {
        // A datastore error ends the command.
    }
}

void CRepTreeView::OnCloseWindow()
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (w->inherits("CRepTreeFrame")) {
            // Queued, so this handler returns before the frame starts to close and take the view
            // with it. The method is called by name and therefore has to stay invokable in
            // CRepTreeFrame.
            QMetaObject::invokeMethod(w, "CloseFrame", Qt::QueuedConnection);
            return;
        }
}

void CRepTreeView::OnPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Print(printer);
}

// Prints the rows as they are on screen: hidden columns and the children of collapsed rows are
// left out, and the title and headings are repeated on each page.
void CRepTreeView::Print(QPrinter& printer)
{
    QPainter p;
    if (!p.begin(&printer))
        return;
    // The columns as wide as on screen, scaled to the page width.
    std::vector<int> widths;
    int total = 0;
    for (int c = 0; c <= m_nMeasureColumns; ++c) {
        const int w = header()->isSectionHidden(c) ? 0 : columnWidth(c);
        widths.push_back(w);
        total += w;
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Four columns of 125 are 500 wide, so a page 5000 pixels wide gives a scale of 10. The test
    // avoids a division by zero when no column has a width.
    const double scale = total > 0 ? double(page.width()) / total : 1.0;
    QFont font = p.font();
    font.setPointSizeF(9);
    p.setFont(font);
    // Font metrics depend on the painter's device and font, so they are taken after the font is
    // set on the printer's painter.
    const int lineHeight = p.fontMetrics().height() + 4;
    const int indent = static_cast<int>(12 * scale);
    auto drawRow = [&](int y, const QStringList& texts, int depth, bool bold) {
        QFont f = font;
        f.setBold(bold);
        p.setFont(f);
        int x = 0;
        for (int c = 0; c <= m_nMeasureColumns; ++c) {
            const int w = static_cast<int>(widths[size_t(c)] * scale);
            if (w > 0) {
                // The indent moves the left edge of column 0 and shortens it by the same amount,
                // so the measure columns line up at every depth.
                QRect cell(x + (c == 0 ? depth * indent : 0), y, w - (c == 0 ? depth * indent : 0), lineHeight);
                const QColor colour = c > 0 ? CellColour(texts.value(c)) : QColor();
                p.setPen(colour.isValid() ? colour.darker(130) : QColor(Qt::black));
                p.drawText(cell, (c == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, texts.value(c));
            }
            x += w;
        }
    };
    QStringList headings;
    for (int c = 0; c <= m_nMeasureColumns; ++c)
        headings << Heading(c);
    int y = 0;
    auto pageTop = [&] {
        p.setPen(Qt::black);
        QFont f = font;
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, m_pDoc->Title());
        drawRow(lineHeight, headings, 0, true);
        // The title takes the first line and the headings the second; the rows start 4 pixels
        // below them.
        y = 2 * lineHeight + 4;
    };
    pageTop();
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* row, int depth) {
        // Checked before the row is drawn, so a row that would cross the lower edge goes whole to
        // the next page. pageTop() resets y.
        if (y + lineHeight > page.height()) {
            printer.newPage();
            pageTop();
        }
        QStringList texts;
        for (int c = 0; c <= m_nMeasureColumns; ++c)
            texts << row->text(c);
        drawRow(y, texts, depth, false);
        y += lineHeight;
        if (row->isExpanded())
            for (int k = 0; k < row->childCount(); ++k)
                walk(row->child(k), depth + 1);
    };
    for (int t = 0; t < topLevelItemCount(); ++t)
        walk(topLevelItem(t), 0);
    p.end();
}

// Widens column 0 to use up the free width, counting on it still being kColumnWidth wide. With a
// view of 800 and three visible measures t is 500, so it becomes 800 - 500 + 125 = 425.
void CRepTreeView::OnInitialUpdate()
{
    const int w = viewport()->width();
    int t = 0;
    for (int c = 0; c <= m_nMeasureColumns; ++c)
        t += header()->isSectionHidden(c) ? 0 : columnWidth(c);
    if (t < w)
        setColumnWidth(0, w - t + kColumnWidth);
}

void CRepTreeView::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    const int w = viewport()->width();
    // Column 0 takes what the measures leave: 800 wide with three measures gives 800 - 375 = 425.
    // When the view is too narrow for all columns the widths stay as they are.
    if ((m_nMeasureColumns + 1) * kColumnWidth < w)
        setColumnWidth(0, w - m_nMeasureColumns * kColumnWidth);
}

/*
 * Shows a test plan in a tree view and turns what the user does there into events for the owner.
 * The model reads children only when fetchMore asks for them, so the walks that must reach unread
 * nodes fetch a branch before counting its rows. Mouse, key and selection input comes in through
 * the event filter and two signal connections, and leaves through the one handler. Commands such
 * as expanding or renaming start from Current(), and nodes are remembered by key across a reload,
 * because an index does not outlive one. SetServer comes before anything that needs a project;
 * DeleteSelected answers 1 without one.
 */
#include "platform/controls/testartifacttree.h"

#include "platform/vex/comerror.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>
#include <QVBoxLayout>

CTestArtifactTree::CTestArtifactTree(QWidget* parent)
    : QWidget(parent), m_model(new CTestPlanTreeModel(this)), m_view(new QTreeView(this))
{
    setObjectName(QStringLiteral("Test Artifacts"));
    setProperty("cwControlId", kControlId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setModel(m_model);
    m_view->setHeaderHidden(true);
    m_view->setUniformRowHeights(true);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The filter sits on both widgets because a right-click reaches the viewport, while key
    // presses and the keyboard's menu key reach the view itself.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    // setModel gives the view a new selection model, so this connection has to come after it. An
    // invalid current index raises no event.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid())
                    Fire(SelectionChanged, m_model->TypeAt(current), m_model->KeyAt(current));
            });
    connect(m_view, &QTreeView::activated, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        // The handler is called directly because Fire drops its answer, and here the answer
        // decides the next step: a node nobody handled opens or closes instead.
        const bool handled = m_handler && m_handler(DefaultAction, m_model->TypeAt(index), m_model->KeyAt(index), {});
        if (!handled)
            m_view->setExpanded(index, !m_view->isExpanded(index));
    });
}

CTestArtifactTree::~CTestArtifactTree() = default;

void CTestArtifactTree::Fire(Event e, const QString& type, const QString& text, QPoint at)
{
    if (m_handler)
        m_handler(e, type, text, at);
}

bool CTestArtifactTree::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse event carries viewport coordinates and names the row under the pointer; one from the
    // keyboard uses the current node. Over empty space nothing is fired, yet the event still ends
    // here.
    if (event->type() == QEvent::ContextMenu) {
        auto* ce = static_cast<QContextMenuEvent*>(event);
        QModelIndex at = Current();
        if (watched == m_view->viewport()) {
            at = m_view->indexAt(ce->pos());
            // A right-click inside a multiple selection leaves it whole, so the menu can act on
            // all of it. An unselected row is made current first.
            if (at.isValid() && !m_view->selectionModel()->isSelected(at))
                m_view->setCurrentIndex(at);
        }
        if (at.isValid())
            Fire(ContextMenu, m_model->TypeAt(at), m_model->KeyAt(at), ce->globalPos());
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == m_view) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Only a bare Delete counts; with Shift or Ctrl held the key goes on to the view.
        if (ke->key() == Qt::Key_Delete && ke->modifiers() == Qt::NoModifier) {
            // The owner asks and deletes (event 2); an empty type and name
            // stand for the selection.
            Fire(DeleteRequest, QString(), QString());
            return true;
        }
        if (ke->key() == Qt::Key_F2) {
            StartRename();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Falls back to the first selected index when the view has no current one. With neither, the index
// is invalid, so a caller that needs a node must test isValid().
QModelIndex CTestArtifactTree::Current() const
{
    const QModelIndex c = m_view->currentIndex();
    if (c.isValid())
        return c;
    const QModelIndexList sel = m_view->selectionModel()->selectedIndexes();
    return sel.isEmpty() ? QModelIndex() : sel.first();
}

QString CTestArtifactTree::SelectedKey() const { return m_model->KeyAt(Current()); }
QString CTestArtifactTree::SelectedType() const { return m_model->TypeAt(Current()); }
QString CTestArtifactTree::SelectedName() const { return m_model->NameAt(Current()); }

long CTestArtifactTree::SetServer(const vex::IVexProjectPtr& project)
{
    m_model->SetProject(project);
    // The plan opens at once, its folders shown. The plan was expanded
    // before there was a project to read from, so its folders are read
    // here: the view would otherwise wait for its next layout to ask.
    if (m_model->rowCount() > 0) {
        const QModelIndex plan = m_model->index(0, 0);
        if (m_model->canFetchMore(plan))
            m_model->fetchMore(plan);
        m_view->expand(plan);
    }
    return 0;
}

// Capped because the answer is a short: 40000 selected rows answer 32767 instead of wrapping to a
// negative number.
short CTestArtifactTree::SelectedCount() const
{
    return short(std::min<qsizetype>(m_view->selectionModel()->selectedRows().size(), 32767));
}

// Option 11 goes to slot 0 and option 40 to slot 1; any other number, 42 among them, goes to slot
// 2.
long CTestArtifactTree::SetDisplayOption(int op, long value)
{
    m_options[op == DisplayOption11 ? 0 : op == DisplayOption40 ? 1 : 2] = value;
    return 0;
}

bool CTestArtifactTree::SelectKey(const QString& key)
{
    const QModelIndex i = m_model->IndexOfKey(key);
    if (!i.isValid())
        return false;
    // Every ancestor is opened, or the row would stay hidden in a closed branch. Making it current
    // then fires SelectionChanged if another node was current before.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        m_view->expand(p);
    m_view->setCurrentIndex(i);
    m_view->scrollTo(i);
    return true;
}

long CTestArtifactTree::Refresh(short how)
{
    QSet<QString> open;
    QStringList selected;
    const QString current = SelectedKey();
    // Only branches open all the way from the top are walked, so a node left open inside a closed
    // parent is not remembered. With 9 both lists stay empty and nothing below the plan is opened
    // again by the loop further down.
    if (how != 9) {
        std::vector<QModelIndex> stack{QModelIndex()};
        while (!stack.empty()) {
            const QModelIndex p = stack.back();
            stack.pop_back();
            for (int r = 0; r < m_model->rowCount(p); ++r) {
                const QModelIndex c = m_model->index(r, 0, p);
                if (m_view->isExpanded(c)) {
                    open.insert(m_model->KeyAt(c));
                    stack.push_back(c);
                }
            }
        }
        for (const QModelIndex& i : m_view->selectionModel()->selectedRows())
            selected << m_model->KeyAt(i);
    }
    // Indexes taken before this call are dead after it, which is why only keys were gathered.
    m_model->Reload();
    if (m_model->rowCount() == 0)
        return 0;
    const QModelIndex root = m_model->index(0, 0);
    m_view->expand(root);
    // Open again what was open, reading each branch as it opens.
    std::vector<QModelIndex> stack{root};
    while (!stack.empty()) {
        const QModelIndex p = stack.back();
        stack.pop_back();
        // The children must be read before the rows are counted, or a branch that was open would
        // look empty and its open children would be lost.
        if (m_model->canFetchMore(p))
            m_model->fetchMore(p);
        for (int r = 0; r < m_model->rowCount(p); ++r) {
            const QModelIndex c = m_model->index(r, 0, p);
            if (open.contains(m_model->KeyAt(c))) {
                m_view->expand(c);
                stack.push_back(c);
            }
        }
    }
    // SelectKey comes first because making a node current replaces the selection; the other rows
    // are then added to it. If the current node is gone, the others are not selected again either.
    if (!current.isEmpty() && SelectKey(current)) {
        for (const QString& k : selected)
            if (const QModelIndex i = m_model->IndexOfKey(k); i.isValid())
                m_view->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    return 0;
}

long CTestArtifactTree::StartRename()
{
    const QModelIndex c = Current();
    // Answers 1 when there is no node or the model does not let it be edited. The view's own edit
    // triggers are off, so the editor needs the explicit call below.
    if (!c.isValid() || !(m_model->flags(c) & Qt::ItemIsEditable))
        return 1;
    m_view->edit(c);
    return 0;
}

long CTestArtifactTree::DeleteSelected()
{
    vex::IVexProjectPtr project = m_model->Project();
    if (!project)
        return 1;
    QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty() && Current().isValid())
        rows << Current();
    // A node below another selected node goes with it.
    QList<QPersistentModelIndex> top;
    QStringList keys;
    // With a folder and a test case inside it both selected, the climb from the test case meets
    // the folder, so only the folder's key is passed on.
    for (const QModelIndex& i : rows) {
        bool under = false;
        for (QModelIndex p = i.parent(); p.isValid() && !under; p = p.parent())
            under = rows.contains(p);
        if (!under) {
            // A persistent index follows its row while RemoveNode shifts the rows around it; a
            // plain one could point at another node after the first removal.
            top << QPersistentModelIndex(i);
            keys << m_model->KeyAt(i);
        }
    }
    // The datastore goes first: an exception leaving this call skips the loop below, so the tree
    // keeps its nodes.
    project->RunAsOneChange([&] {
        for (const QString& key : keys)
            project->DeleteAsset(key);
    });
    for (const QPersistentModelIndex& i : top)
        if (i.isValid())
            m_model->RemoveNode(i);
    return 0;
}

long CTestArtifactTree::FindText(const QString& text)
{
    if (m_model->rowCount() == 0)
        return 1;
    // Steps to the first child, else to the next sibling of the node or of its nearest ancestor
    // that has one. For a plan with folders A and B and one case in A, the order is plan, A, case,
    // B, plan.
    auto next = [this](const QModelIndex& i) -> QModelIndex {
        if (!i.isValid())
            return m_model->index(0, 0);
        if (m_model->canFetchMore(i))
            m_model->fetchMore(i);
        if (m_model->rowCount(i) > 0)
            return m_model->index(0, 0, i);
        for (QModelIndex n = i; n.isValid(); n = n.parent()) {
            const QModelIndex sib = n.sibling(n.row() + 1, 0);
            if (sib.isValid())
                return sib;
        }
        return m_model->index(0, 0);   // round again from the plan
    };
    const QModelIndex start = Current().isValid() ? Current() : m_model->index(0, 0);
    const QString startKey = m_model->KeyAt(start);
    QModelIndex i = start;
    // The start node is tested last, after a full round, so repeating a search moves on to the
    // next match. Empty text matches nothing and ends in 1.
    do {
        i = next(i);
        if (!text.isEmpty() && m_model->NameAt(i).contains(text, Qt::CaseInsensitive)) {
            SelectKey(m_model->KeyAt(i));
            return 0;
        }
    } while (m_model->KeyAt(i) != startKey);
    return 1;
}

long CTestArtifactTree::ExpandNode()
{
    if (const QModelIndex c = Current(); c.isValid())
        m_view->expand(c);
    return 0;
}

long CTestArtifactTree::CollapseNode()
{
    if (const QModelIndex c = Current(); c.isValid())
        m_view->collapse(c);
    return 0;
}

// Reads and opens a whole branch with an explicit stack. An invalid index stands for the entire
// tree, which is what ExpandAll passes; rows without children are not pushed.
void CTestArtifactTree::ExpandBelow(const QModelIndex& index)
{
    std::vector<QModelIndex> stack{index};
    while (!stack.empty()) {
        const QModelIndex p = stack.back();
        stack.pop_back();
        if (m_model->canFetchMore(p))
            m_model->fetchMore(p);
        if (p.isValid())
            m_view->expand(p);
        for (int r = 0; r < m_model->rowCount(p); ++r)
            if (m_model->hasChildren(m_model->index(r, 0, p)))
                stack.push_back(m_model->index(r, 0, p));
    }
}

long CTestArtifactTree::ExpandAll()
{
    ExpandBelow({});
    return 0;
}

long CTestArtifactTree::CollapseAll()
{
    m_view->collapseAll();
    return 0;
}

long CTestArtifactTree::SetRootAsset(const vex::IVexAssetPtr& asset)
{
    m_model->SetRoot(asset);
    // The new top node also becomes current, so commands that work on Current() have a node at
    // once.
    if (m_model->rowCount() > 0) {
        m_view->expand(m_model->index(0, 0));
        m_view->setCurrentIndex(m_model->index(0, 0));
    }
    return 0;
}

// Only asks the view to repaint the row; a key not found in the tree is ignored.
long CTestArtifactTree::StateUpdated(const QString& key)
{
    if (const QModelIndex i = m_model->IndexOfKey(key); i.isValid())
        m_view->update(i);
    return 0;
}

// Marks the current node alone, even when several are selected, whereas MoveDone clears the mark
// on each selected row.
long CTestArtifactTree::MarkCut()
{
    if (const QModelIndex c = Current(); c.isValid())
        m_model->SetCut(m_model->KeyAt(c), true);
    return 0;
}

long CTestArtifactTree::ClearCut(const QString& key)
{
    m_model->SetCut(key, false);
    return 0;
}

long CTestArtifactTree::MoveDone()
{
    // The moved node now shows at its new place (the refresh before read
    // it); nothing of it stays marked.
    for (const QModelIndex& i : m_view->selectionModel()->selectedRows())
        m_model->SetCut(m_model->KeyAt(i), false);
    return 0;
}

long CTestArtifactTree::UpdateNode(const QString& key, const QString& state, const QString& name)
{
    m_model->SetNodeText(key, state, name);
    return 0;
}

long CTestArtifactTree::ShowStates(short on)
{
    m_model->SetShowStates(on != 0);
    return 0;
}

bool CTestArtifactTree::IsMultiSelect() const { return m_view->selectionModel()->selectedRows().size() > 1; }

long CTestArtifactTree::GetSelection(QList<vex::TreeEntry>& selection) const
{
    selection.clear();
    QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty() && Current().isValid())
        rows << Current();
    // Rows come in no promised order, so they are sorted by their place on screen. A row scrolled
    // out above has a negative top and still sorts first.
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return m_view->visualRect(a).top() < m_view->visualRect(b).top();
    });
    QSet<QString> types;
    for (const QModelIndex& i : rows) {
        selection << vex::TreeEntry{m_model->TypeAt(i), m_model->KeyAt(i), m_model->NameAt(i), m_model->hasChildren(i)};
        types.insert(m_model->TypeAt(i));
    }
    // Two nodes of the same type answer 1, a folder with a test case 0. An empty selection gathers
    // no type and answers 0 too.
    return types.size() == 1 ? 1 : 0;
}

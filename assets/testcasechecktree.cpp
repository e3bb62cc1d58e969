/*
 * Fills a tree with test plans, folders, test cases and configured test cases from the project and
 * lets the user tick what to run. An item's state number is stored in its data and doubles as the
 * index of its icon, so SetState is the one place that changes either. FillTree and AddRootItem
 * insert a root and hand it to AddChildren, which recurses down the levels and applies the
 * iteration filter. ToggleCheck then keeps a test case and its configurations consistent, and the
 * GetChecked methods read the result in display order. The project, and any iteration, must be set
 * before filling.
 */
#include "assets/testcasechecktree.h"

#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <functional>

namespace {

// All three roles sit on column 0. GetItemAsset hands out the key and type, while the state is
// read and written through GetState and SetState.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTypeRole = Qt::UserRole + 1;
constexpr int kStateRole = Qt::UserRole + 2;

// A box (empty, crossed or greyed cross) of 13 pixels at x.
void DrawBox(QPainter& p, int x, int cross)
{
    // A one-pixel pen makes drawRect paint one pixel more than the given size, so 12 yields the
    // 13-pixel box, from x to x + 12.
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(x, 1, 12, 12);
    if (!cross)
        return;
    // Only the value 2 gives the grey cross; any other non-zero value is drawn black.
    p.setPen(QPen(cross == 2 ? QColor(140, 140, 140) : Qt::black, 2));
    p.drawLine(x + 3, 4, x + 9, 10);
    p.drawLine(x + 9, 4, x + 3, 10);
}

enum class Picture { None, Plan, Folder, Case, Configured };

void DrawPicture(QPainter& p, int x, Picture what)
{
    p.setPen(Qt::black);
    switch (what) {
    case Picture::None:
        break;
    case Picture::Plan:
        p.setBrush(QColor(70, 110, 180));
        p.drawRect(x + 1, 2, 12, 11);
        break;
    case Picture::Folder:
        p.setBrush(QColor(235, 200, 90));
        p.drawRect(x + 1, 4, 13, 9);
        p.drawRect(x + 1, 2, 6, 2);
        break;
    case Picture::Case:
        p.setBrush(QColor(90, 160, 90));
        p.drawRect(x + 2, 1, 10, 13);
        p.drawLine(x + 4, 5, x + 10, 5);
        p.drawLine(x + 4, 8, x + 10, 8);
        break;
    case Picture::Configured:
        p.setBrush(QColor(170, 120, 200));
        p.drawEllipse(x + 2, 2, 11, 11);
        break;
    }
}

} // namespace

CTestCaseCheckTree::CTestCaseCheckTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // The icon is as wide as a whole state image so that box and picture both fit. StateImageRect
    // reads this size back for its hit area.
    setIconSize(QSize(kStateImageWidth, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

CTestCaseCheckTree::~CTestCaseCheckTree() = default;

// The position in the array is the State value, so its order must follow the enum. Entry 3, a
// crossed box with the case picture, is what CaseTicked shows.
QPixmap CTestCaseCheckTree::StateImageStrip()
{
    QPixmap strip(kStateImageWidth * 8, 16);
    strip.fill(Qt::white);
    QPainter p(&strip);
    struct Image { int box; Picture picture; };
    // box: -1 none, 0 empty, 1 crossed, 2 greyed cross
    const Image images[8] = {{-1, Picture::Plan},   {-1, Picture::Folder}, {0, Picture::Case},
                             {1, Picture::Case},    {2, Picture::Case},    {0, Picture::Configured},
                             {1, Picture::Configured}, {2, Picture::Configured}};
    for (int i = 0; i < 8; ++i) {
        // Image 3, for example, starts at 96, with its box at 97 and its picture at 112.
        const int x = i * kStateImageWidth;
        if (images[i].box >= 0)
            DrawBox(p, x + 1, images[i].box);
        DrawPicture(p, x + 16, images[i].picture);
    }
    return strip;
}

// A remainder narrower than one image is dropped: a strip of 100 pixels gives three images, at 0,
// 32 and 64. The white inside the boxes is masked like the background, so the row's own colour
// shows through.
void CTestCaseCheckTree::SetStateImageList(const QPixmap& strip)
{
    m_stateImages.clear();
    for (int x = 0; x + kStateImageWidth <= strip.width(); x += kStateImageWidth) {
        QPixmap image = strip.copy(x, 0, kStateImageWidth, strip.height());
        image.setMask(image.createMaskFromColor(Qt::white, Qt::MaskInColor));
        m_stateImages << image;
    }
    // Setting each state again refreshes the icons, so items inserted before the images arrived
    // get theirs too.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        SetState(*it, GetState(*it));
}

// A null item, or one without a stored state, reads as 0, the same value as StatePlan.
int CTestCaseCheckTree::GetState(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kStateRole).toInt() : 0;
}

// The number is stored even when there is no image for it, so ticking and counting work without
// icons. Parents and children are not touched here; ToggleCheck looks after them.
void CTestCaseCheckTree::SetState(QTreeWidgetItem* item, int state)
{
    if (!item)
        return;
    item->setData(0, kStateRole, state);
    item->setIcon(0, state >= 0 && state < m_stateImages.size() ? QIcon(m_stateImages[state]) : QIcon());
}

// Gives the starting state of a root. A configured test case at the root is ticked by itself,
// because it has no test case above it to be ticked through.
int CTestCaseCheckTree::StateOfType(const QString& type)
{
    if (type == QLatin1String(vex::type::CaseFolder))
        return StateFolder;
    if (type == QLatin1String(vex::type::Case))
        return CaseTicked;
    if (type == QLatin1String(vex::type::ConfiguredCase))
        return ConfigTicked;
    // A test plan, and any other root type, shows no box.
    return StatePlan;
}

// The tree or the parent item takes ownership of the new item. A null parent makes it a root.
QTreeWidgetItem* CTestCaseCheckTree::InsertItem(QTreeWidgetItem* parent, const QString& name, int state,
                                                const QString& uid, const QString& type)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, kKeyRole, uid);
    item->setData(0, kTypeRole, type);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    SetState(item, state);
    return item;
}

// Nothing is cleared first, so a second call adds the roots again. Without a project, or without a
// root key when not showing all plans, the tree is left as it is.
void CTestCaseCheckTree::FillTree()
{
    if (!m_pProject)
        return;
    // In this mode the root members are overwritten with each plan in turn and end up describing
    // the last one read.
    if (m_bAllTestPlans) {
        m_strRootType = QLatin1String(vex::type::TestPlan);
        try {
            const vex::IVexAssetCollectionPtr plans = m_pProject->Assets(m_strRootType);
            const long count = plans->Count();
            // The datastore's collections count from 1, here and in the loops below.
            for (long i = 1; i <= count; ++i) {
                const vex::IVexAssetPtr plan = plans->Item(i);
                m_strRootName = plan->Name();
                m_strRootUID = plan->Key();
                QTreeWidgetItem* root = InsertItem(nullptr, m_strRootName, StatePlan, m_strRootUID, m_strRootType);
                // AddChildren handles its own datastore errors, so a plan whose contents cannot be
                // read does not stop the plans after it.
                AddChildren(root, m_strRootType, m_strRootUID);
            }
        } catch (const _com_error&) {
            // The fill ends with what was inserted.
        }
        return;
    }
    if (m_strRootUID.isEmpty())
        return;
    QTreeWidgetItem* root = InsertItem(nullptr, m_strRootName, StateOfType(m_strRootType), m_strRootUID, m_strRootType);
    AddChildren(root, m_strRootType, m_strRootUID);
}

// Adds one more root beside those already there. The project must be set, because AddChildren uses
// it without a check.
void CTestCaseCheckTree::AddRootItem(QString name, QString type, QString uid)
{
    QTreeWidgetItem* root = InsertItem(nullptr, name, StateOfType(type), uid, type);
    AddChildren(root, type, uid);
    viewport()->update();
}

// Looks for the iteration's key among the asset's "Iterations" links. Callers ask only when an
// iteration is set. A datastore error passes up to AddChildren and ends the fill of the item being
// filled there.
bool CTestCaseCheckTree::InIteration(const QString& type, const QString& key) const
{
    const vex::IVexAssetPtr asset = m_pProject->AssetByKey(type, key);
    const vex::IVexAssetCollectionPtr iterations = asset->Links(QStringLiteral("Iterations"));
    const long count = iterations->Count();
    for (long i = 1; i <= count; ++i)
        if (iterations->Item(i)->Key() == m_strIterationUID)
            return true;
    return false;
}

// A plan takes folders, a folder takes folders and test cases, and a test case takes its
// configurations. Each level has its own try block, so an error deeper down costs that branch only
// and the level above goes on.
void CTestCaseCheckTree::AddChildren(QTreeWidgetItem* item, const QString& type, const QString& key)
{
    try {
        auto each = [&](const char* childType, const std::function<void(const vex::IVexAssetPtr&)>& add) {
            const vex::IVexAssetCollectionPtr children = m_pProject->ChildrenOf(key, QLatin1String(childType));
            const long count = children->Count();
            for (long i = 1; i <= count; ++i)
                add(children->Item(i));
        };
        const QString folderType = QLatin1String(vex::type::CaseFolder);
        const QString caseType = QLatin1String(vex::type::Case);
        const QString configuredType = QLatin1String(vex::type::ConfiguredCase);
        if (type == QLatin1String(vex::type::TestPlan) || type == folderType) {
            each(vex::type::CaseFolder, [&](const vex::IVexAssetPtr& folder) {
                QTreeWidgetItem* child = InsertItem(item, folder->Name(), StateFolder, folder->Key(), folderType);
                AddChildren(child, folderType, folder->Key());
            });
        }
        if (type == folderType) {
            each(vex::type::Case, [&](const vex::IVexAssetPtr& tc) {
                // Asked before the insert, so that a failing lookup does not leave a ticked test
                // case behind.
                const bool belongs = m_strIterationUID.isEmpty() || InIteration(caseType, tc->Key());
                QTreeWidgetItem* child = InsertItem(item, tc->Name(), CaseTicked, tc->Key(), caseType);
                AddChildren(child, caseType, tc->Key());
                if (belongs)
                    return;
                // A test case outside the iteration stays only if some configuration below it is
                // inside. With three configurations of which one belongs, only that one was
                // inserted; it becomes ticked by itself and the test case partly ticked.
                if (child->childCount() > 0) {
                    for (int c = 0; c < child->childCount(); ++c)
                        SetState(child->child(c), ConfigTicked);
                    SetState(child, CasePartly);
                } else {
                    // Deleting an item also takes it out of its parent.
                    delete child;
                }
            });
        }
        if (type == caseType) {
            each(vex::type::ConfiguredCase, [&](const vex::IVexAssetPtr& cc) {
                // The filter holds for configurations of a test case inside the iteration too, so
                // a ticked test case may list fewer configurations than it has.
                if (!m_strIterationUID.isEmpty() && !InIteration(configuredType, cc->Key()))
                    return;
                InsertItem(item, cc->Name(), ConfigThroughCase, cc->Key(), configuredType);
            });
        }
        // Sorting waits until both kinds of children are in, so folders and test cases are ordered
        // together by name.
        if (item)
            item->sortChildren(0, Qt::AscendingOrder);
    } catch (const _com_error&) {
        // This item's fill ends: its children so far stay, unsorted.
    }
}

// For a null item or one without a key, uid and type keep the values the caller gave them.
void CTestCaseCheckTree::GetItemAsset(QTreeWidgetItem* item, QString& uid, QString& type) const
{
    if (!item || !item->data(0, kKeyRole).isValid())
        return;
    uid = item->data(0, kKeyRole).toString();
    type = item->data(0, kTypeRole).toString();
}

// Goes to the first child, else to the next sibling, else to the next sibling of the nearest
// ancestor that has one. With roots A (children a1, a2) and B the order is A, a1, a2, B, then
// null. The item must be in a tree.
QTreeWidgetItem* CTestCaseCheckTree::PreOrderNext(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    if (item->childCount() > 0)
        return item->child(0);
    for (const QTreeWidgetItem* at = item; at; at = at->parent()) {
        const QTreeWidgetItem* parent = at->parent();
        const int index = parent ? parent->indexOfChild(const_cast<QTreeWidgetItem*>(at))
                                 : at->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(at));
        const int siblings = parent ? parent->childCount() : at->treeWidget()->topLevelItemCount();
        if (index + 1 < siblings)
            return parent ? parent->child(index + 1) : at->treeWidget()->topLevelItem(index + 1);
    }
    return nullptr;
}

// A test case ticked as a whole counts once, whatever its number of configurations; a partly
// ticked one with two ticked configurations counts as two.
int CTestCaseCheckTree::GetCheckedCount() const
{
    int count = 0;
    for (QTreeWidgetItem* item = FirstRoot(); item; item = PreOrderNext(item)) {
        const int s = GetState(item);
        if (s == CaseTicked || s == ConfigTicked)
            ++count;
    }
    return count;
}

QTreeWidgetItem* CTestCaseCheckTree::GetFirstChecked() const
{
    QTreeWidgetItem* item = FirstRoot();
    // GetNextChecked starts after the item it is given, so the first root has to be tested here.
    if (item && GetState(item) != CaseTicked && GetState(item) != ConfigTicked)
        item = GetNextChecked(item);
    return item;
}

// Passes over partly ticked test cases and greyed configurations: the first are represented by
// their ticked children, the second by their ticked parent.
QTreeWidgetItem* CTestCaseCheckTree::GetNextChecked(QTreeWidgetItem* item) const
{
    for (item = PreOrderNext(item); item; item = PreOrderNext(item)) {
        const int s = GetState(item);
        if (s == CaseTicked || s == ConfigTicked)
            return item;
    }
    return nullptr;
}

// Moves the item to its next state, then repairs its relatives. Plans and folders have no box and
// are left alone.
void CTestCaseCheckTree::ToggleCheck(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const int s = GetState(item);
    int next = s;
    switch (s) {
    case CaseClear:
    // A partly ticked test case becomes fully ticked first; it takes a second toggle to clear it.
    case CasePartly:
        next = CaseTicked;
        break;
    case CaseTicked:
        next = CaseClear;
        break;
    case ConfigClear:
    // Toggling a greyed configuration narrows the choice to it. With A, B and C ticked through
    // their test case, toggling B leaves B ticked, A and C clear and the test case partly ticked.
    case ConfigThroughCase:
        next = ConfigTicked;
        break;
    case ConfigTicked:
        next = ConfigClear;
        break;
    default:
        return;
    }
    SetState(item, next);
    QTreeWidgetItem* parent = item->parent();
    switch (next) {
    case CaseTicked:
    case CaseClear:
        for (int c = 0; c < item->childCount(); ++c)
            SetState(item->child(c), next == CaseTicked ? ConfigThroughCase : ConfigClear);
        break;
    case ConfigTicked:
        // A configured test case can be a root, with no parent to update.
        if (parent) {
            // The parent stays partly ticked even when all its configurations are ticked one by
            // one.
            SetState(parent, CasePartly);
            for (int c = 0; c < parent->childCount(); ++c)
                if (GetState(parent->child(c)) == ConfigThroughCase)
                    SetState(parent->child(c), ConfigClear);
        }
        break;
    case ConfigClear:
        if (parent) {
            // The item itself is already clear at this point, so a ticked sibling is what keeps
            // the test case partly ticked. Clearing the last one clears the test case.
            for (int c = 0; c < parent->childCount(); ++c)
                if (GetState(parent->child(c)) == ConfigTicked)
                    return;
            SetState(parent, CaseClear);
        }
        break;
    }
}

// Covers the box and the picture, so a click on either toggles. With a style margin of 2, the
// width is 32 + 2 * 3 = 38. An item that is not visible gives an empty area.
QRect CTestCaseCheckTree::StateImageRect(const QTreeWidgetItem* item) const
{
    const QRect rect = visualItemRect(item);
    if (!rect.isValid())
        return {};
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return QRect(rect.left(), rect.top(), iconSize().width() + 2 * margin, rect.height());
}

bool CTestCaseCheckTree::OnStateImage(const QPoint& pos, QTreeWidgetItem** item) const
{
    QTreeWidgetItem* at = itemAt(pos);
    if (!at || !StateImageRect(at).contains(pos))
        return false;
    *item = at;
    return true;
}

void CTestCaseCheckTree::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = nullptr;
    if (event->button() == Qt::LeftButton && OnStateImage(event->position().toPoint(), &item)) {
        // The base class does not see this press, so ticking a box leaves the selection where it
        // was. A press on a plan or folder image is swallowed as well, without effect.
        ToggleCheck(item);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

// Qt reports the second of two quick presses as a double click instead of a press, so without this
// override it would not toggle.
void CTestCaseCheckTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second click on the box is a second toggle, not an expand.
    QTreeWidgetItem* item = nullptr;
    if (event->button() == Qt::LeftButton && OnStateImage(event->position().toPoint(), &item)) {
        ToggleCheck(item);
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CTestCaseCheckTree::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        // currentItem may be null, which ToggleCheck accepts.
        ToggleCheck(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

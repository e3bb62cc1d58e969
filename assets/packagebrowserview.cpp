/*
 * Shows the contents of a test asset parcel as a tree and imports all of it, or the chosen entry,
 * into the open project. OnInitialUpdate reads the current user and lets FillTree hang the entries
 * under headings by type; m_entries ties tree items to parcel entries, and the import handlers
 * start from that link. Bold marks entries for which no counterpart was found in the project. Both
 * imports check the user's rights before the import dialog opens, and afterwards look the
 * counterparts up again and have the main window refresh its workspace.
 */
#include "assets/packagebrowserview.h"

#include "app/controls/insufficientprivilegesdialog.h"
#include "app/zandorapp.h"
#include "assets/packagebrowserdoc.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/veximportpackagedialog.h"
#include "platform/win/cmdui.h"
#include "platform/win/framewnd.h"
#include "platform/win/menu.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapi.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace {

constexpr UINT ID_VIEW_REFRESH_WORKSPACE = 35441;
constexpr UINT ID_HELP_CONTEXT_MODE = 57669;
// Item data role that keeps the image number, which cannot be read back from the QIcon; InsertItem
// writes it and ImageOf reads it.
constexpr int kImageRole = Qt::UserRole + 1;

// One root heading: the string shown, the asset type gathered under it and the image of its
// entries. The heading itself is drawn with ImgHeading. The row number is also the index into
// m_headings, so both arrays must keep the same order.
struct HeadingDef {
    UINT stringId;
    const char* type;
    int image;
};
// In insertion order.
constexpr HeadingDef kHeadings[CPackageBrowserView::kHeadingCount] = {
    {50120, "TestPlan", CPackageBrowserView::ImgTestPlan},
    {50121, "CaseF", CPackageBrowserView::ImgCaseFolder},
    {50123, "Case", CPackageBrowserView::ImgCase},
    {50128, "Iteration", CPackageBrowserView::ImgIteration},
    {50125, "Configuration", CPackageBrowserView::ImgConfiguration},
    {50126, "ConfigurationAttribute", CPackageBrowserView::ImgConfigurationAttribute},
    {50129, "Build", CPackageBrowserView::ImgBuild},
    {50127, "LogEventPropertyType", CPackageBrowserView::ImgPropertyType},
    {50130, "LogFilter", CPackageBrowserView::ImgLogFilter},
    {50131, "TestInputType", CPackageBrowserView::ImgInputType},
    {50132, "TestScriptType", CPackageBrowserView::ImgScriptType},
    {50133, "TestInputSource", CPackageBrowserView::ImgInputSource},
    {50134, "TestScriptSource", CPackageBrowserView::ImgScriptSource},
    {50135, "ComputerList", CPackageBrowserView::ImgComputerList},
    {50136, "Computer", CPackageBrowserView::ImgComputer},
    {50138, "Script", CPackageBrowserView::ImgScriptFirst},
};
// The position here is added to ImgScriptFirst, so the order must match the script glyphs in
// ImageIcon. A new type belongs at the end, together with a glyph before the "?" one and an
// adjusted ImgOther.
const char* const kScriptTypes[] = {"GUI", "VU", "Manual", "C++", "Java", "VB", "VB.NET", "C", "Pashet"};

// Answers -1 for a type without a heading; FillTree then puts the entry at the root with the
// ImgOther image.
int HeadingRowOf(const QString& type)
{
    for (int i = 0; i < CPackageBrowserView::kHeadingCount; ++i)
        if (type.compare(QLatin1String(kHeadings[i].type), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Case is ignored: "java" matches "Java" at position 4 and gives ImgScriptFirst + 4. An unlisted
// script type gets ImgOther.
int ScriptImage(const QString& scriptType)
{
    for (int i = 0; i < int(std::size(kScriptTypes)); ++i)
        if (scriptType.compare(QLatin1String(kScriptTypes[i]), Qt::CaseInsensitive) == 0)
            return CPackageBrowserView::ImgScriptFirst + i;
    return CPackageBrowserView::ImgOther;
}

// Import of these types changes the project's customising: level 4.
bool IsCustomizeType(const QString& type)
{
    return type == QLatin1String(vex::type::TestInputType) || type == QLatin1String(vex::type::TestScriptType) ||
           type == QLatin1String(vex::type::TestInputSource) || type == QLatin1String(vex::type::TestScriptSource);
}

} // namespace

// The buttons are connected to the handlers directly and do not pass through this map; it serves
// commands that are routed to the view.
BEGIN_MESSAGE_MAP(CPackageBrowserView, CView)
    ON_COMMAND(CPackageBrowserView::ID_IMPORT_SELECTED, OnImportSelected)
    ON_UPDATE_COMMAND_UI(CPackageBrowserView::ID_IMPORT_SELECTED, OnUpdateImportSelected)
    ON_COMMAND(ID_HELP, OnHelpButton)
    ON_COMMAND(ID_HELP_CONTEXT_MODE, OnContextHelp)
END_MESSAGE_MAP()

CPackageBrowserView::CPackageBrowserView() = default;
CPackageBrowserView::~CPackageBrowserView() = default;

// Null when the view has no document or one of another class, so callers check it before asking
// for the parcel.
CPackageBrowserDoc* CPackageBrowserView::GetPackageDoc() const
{
    return dynamic_cast<CPackageBrowserDoc*>(GetDocument());
}

// Null without an application object or while no project is set. It is asked for afresh on each
// use rather than kept in the view.
vex::IVexProjectPtr CPackageBrowserView::Project() const
{
    CZandorApp* app = AfxGetZandorApp();
    return app ? app->m_spServer : nullptr;
}

// The list is built on the first call and shared by all views. The position in it is the image
// number: the two folder icons are 0 and 1, and the glyphs follow from 2 in the order of the
// table, so a glyph put in the middle shifts the numbers after it.
QIcon CPackageBrowserView::ImageIcon(int nImage)
{
    // The tree's image list: 16 by 16 glyphs, one colour and letter a kind.
    static QList<QIcon> images;
    if (images.isEmpty()) {
        QStyle* style = QApplication::style();
        images << style->standardIcon(QStyle::SP_DirClosedIcon) << style->standardIcon(QStyle::SP_DirOpenIcon);
        struct Glyph {
            const char* text;
            QColor colour;
        };
        const Glyph glyphs[] = {
            {"P", QColor(0x20, 0x60, 0xc0)}, {"C", QColor(0x30, 0x90, 0x30)}, {"CC", QColor(0x60, 0xa0, 0x60)},
            {"I", QColor(0xc0, 0x70, 0x10)}, {"L", QColor(0x70, 0x50, 0x90)}, {"M", QColor(0x50, 0x50, 0x50)},
            {"F", QColor(0xc0, 0xa0, 0x20)}, {"Cf", QColor(0x10, 0x80, 0x80)}, {"A", QColor(0x10, 0x60, 0x60)},
            {"B", QColor(0x90, 0x30, 0x30)}, {"E", QColor(0x60, 0x60, 0x20)}, {"Fi", QColor(0x40, 0x40, 0x90)},
            {"IT", QColor(0x80, 0x40, 0x10)}, {"IS", QColor(0xa0, 0x50, 0x20)}, {"ST", QColor(0x30, 0x30, 0x70)},
            {"SS", QColor(0x40, 0x40, 0xa0)}, {"G", QColor(0x20, 0x70, 0xb0)}, {"V", QColor(0xb0, 0x30, 0x70)},
            {"Mn", QColor(0x60, 0x80, 0x20)}, {"++", QColor(0x30, 0x50, 0x80)}, {"J", QColor(0xb0, 0x60, 0x10)},
            {"VB", QColor(0x50, 0x30, 0x90)}, {".N", QColor(0x60, 0x20, 0x90)}, {"C", QColor(0x30, 0x60, 0x90)},
            {"Pa", QColor(0x80, 0x60, 0x40)}, {"?", QColor(0x80, 0x80, 0x80)},
        };
        for (const Glyph& g : glyphs) {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(g.colour);
            p.setPen(g.colour.darker(140));
            p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
            QFont f = QApplication::font();
            // Two letters need the smaller size to fit into 16 pixels: "CC" is drawn at 8 pixels,
            // "C" at 11.
            f.setPixelSize(strlen(g.text) > 1 ? 8 : 11);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(g.text));
            // The painter has to let go of the pixmap before the icon takes its copy.
            p.end();
            images << QIcon(pixmap);
        }
    }
    // A number outside the list falls back to the ImgOther icon.
    return images.value(nImage, images.value(ImgOther));
}

// The row is not checked: it must be from 0 to kHeadingCount - 1.
QString CPackageBrowserView::HeadingText(int nRow) { return AfxLoadString(kHeadings[nRow].stringId); }

int CPackageBrowserView::ImageOf(const QTreeWidgetItem* item) { return item ? item->data(0, kImageRole).toInt() : -1; }

QPushButton* CPackageBrowserView::GetButton(UINT nID) const
{
    switch (nID) {
    case IDC_CLOSE: return m_pClose;
    case IDC_HELP: return m_pHelp;
    case IDC_IMPORT_ALL: return m_pImportAll;
    case IDC_IMPORT_SELECTED: return m_pImportSelected;
    default: return nullptr;
    }
}

// Builds the tree and the four buttons without placing them; Layout does that once the size is
// known. The connections use the form as their context object, so they end when the form is
// destroyed.
QWidget* CPackageBrowserView::CreateViewWidget(QWidget* pParent)
{
    auto* form = new QWidget(pParent);
    m_pTree = new QTreeWidget(form);
    m_pTree->setHeaderHidden(true);
    m_pTree->setColumnCount(1);
    m_pTree->setIconSize(QSize(16, 16));
    m_pTree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pTree->setProperty("cwCtrlId", int(IDC_TREE));
    auto button = [form](const QString& text, UINT id) {
        auto* b = new QPushButton(text, form);
        b->setProperty("cwCtrlId", int(id));
        b->setAutoDefault(false);
        return b;
    };
    m_pImportAll = button(QObject::tr("&Import All..."), IDC_IMPORT_ALL);
    m_pImportSelected = button(QObject::tr("I&mport Selected..."), IDC_IMPORT_SELECTED);
    m_pClose = button(QObject::tr("&Close"), IDC_CLOSE);
    m_pHelp = button(QObject::tr("Help"), IDC_HELP);
    QObject::connect(m_pImportAll, &QPushButton::clicked, form, [this] { OnImportAll(); });
    QObject::connect(m_pImportSelected, &QPushButton::clicked, form, [this] { OnImportSelected(); });
    QObject::connect(m_pClose, &QPushButton::clicked, form, [this] { OnCloseBrowser(); });
    QObject::connect(m_pHelp, &QPushButton::clicked, form, [this] { OnHelpButton(); });
    QObject::connect(m_pTree, &QTreeWidget::itemClicked, form, [this] { OnTreeClick(); });
    QObject::connect(m_pTree, &QTreeWidget::customContextMenuRequested, form, [this](const QPoint& at) {
        // The import acts on the current item, so a right click first makes the item under the
        // pointer current. A click on empty space keeps the former one.
        if (QTreeWidgetItem* item = m_pTree->itemAt(at))
            m_pTree->setCurrentItem(item);
        OnTreeClick();
        CMenu menu;
        if (!menu.LoadMenu(IDM_CONTEXT) || !menu.GetSubMenu(0))
            return;
        CMenu* popup = menu.GetSubMenu(0);
        // This popup is run directly through QMenu, so the command's state is fetched by hand from
        // the same update handler before the menu is shown.
        CCmdUI state;
        state.m_nID = ID_IMPORT_SELECTED;
        OnUpdateImportSelected(&state);
        popup->EnableMenuItem(ID_IMPORT_SELECTED, MF_BYCOMMAND | (state.m_bEnabled ? MF_ENABLED : MF_GRAYED));
        // The result is null when the menu is dismissed without a choice.
        if (QAction* chosen = popup->GetQMenu()->exec(m_pTree->viewport()->mapToGlobal(at));
            chosen && CMenu::CommandIdOf(chosen) == ID_IMPORT_SELECTED)
            OnImportSelected();
    });
    return form;
}

// Places the controls by fixed distances from the right and bottom edges. At 400 by 300 the tree
// ends at y 272, the buttons run from y 276 to 298, and they start at x 6, 105, 204 and 303, each
// 95 wide with a gap of 4.
void CPackageBrowserView::Layout(int cx, int cy)
{
    if (!m_pTree)
        return;
    m_pTree->setGeometry(2, 0, cx - 4, cy - 28);
    const int y = cy - 24;
    m_pImportAll->setGeometry(cx - 394, y, 95, 22);
    m_pImportSelected->setGeometry(cx - 295, y, 95, 22);
    m_pClose->setGeometry(cx - 196, y, 95, 22);
    m_pHelp->setGeometry(cx - 97, y, 95, 22);
}

// Sizes that arrive before OnInitialUpdate has set m_bCreated are ignored, since that method lays
// the form out itself. A minimised window is ignored too, so the controls keep their last places.
void CPackageBrowserView::OnSize(UINT nType, int cx, int cy)
{
    constexpr UINT kRestored = 0, kMaximized = 2;
    if (m_bCreated && (nType == kRestored || nType == kMaximized))
        Layout(cx, cy);
}

// The order matters: the base class goes first, the first layout precedes m_bCreated, which opens
// the way for OnSize, and the user is read before the tree is shown for use. Import Selected
// starts disabled because no entry has been chosen yet.
void CPackageBrowserView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    if (QWidget* w = GetWidget())
        Layout(w->width(), w->height());
    m_bCreated = 1;
    m_pImportSelected->setEnabled(false);
    try {
        if (const auto project = Project())
            m_spUser = project->CurrentUser();
    } catch (const _com_error&) {
        // Without a user HasRight answers false for every type, so the parcel can still be looked
        // through but not imported.
        m_spUser.reset();
    }
    FillTree();
    m_pTree->setFocus();
}

// With sorted set, the item goes before the first sibling whose name is greater in the locale's
// order: "Beta" between "Alpha" and "Gamma" gets index 1. Equal names keep the order of insertion.
// The caller must enter the new item in m_entries afterwards, because siblings without an entry
// are passed over in the comparison.
QTreeWidgetItem* CPackageBrowserView::InsertItem(QTreeWidgetItem* parent, const QString& text, int image,
                                                 int selectedImage, bool bold, bool sorted)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    QIcon icon;
    icon.addPixmap(ImageIcon(image).pixmap(16, 16), QIcon::Normal, QIcon::Off);
    icon.addPixmap(ImageIcon(selectedImage).pixmap(16, 16), QIcon::Selected, QIcon::Off);
    item->setIcon(0, icon);
    item->setData(0, kImageRole, image);
    QFont f = m_pTree->font();
    f.setBold(bold);
    item->setFont(0, f);
    const int count = parent ? parent->childCount() : m_pTree->topLevelItemCount();
    int at = count;
    if (sorted)
        for (int i = 0; i < count; ++i) {
            const QTreeWidgetItem* sibling = parent ? parent->child(i) : m_pTree->topLevelItem(i);
            if (!EntryOf(const_cast<QTreeWidgetItem*>(sibling)))
                continue;   // headings at the root keep their places
            if (QString::localeAwareCompare(text, sibling->text(0)) < 0) {
                at = i;
                break;
            }
        }
    if (parent)
        parent->insertChild(at, item);
    else
        m_pTree->insertTopLevelItem(at, item);
    return item;
}

// Rebuilds the whole tree. All headings are made first, so that m_headings can be indexed by row
// while entries arrive in parcel order, and those left empty are removed at the end. Without a
// parcel or a project that is all of them, and the tree stays empty.
void CPackageBrowserView::FillTree()
{
    m_pTree->clear();
    m_entries.clear();
    for (int i = 0; i < kHeadingCount; ++i)
        m_headings[i] = InsertItem(nullptr, HeadingText(i), ImgHeading, ImgHeadingSelected, false, false);
    CPackageBrowserDoc* doc = GetPackageDoc();
    const CVexParcelPtr parcel = doc ? doc->GetParcel() : nullptr;
    const auto project = Project();
    if (parcel && project) {
        // Parcel entries are counted from 1, and so are the children in InsertChildren.
        for (long i = 1; i <= parcel->Count(); ++i) {
            try {
                const CVexParcelEntryPtr entry = parcel->Item(i);
                const QString type = entry->AssetType();
                const int row = HeadingRowOf(type);
                int image = row >= 0 ? kHeadings[row].image : ImgOther;
                // Scripts share one heading but get an image by script type, which replaces the
                // image from the heading table.
                if (row >= 0 && type.compare(QLatin1String(vex::type::Script), Qt::CaseInsensitive) == 0)
                    image = ScriptImage(entry->ScriptType());
                QTreeWidgetItem* parent = row >= 0 ? m_headings[row] : nullptr;
                // Entries at this level have no parent in the tree, so the key passed is empty;
                // InsertChildren passes the key of the parent's counterpart.
                const bool found = entry->LookUpCounterpart(project, {});
                QTreeWidgetItem* item = InsertItem(parent, entry->Name(), image, image, !found, true);
                m_entries.insert(item, entry);
                if (parent)
                    parent->setExpanded(true);
                static const QStringList withChildren{"Build", "TestPlan", "CaseF", "Case"};
                if (withChildren.contains(type) && entry->HasChildren())
                    InsertChildren(item, entry, found);
            } catch (const _com_error&) {
                // An entry the project cannot be asked about is left out.
            }
        }
    }
    m_pTree->viewport()->update();
    for (int i = 0; i < kHeadingCount; ++i)
        if (m_headings[i] && m_headings[i]->childCount() == 0) {
            // Deleting the item also takes it out of the tree. The pointer is cleared so that
            // m_headings holds no deleted item.
            delete m_headings[i];
            m_headings[i] = nullptr;
        }
}

// Adds the entries below item, recursing for everything but builds. A child is looked up within
// its parent's counterpart; if the parent has none, the lookup is skipped and the whole branch is
// shown bold.
void CPackageBrowserView::InsertChildren(QTreeWidgetItem* item, const CVexParcelEntryPtr& entry, bool parentFound)
{
    const auto project = Project();
    const QString parentKey = parentFound ? entry->CounterpartKey() : QString();
    // The lookup and the name are both fetched before the item is made, so an error there leaves
    // no half-finished item. The null item then tells the caller to skip the branch below it.
    auto insertChild = [&](const CVexParcelEntryPtr& child, int image) {
        try {
            const bool found = parentFound && child->LookUpCounterpart(project, parentKey);
            QTreeWidgetItem* childItem = InsertItem(item, child->Name(), image, image, !found, true);
            m_entries.insert(childItem, child);
            return std::make_pair(childItem, found);
        } catch (const _com_error&) {
            return std::make_pair(static_cast<QTreeWidgetItem*>(nullptr), false);
        }
    };
    // A build's children are listed one level deep only, log folders with the folder image and
    // others with ImgOther.
    if (entry->AssetType() == QLatin1String(vex::type::Build)) {
        for (long i = 1; i <= entry->ChildCount(); ++i) {
            const auto child = entry->ChildItem(i);
            insertChild(child, child->AssetType() == QLatin1String(vex::type::LogFolder) ? int(ImgHeading) : int(ImgOther));
        }
        return;
    }
    // Each pass picks out one type and gives it its image; children of other types are left out.
    // InsertItem sorts by name across the passes, so their order shows only between equal names,
    // where a folder comes before a case.
    const std::pair<const char*, int> passes[] = {
        {"CaseF", ImgCaseFolder}, {"Case", ImgCase}, {"CCase", ImgConfiguredCase}};
    for (const auto& [type, image] : passes)
        for (long i = 1; i <= entry->ChildCount(); ++i) {
            const auto child = entry->ChildItem(i);
            if (child->AssetType() != QLatin1String(type))
                continue;
            const auto [childItem, found] = insertChild(child, image);
            if (childItem && child->HasChildren())
                InsertChildren(childItem, child, found);
        }
}

// Marks an item and everything below it again after an import. Headings have no entry and keep
// their font, but the recursion still goes through their children. A failed lookup counts as not
// found and gives bold.
void CPackageBrowserView::RecomputeBold(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (const CVexParcelEntryPtr entry = EntryOf(item)) {
        bool found = false;
        try {
            found = entry->LookUpCounterpart(Project(), {});
        } catch (const _com_error&) {
        }
        QFont f = item->font(0);
        f.setBold(!found);
        item->setFont(0, f);
    }
    for (int i = 0; i < item->childCount(); ++i)
        RecomputeBold(item->child(i));
}

// Any doubt counts as a refusal: no known user, or an error while asking, answers false.
bool CPackageBrowserView::HasRight(const QString& type, int level) const
{
    if (!m_spUser)
        return false;
    try {
        return m_spUser->HasRight(type, level) != 0;
    } catch (const _com_error&) {
        return false;
    }
}

// Returns the display names of the types the user may not import; an empty list means the import
// may go on. Types that share a display name are listed once.
QStringList CPackageBrowserView::RefusedTypes(const QStringList& types) const
{
    // Every type the import writes is asked for, by its own right: also
    // the entries below the listed ones and the scripts.
    QStringList refused;
    for (const QString& type : types) {
        const int level = IsCustomizeType(type) ? vex::right::Customize : vex::right::Change;
        if (!HasRight(type, level)) {
            const QString name = vex::AssetTypeDisplayName(type);
            if (!refused.contains(name))
                refused << name;
        }
    }
    return refused;
}

void CPackageBrowserView::ShowRefused(const QStringList& names)
{
    CInsufficientPrivilegesDialog dialog(this);
    for (const QString& name : names)
        dialog.AddRefusedItem(name);
    dialog.DoModal();
}

// Sent, not posted, so the main window has handled the command by the time this returns.
void CPackageBrowserView::RefreshWorkspace()
{
    if (CWnd* main = AfxGetMainWnd())
        ::SendMessage(main->GetSafeHwnd(), WM_COMMAND, ID_VIEW_REFRESH_WORKSPACE, 0);
}

// The rights are checked for all types in the parcel at once, and a single refused type stops the
// whole import before the dialog opens. Any result but 1 leaves the bold marks and the workspace
// as they are.
void CPackageBrowserView::OnImportAll()
{
    CPackageBrowserDoc* doc = GetPackageDoc();
    const auto project = Project();
    if (!doc || !doc->GetParcel() || !project)
        return;
    try {
        const QStringList refused = RefusedTypes(doc->GetParcel()->Types());
        if (!refused.isEmpty()) {
            ShowRefused(refused);
            return;
        }
        CVexImportPackageDialog importer;
        importer.SetParent(GetWidget());
        importer.SetCaption(AfxLoadString(IDS_IMPORT_TITLE));
        if (importer.ImportAll(project, doc->GetParcel()) != 1)
            return;
        for (int i = 0; i < m_pTree->topLevelItemCount(); ++i)
            RecomputeBold(m_pTree->topLevelItem(i));
        RefreshWorkspace();
    } catch (const _com_error&) {
        // The import dialog has shown what went wrong.
    }
}

// Checks everything again instead of relying on the button's state, since the command also comes
// from the context menu and the message map. TypesBelow can name more types than the entry's own,
// so an enabled button may still lead to a refusal here.
void CPackageBrowserView::OnImportSelected()
{
    CPackageBrowserDoc* doc = GetPackageDoc();
    const auto project = Project();
    QTreeWidgetItem* item = m_pTree ? m_pTree->currentItem() : nullptr;
    const CVexParcelEntryPtr entry = EntryOf(item);
    if (!doc || !doc->GetParcel() || !project || !entry)
        return;
    try {
        const QStringList refused = RefusedTypes(entry->TypesBelow());
        if (!refused.isEmpty()) {
            ShowRefused(refused);
            return;
        }
        CVexImportPackageDialog importer;
        importer.SetParent(GetWidget());
        importer.SetCaption(AfxLoadString(IDS_IMPORT_TITLE));
        if (importer.ImportSelected(project, doc->GetParcel(), entry) != 1)
            return;
        // Only the chosen branch is marked again; the rest of the tree keeps its marks.
        RecomputeBold(item);
        RefreshWorkspace();
    } catch (const _com_error&) {
    }
}

// Sets the state of the Import Selected button for the current item. A heading has no entry and
// disables it; configured cases and log folders disable it whatever the user's rights. This looks
// at the entry's own type only, and OnImportSelected does the full check.
void CPackageBrowserView::OnTreeClick()
{
    const CVexParcelEntryPtr entry = EntryOf(m_pTree->currentItem());
    bool enable = false;
    if (entry) {
        const QString type = entry->AssetType();
        enable = HasRight(type, vex::right::Change) &&
                 type.compare(QLatin1String(vex::type::ConfiguredCase), Qt::CaseInsensitive) != 0 &&
                 type.compare(QLatin1String(vex::type::LogFolder), Qt::CaseInsensitive) != 0;
    }
    m_pImportSelected->setEnabled(enable);
}

// Serves the command routing and also the context menu, which calls it with a CCmdUI of its own.
// The tree may not have been created yet, hence the null check.
void CPackageBrowserView::OnUpdateImportSelected(CCmdUI* pCmdUI)
{
    const CVexParcelEntryPtr entry = m_pTree ? EntryOf(m_pTree->currentItem()) : nullptr;
    pCmdUI->Enable(entry && HasRight(entry->AssetType(), vex::right::Change));
}

void CPackageBrowserView::OnCloseBrowser()
{
    // Posted, not sent: this runs inside the click of a button that the closing destroys. The
    // frame handles the message only after the handler has returned, so the refresh below still
    // runs on a living view.
    if (CFrameWnd* frame = GetParentFrame())
        ::PostMessage(frame->GetSafeHwnd(), WM_CLOSE, 0, 0);
    RefreshWorkspace();
}

// A target left by OnContextHelp gets the help request once and is then forgotten, with
// m_bHelpSent recording it. Without a target the main window is asked, but only while it is the
// active window.
void CPackageBrowserView::OnHelpButton()
{
    CWnd* main = AfxGetMainWnd();
    if (m_pHelpTarget) {
        ::SendMessage(m_pHelpTarget->GetSafeHwnd(), WM_COMMANDHELP, 0, 0);
        m_pHelpTarget = nullptr;
        m_bHelpSent = 1;
        return;
    }
    m_bHelpSent = 0;
    if (main && CWnd::FromWidget(CWnd::GetActiveWindowWidget()) == main)
        ::SendMessage(main->GetSafeHwnd(), WM_COMMANDHELP, 0, 0);
}

// Passes the command on to the main window, then sets the target for the next OnHelpButton. With
// m_bHelpSent at 0 the main window becomes the target; Help then uses it up and sets the flag to
// 1, and the next call here leaves no target.
void CPackageBrowserView::OnContextHelp()
{
    CWnd* main = AfxGetMainWnd();
    if (main)
        ::SendMessage(main->GetSafeHwnd(), WM_COMMAND, ID_HELP_CONTEXT_MODE, 0);
    if (m_bHelpSent)
        m_pHelpTarget = nullptr;
    else
        m_pHelpTarget = main;
}

// m_entries is keyed by tree items, so it is emptied before the tree deletes them; no key is left
// pointing to a deleted item. The user is released before the base class destroys the window.
BOOL CPackageBrowserView::DestroyWindow()
{
    // The entries go with their items, depth first.
    m_entries.clear();
    if (m_pTree)
        m_pTree->clear();
    m_spUser.reset();
    return CView::DestroyWindow();
}

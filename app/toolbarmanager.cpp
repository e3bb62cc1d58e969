/*
 * Creates the frame's toolbars, fills them with command buttons, and saves and restores the user's
 * changes in the profile. Default bars come from DefineDefaultToolBar and user bars from
 * CreateUserToolBar; both kinds live in m_bars, and both get their buttons through SetButtons,
 * which calls Decorate for texts and icons. m_rows separately tracks the order of default bars in
 * each dock area. LoadState expects the default bars to be defined already, because it recreates
 * only the user bars before it applies stored buttons and layout.
 */
#include "app/toolbarmanager.h"

#include "platform/win/dockcontrolbar.h"
#include "platform/win/framewnd.h"
#include "platform/win/menu.h"
#include "platform/win/stringtable.h"
#include "platform/win/toolbar.h"
#include "platform/win/winapp.h"
#include "resources/resourcestore.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <map>

// One toolbar with its id and the button list last recorded for it. GetButtons and SaveState read
// that list, not the widget. Entries sit on the heap, so a Bar pointer survives growth of m_bars.
struct CToolBarManager::Bar {
    UINT id = 0;
    bool isDefault = false;
    std::unique_ptr<CToolBar> bar;
    std::vector<UINT> buttons;
};

namespace {

// Tooltips of the buttons whose commands have no prompt string of their own.
const std::map<UINT, const char*>& ButtonNames()
{
    static const std::map<UINT, const char*> names{
        {35365, "Open Test Log"}, {57603, "Save"}, {32806, "Save All"}, {57607, "Print"},
        {35192, "Test Asset Workspace"}, {35319, "Find"}, {35360, "Find Next"},
        {35359, "View Verification Point"}, {35358, "Open Script"}, {35341, "Event Properties"},
        {35352, "Submit Defect"}, {35320, "Hide Summary Text"}, {35172, "Insert Computer Group"},
        {32812, "Insert User Group"}, {35177, "Insert Test Case"}, {32815, "Insert Test Script"},
        {35174, "Insert Suite"}, {32818, "Insert Delay"}, {32813, "Insert Scenario"},
        {32814, "Insert Selector"}, {32819, "Insert Synchronization Point"}, {35098, "Insert Transactor"},
        {32793, "GUI Recorder"}, {32796, "Administrator"}, {35094, "Defect Tracker"},
        {35440, "Manual Tester"}, {35553, "Modeler"}, {32782, "Suspend"}, {32783, "Resume"},
        {32784, "Stop"}, {35701, "Get Latest Version"}, {35702, "Check Out"}, {35703, "Check In"},
        {35704, "Undo Check Out"}, {35705, "Add to Source Control"}, {35706, "Show History"},
        {35707, "Show Differences"}, {35708, "Source Control Properties"}, {33000, "New Suite"},
        {32770, "New"}, {35182, "New Test Plan"}, {35185, "Open Test Plan"}, {32771, "Report Output"},
        {57602, "Close"}, {32827, "Record GUI Script"}, {32877, "Record Session"}, {32774, "Open"},
        {32808, "Properties"}, {57635, "Cut"}, {57634, "Copy"}, {57637, "Paste"}, {32807, "Delete"},
        {32809, "Run Properties"}, {59393, "Status Bar"}, {35444, "Monitor"}, {35442, "Reset"},
        {32811, "Refresh"}, {35065, "Zoom In"}, {35066, "Zoom Out"}, {35067, "Zoom Reset"},
        {32780, "Run Suite"}, {32840, "Check Suite"}, {32856, "Check Agents"},
        {33004, "Run Compare Performance"}, {33005, "Run Performance"}, {33006, "Run Response vs Time"},
        {33009, "Run Command Status"}, {33010, "Run Command Usage"}, {57650, "Cascade"},
        {57651, "Tile Horizontal"}, {32810, "Close All"}, {57667, "Contents and Index"}};
    return names;
}

// The icon of each command a toolbar can carry, by its name in the icon
// theme compiled in under :/icons/ (resources/icons).
const std::map<UINT, const char*>& IconNames()
{
    // Commands may share a picture, as 35365 and 32774 do. An id missing here gets the drawn tile
    // of ButtonIcon.
    static const std::map<UINT, const char*> names{
        {35365, "document-open"}, {32774, "document-open"}, {35185, "document-open"},
        {57603, "document-save"}, {32806, "media-floppy"}, {57607, "document-print"},
        {35192, "system-file-manager"}, {35319, "edit-find"}, {35360, "go-next"},
        {35359, "image-x-generic"}, {35358, "text-x-script"}, {35341, "document-properties"},
        {35352, "mail-message-new"}, {35320, "format-justify-left"}, {35172, "computer"},
        {32812, "system-users"}, {35177, "text-x-generic"}, {32815, "accessories-text-editor"},
        {35174, "x-office-calendar"}, {32818, "appointment-new"}, {32813, "folder"}, {32814, "go-jump"},
        {32819, "network-transmit-receive"}, {35098, "network-transmit"}, {32782, "media-playback-pause"},
        {32783, "media-playback-start"}, {32784, "media-playback-stop"}, {32793, "media-record"},
        {32796, "preferences-system"}, {35094, "emblem-important"}, {35440, "input-keyboard"},
        {35553, "applications-graphics"}, {35701, "view-refresh"}, {35702, "go-up"}, {35703, "go-down"},
        {35704, "edit-undo"}, {35705, "bookmark-new"}, {35706, "appointment"},
        {35707, "edit-find-replace"}, {35708, "document-properties"}, {33000, "document-new"},
        {32770, "document-new"}, {35182, "document-new"}, {32771, "x-office-document"},
        {57602, "process-stop"}, {32827, "media-record"}, {32877, "camera-video"},
        {32808, "document-properties"}, {57635, "edit-cut"}, {57634, "edit-copy"}, {57637, "edit-paste"},
        {32807, "edit-delete"}, {32809, "applications-system"}, {59393, "format-justify-fill"},
        {35444, "utilities-system-monitor"}, {35442, "edit-clear"}, {32811, "view-refresh"},
        {35065, "list-add"}, {35066, "list-remove"}, {35067, "go-home"}, {32780, "media-skip-forward"},
        {32840, "system-search"}, {32856, "network-server"}, {33004, "x-office-presentation"},
        {33005, "x-office-spreadsheet"}, {33006, "x-office-drawing"}, {33009, "dialog-information"},
        {33010, "utilities-terminal"}, {57650, "window-new"}, {57651, "view-fullscreen"},
        {32810, "edit-clear"}, {57667, "help-browser"}};
    return names;
}

QString ListToText(const std::vector<UINT>& ids)
{
    QStringList parts;
    for (UINT id : ids)
        parts << QString::number(id);
    return parts.join(',');
}

std::vector<UINT> TextToList(const QString& text)
{
    // Profile text can be edited by hand, so parts that are no number or exceed 16 bits are
    // dropped: "35365, x,70000,57603" gives 35365 and 57603. Order and repeats are kept.
    std::vector<UINT> ids;
    for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint id = part.trimmed().toUInt(&ok);
        if (ok && id <= 0xFFFF)
            ids.push_back(id);
    }
    return ids;
}

} // namespace

CToolBarManager::CToolBarManager(CFrameWnd* pFrame) : m_pFrame(pFrame) {}

// Defaulted here and not in the header, because destroying the unique_ptrs in m_bars needs the
// complete Bar type.
CToolBarManager::~CToolBarManager() = default;

QMainWindow* CToolBarManager::Main() const
{
    // Null without a frame, and also when the frame's widget is not a QMainWindow; callers then
    // give up before they create or store anything.
    return m_pFrame ? qobject_cast<QMainWindow*>(m_pFrame->GetWidget()) : nullptr;
}

BOOL CToolBarManager::LoadToolBarResource(UINT nIDToolBar, UINT)
{
    const CToolbarDef* def = CResourceStore::Instance().FindToolbar(nIDToolBar);
    if (!def)
        return FALSE;
    // Only collects the resource's command ids in m_known and builds no bar. Zero entries stand
    // for no command and are left out.
    for (unsigned id : def->buttons)
        if (id)
            m_known.insert(id);
    return TRUE;
}

CToolBarManager::Bar* CToolBarManager::Find(UINT nID) const
{
    for (const auto& b : m_bars)
        if (b->id == nID)
            return b.get();
    return nullptr;
}

CToolBar* CToolBarManager::GetToolBar(UINT nID) const
{
    Bar* b = Find(nID);
    return b ? b->bar.get() : nullptr;
}

bool CToolBarManager::IsDefaultToolBar(UINT nID) const
{
    Bar* b = Find(nID);
    return b && b->isDefault;
}

bool CToolBarManager::IsUserToolBar(const CWnd* pBar) const
{
    for (const auto& b : m_bars)
        if (!b->isDefault && b->bar.get() == pBar)
            return true;
    return false;
}

std::vector<CToolBar*> CToolBarManager::GetToolBars() const
{
    // Default bars come first, then user bars, each group in order of creation, whatever their
    // order in m_bars.
    std::vector<CToolBar*> out;
    for (const auto& b : m_bars)
        if (b->isDefault)
            out.push_back(b->bar.get());
    for (const auto& b : m_bars)
        if (!b->isDefault)
            out.push_back(b->bar.get());
    return out;
}

std::vector<CToolBar*> CToolBarManager::GetUserToolBars() const
{
    std::vector<CToolBar*> out;
    for (const auto& b : m_bars)
        if (!b->isDefault)
            out.push_back(b->bar.get());
    return out;
}

CToolBar* CToolBarManager::DefineDefaultToolBar(UINT nID, const QString& title, const std::vector<UINT>& buttons,
                                                DWORD dwAlignSides, UINT nDockBarID, UINT nIDNextTo, BOOL bVisible)
{
    QMainWindow* main = Main();
    // An id can be defined once: a second call with the same id answers null and leaves the first
    // bar as it is.
    if (!main || Find(nID))
        return nullptr;
    auto bar = std::make_unique<Bar>();
    bar->id = nID;
    bar->isDefault = true;
    bar->bar = std::make_unique<CToolBar>();
    if (!bar->bar->Create(m_pFrame, nID, title))
        return nullptr;
    QToolBar* tb = bar->bar->GetToolBar();
    Qt::ToolBarAreas areas;
    // Each side is tested separately, so CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM lets the bar dock at
    // both.
    if (dwAlignSides & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftToolBarArea;
    if (dwAlignSides & CBRS_ALIGN_TOP)
        areas |= Qt::TopToolBarArea;
    if (dwAlignSides & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightToolBarArea;
    if (dwAlignSides & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomToolBarArea;
    tb->setAllowedAreas(areas);
    // Picks the starting area; a dock bar id other than left, right or bottom means the top.
    const Qt::ToolBarArea area = nDockBarID == AFX_IDW_DOCKBAR_LEFT     ? Qt::LeftToolBarArea
                                 : nDockBarID == AFX_IDW_DOCKBAR_RIGHT  ? Qt::RightToolBarArea
                                 : nDockBarID == AFX_IDW_DOCKBAR_BOTTOM ? Qt::BottomToolBarArea
                                                                        : Qt::TopToolBarArea;
    // Qt appends the bar to the end of the area; put it where it belongs:
    // right after nIDNextTo, or first when it has no neighbour there.
    std::vector<QToolBar*>& row = m_rows[int(area)];
    // With a row of A, B and nIDNextTo naming A, the index becomes 1 and the new bar goes between
    // them. A neighbour that is unknown or sits in another area is not found in this row, which
    // leaves 0, the front.
    size_t index = 0;
    if (CToolBar* next = nIDNextTo ? GetToolBar(nIDNextTo) : nullptr) {
        auto it = std::find(row.begin(), row.end(), next->GetToolBar());
        if (it != row.end())
            index = size_t(it - row.begin()) + 1;
    }
    // insertToolBar places the bar before the one given, so row[index] is the bar that has to move
    // along. At the end of the row there is no such bar, and appending to the area gives the same
    // order.
    if (index < row.size())
        main->insertToolBar(row[index], tb);
    else
        main->addToolBar(area, tb);
    // The row has to mirror the order just given to Qt, since later calls compute their position
    // from it.
    row.insert(row.begin() + std::ptrdiff_t(index), tb);
    bar->buttons = buttons;
    // Taken before the move, which leaves the local pointer null. The entry must be in m_bars
    // before SetButtons, because SetButtons looks the bar up by id.
    CToolBar* result = bar->bar.get();
    m_bars.push_back(std::move(bar));
    SetButtons(nID, buttons);
    tb->setVisible(bVisible != FALSE);
    return result;
}

void CToolBarManager::EnableCoolLook(BOOL bEnable, DWORD)
{
    // Restyles the bars that exist at the time of the call: icons alone when enabled, icons with
    // text beside them otherwise.
    for (CToolBar* b : GetToolBars())
        if (QToolBar* tb = b->GetToolBar())
            tb->setToolButtonStyle(bEnable ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

CToolBar* CToolBarManager::CreateUserToolBar(const QString& title, const std::vector<UINT>& buttons)
{
    QMainWindow* main = Main();
    if (!main)
        return nullptr;
    // Takes the lowest free id: with the first and third ids of the range in use, the second is
    // chosen, so ids of deleted bars are used again. When the whole range is taken, no bar is
    // made. LoadState relies on this lowest-first choice to bring back stored ids.
    UINT id = kFirstUserBar;
    while (id <= kLastUserBar && Find(id))
        ++id;
    if (id > kLastUserBar)
        return nullptr;
    auto bar = std::make_unique<Bar>();
    bar->id = id;
    bar->bar = std::make_unique<CToolBar>();
    if (!bar->bar->Create(m_pFrame, id, title))
        return nullptr;
    // SaveState reads the title back with GetWindowText, so it has to be set on the window itself.
    bar->bar->SetWindowText(title);
    CToolBar* result = bar->bar.get();
    m_bars.push_back(std::move(bar));
    SetButtons(id, buttons);
    result->GetToolBar()->setVisible(true);
    return result;
}

BOOL CToolBarManager::DeleteUserToolBar(UINT nID)
{
    // Matches user bars only; the id of a default bar answers FALSE. That is also why m_rows needs
    // no update here, as only default bars enter it.
    auto it = std::find_if(m_bars.begin(), m_bars.end(),
                           [nID](const std::unique_ptr<Bar>& b) { return b->id == nID && !b->isDefault; });
    if (it == m_bars.end())
        return FALSE;
    // Told while the bar still exists, so the callback can compare or use the pointer; after the
    // erase below the pointer is dangling.
    if (m_barRemoved)
        m_barRemoved((*it)->bar.get());
    (*it)->bar->DestroyWindow();
    m_bars.erase(it);
    return TRUE;
}

std::vector<UINT> CToolBarManager::GetButtons(UINT nIDBar) const
{
    Bar* b = Find(nIDBar);
    return b ? b->buttons : std::vector<UINT>{};
}

BOOL CToolBarManager::SetButtons(UINT nIDBar, const std::vector<UINT>& buttons)
{
    Bar* b = Find(nIDBar);
    // The recorded list changes only once the toolbar has accepted the new buttons, so a refusal
    // keeps the previous record.
    if (!b || !b->bar->SetButtons(buttons))
        return FALSE;
    b->buttons = buttons;
    // Has to follow the toolbar's own SetButtons, because it labels the actions that are on the
    // bar at that moment.
    Decorate(b->bar.get());
    return TRUE;
}

void CToolBarManager::Decorate(CToolBar* pBar) const
{
    QToolBar* tb = pBar->GetToolBar();
    if (!tb)
        return;
    for (QAction* a : tb->actions()) {
        const UINT id = CMenu::CommandIdOf(a);
        // Actions without a command id have no text or icon to look up and stay as they are.
        if (!id)
            continue;
        const QString text = ButtonText(id);
        a->setText(text);
        a->setToolTip(text);
        a->setIcon(ButtonIcon(id));
    }
}

// Takes the second line of the command's string: "Saves the file\nSave" gives "Save". A string
// with no line break yields nothing there, so the built-in table is asked next, and an id unknown
// to both is shown as its number. The result is therefore never empty for a button.
QString CToolBarManager::ButtonText(UINT nID)
{
    // A prompt string "status text\ntooltip" wins over the built-in names.
    const QString tip = AfxLoadString(nID).section('\n', 1, 1);
    if (!tip.isEmpty())
        return tip;
    const auto& names = ButtonNames();
    auto it = names.find(nID);
    return it != names.end() ? QString::fromLatin1(it->second) : QString::number(nID);
}

QIcon CToolBarManager::ButtonIcon(UINT nID)
{
    CResourceStore::Instance();   // the icons are compiled in with the other resources
    const auto& names = IconNames();
    // Only the table decides; whether the picture files exist is not checked here.
    if (const auto it = names.find(nID); it != names.end()) {
        // Both toolbar sizes as drawn, so that neither is scaled; the files
        // are read when a button is first painted.
        QIcon icon;
        for (const char* size : {"16x16", "24x24"})
            icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), QLatin1String(it->second)));
        return icon;
    }
    // A command the theme has no picture for (a user's own button): a tile
    // with the initials of its name, coloured by id.
    const QString text = ButtonText(nID);
    // Takes the first character of at most two words and skips words that start with a sign: "Open
    // Test Plan" gives "OT". A command known only by number, such as 40001, gives "4".
    QString initials;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
        if (initials.size() < 2 && word[0].isLetterOrNumber())
            initials += word[0].toUpper();
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue follows from the id, so a command keeps its colour between runs. For 40001, 40001 *
    // 47 = 1880047, and modulo 360 that is 127. The modulo keeps the hue within the 0 to 359 that
    // fromHsv accepts, and neighbouring ids end up 47 degrees apart on the colour circle.
    p.setBrush(QColor::fromHsv(int((nID * 47) % 360), 110, 200));
    p.setPen(QColor(60, 60, 60));
    // The half-pixel inset centres the one-pixel outline on the outermost pixels; from 0 to 16
    // half of it would fall outside the pixmap and the rest would blur.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f = p.font();
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, initials);
    // The painter has to release the pixmap before the icon takes a copy of it.
    p.end();
    return QIcon(pm);
}

bool CToolBarManager::HasThemeIcon(UINT nID) { return IconNames().count(nID) != 0; }

void CToolBarManager::SaveState(const QString& key) const
{
    CWinApp* app = AfxGetApp();
    QMainWindow* main = Main();
    if (!app || !main)
        return;
    QStringList userIds;
    for (const auto& b : m_bars) {
        // Buttons are stored for default bars too, since the user can change those as well. Titles
        // are stored for user bars only, because default bars get theirs from
        // DefineDefaultToolBar.
        app->WriteProfileString(key, QString("Buttons%1").arg(b->id), ListToText(b->buttons));
        if (!b->isDefault) {
            userIds << QString::number(b->id);
            app->WriteProfileString(key, QString("Title%1").arg(b->id), b->bar->GetWindowText());
        }
    }
    app->WriteProfileString(key, "UserBars", userIds.join(','));
    // The 1 is the layout version; restoreState in LoadState must pass the same number, or Qt
    // rejects the stored state.
    app->WriteProfileBinary(key, "BarState", main->saveState(1));
}

void CToolBarManager::LoadState(const QString& key)
{
    CWinApp* app = AfxGetApp();
    QMainWindow* main = Main();
    if (!app || !main)
        return;
    // User toolbars first, so that the layout below can place them.
    for (UINT id : TextToList(app->GetProfileString(key, "UserBars"))) {
        // Skips ids outside the user range, and ids already present, so a repeated entry or a
        // second LoadState makes no double.
        if (!IsUserToolBarId(id) || Find(id))
            continue;
        // A missing title falls back to the position in the range: the first user id becomes
        // "Toolbar1".
        const QString title = app->GetProfileString(key, QString("Title%1").arg(id), QString("Toolbar%1").arg(id - kFirstUserBar + 1));
        // Recreate under its stored id: take every lower free id first.
        std::vector<UINT> placeholders;
        CToolBar* made = nullptr;
        // CreateUserToolBar cannot be told an id, so bars are made until one lands on the stored
        // id. If only the third id is stored and none is in use, the first two bars become
        // placeholders and the third is kept. The stored id is known to be free and in range, so
        // the loop cannot run past it; a failed creation ends it as well.
        while ((made = CreateUserToolBar(title)) && UINT(made->GetDlgCtrlID()) < id) {
            placeholders.push_back(UINT(made->GetDlgCtrlID()));
        }
        // Frees the lower ids again, so that later entries in the list and new user bars can take
        // them. This also runs when the wanted bar could not be made.
        for (UINT p : placeholders)
            DeleteUserToolBar(p);
    }
    // SetButtons changes entries but never adds or removes one, so it may be called while walking
    // m_bars.
    for (const auto& b : m_bars) {
        const QString entry = QString("Buttons%1").arg(b->id);
        // Tells a bar that was saved empty from one that was never saved: the first has its empty
        // list applied, the second keeps the buttons it was defined with.
        if (app->GetProfile().HasValue(key, entry))
            SetButtons(b->id, TextToList(app->GetProfileString(key, entry)));
    }
    QByteArray state;
    // Qt finds the bars in the stored layout by object name, so this comes after the user bars
    // exist. With no stored layout the bars stay where they were created.
    if (app->GetProfileBinary(key, "BarState", state) && !state.isEmpty())
        main->restoreState(state, 1);
}

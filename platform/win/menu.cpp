/*
 * Builds Qt menus from resource definitions or item by item, and turns their signals into window
 * messages. The command id travels as a dynamic property on each QAction and the owner's window
 * handle as one on the QMenu, so a bare Qt pointer is enough to find either. Choosing an item
 * looks up the owner through the parent chain and posts WM_COMMAND; a pop-up about to show sends
 * WM_INITMENUPOPUP the same way. SetOwner marks the current QMenu, so it has to follow the load,
 * create or attach.
 */
#include "platform/win/menu.h"

#include "platform/win/cmdtarget.h"
#include "platform/win/cmdui.h"
#include "platform/win/winapi.h"
#include "resources/resourcestore.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

static const char* const kIdProperty = "cwCommandId";
static const char* const kOwnerProperty = "cwOwnerHwnd";

CMenu::CMenu() = default;

CMenu::~CMenu() { DestroyMenu(); }

UINT CMenu::CommandIdOf(const QAction* pAction)
{
    if (!pAction)
        return 0;
    // Separators and pop-up actions carry no id and so read as 0.
    const QVariant v = pAction->property(kIdProperty);
    return v.isValid() ? v.toUInt() : 0;
}

HWND CMenu::OwnerOf(const QMenu* pMenu)
{
    // Sub-menus are children of the menu that holds them, so marking the top menu serves the whole
    // tree; an owner set on a nearer menu wins.
    for (const QObject* o = pMenu; o; o = o->parent()) {
        const QVariant v = o->property(kOwnerProperty);
        if (v.isValid())
            return reinterpret_cast<HWND>(v.value<quintptr>());
    }
    return nullptr;
}

void CMenu::SetOwner(HWND hOwner)
{
    if (m_pMenu)
        m_pMenu->setProperty(kOwnerProperty, QVariant::fromValue(quintptr(hOwner)));
}

QAction* CMenu::MakeItem(QMenu* menu, UINT id, const QString& text, UINT flags)
{
    auto* a = new QAction(text, menu);
    a->setProperty(kIdProperty, id);
    a->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
    // Only a checked item starts out checkable; CheckMenuItem makes others checkable on demand.
    if (flags & MF_CHECKED) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    // Posted: the handler may close the window that owns this menu, which
    // must not happen while the menu is still handling the key or click.
    QObject::connect(a, &QAction::triggered, a, [a, id] {
        // The owner is looked up when the item is chosen, not when it is made, so SetOwner may
        // come after the items are built. Without an owner the command is dropped.
        if (HWND owner = OwnerOf(qobject_cast<QMenu*>(a->parent())))
            ::PostMessage(owner, WM_COMMAND, WPARAM(id), 0);
    });
    return a;
}

void CMenu::HookPopup(QMenu* pMenu)
{
    QObject::connect(pMenu, &QMenu::aboutToShow, pMenu, [pMenu] {
        // Sent, not posted: the update handlers must have finished before the pop-up is shown.
        if (HWND owner = OwnerOf(pMenu))
            ::SendMessage(owner, WM_INITMENUPOPUP, WPARAM(pMenu), 0);
    });
}

static void Build(QMenu* into, const std::vector<CMenuItemDef>& items)
{
    for (const CMenuItemDef& item : items) {
        switch (item.kind) {
        case CMenuItemDef::Separator:
            into->addSeparator();
            break;
        case CMenuItemDef::Popup: {
            auto* sub = new QMenu(item.text, into);
            CMenu::HookPopup(sub);
            Build(sub, item.children);
            into->addMenu(sub);
            break;
        }
        case CMenuItemDef::Item: {
            UINT flags = (item.grayed ? MF_GRAYED : 0) | (item.checked ? MF_CHECKED : 0);
            into->addAction(CMenu::MakeItem(into, item.id, item.text, flags));
            break;
        }
        }
    }
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    // Looked up before anything is destroyed, so a missing resource leaves the present menu in
    // place.
    const CMenuDef* def = CResourceStore::Instance().FindMenu(nIDResource);
    if (!def)
        return FALSE;
    DestroyMenu();
    m_pMenu = new QMenu;
    m_bOwns = TRUE;
    m_nIDResource = nIDResource;
    HookPopup(m_pMenu);
    Build(m_pMenu, def->items);
    return TRUE;
}

BOOL CMenu::CreateMenu()
{
    DestroyMenu();
    m_pMenu = new QMenu;
    m_bOwns = TRUE;
    HookPopup(m_pMenu);
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }

BOOL CMenu::DestroyMenu()
{
    // Pointers handed out by GetSubMenu die here, and so also on Attach and on a new load or
    // create.
    m_subWrappers.clear();
    // Later: the menu (or one of its pop-ups) may be the sender of the
    // command that is destroying its owner.
    if (m_pMenu && m_bOwns)
        m_pMenu->deleteLater();
    m_pMenu = nullptr;
    m_bOwns = FALSE;
    return TRUE;
}

BOOL CMenu::Attach(QMenu* pMenu)
{
    DestroyMenu();
    m_pMenu = pMenu;
    m_bOwns = FALSE;
    return pMenu != nullptr;
}

QMenu* CMenu::Detach()
{
    // An owned menu passes to the caller, who must delete it or give it a parent.
    QMenu* m = m_pMenu;
    m_subWrappers.clear();
    m_pMenu = nullptr;
    m_bOwns = FALSE;
    return m;
}

QAction* CMenu::ActionAt(UINT nPosition, UINT nFlags) const
{
    if (!m_pMenu)
        return nullptr;
    if (nFlags & MF_BYPOSITION) {
        // Positions count separators and pop-ups too. A negative position cast to UINT becomes
        // huge and gives null like any other past the end.
        const auto acts = m_pMenu->actions();
        return nPosition < UINT(acts.size()) ? acts[int(nPosition)] : nullptr;
    }
    return FindAction(nPosition);
}

QAction* CMenu::FindAction(UINT nID) const
{
    if (!m_pMenu)
        return nullptr;
    for (QAction* a : m_pMenu->actions()) {
        // Separators and pop-ups are passed over as matches, so their id of 0 is not taken for a
        // command.
        if (CommandIdOf(a) == nID && !a->isSeparator() && !a->menu())
            return a;
        if (QMenu* sub = a->menu()) {
            // The temporary wrapper does not own the sub-menu, so its destructor leaves it alone.
            CMenu w;
            w.Attach(sub);
            if (QAction* found = w.FindAction(nID))
                return found;
        }
    }
    return nullptr;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const QString& text)
{
    // UINT(-1) leaves InsertMenu without an item to insert before, which adds at the end.
    return InsertMenu(UINT(-1), nFlags | MF_BYPOSITION, nIDNewItem, text);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const QString& text)
{
    if (!m_pMenu)
        return FALSE;
    QAction* before = nullptr;
    if (nPosition != UINT(-1))
        before = ActionAt(nPosition, nFlags);
    QAction* a = nullptr;
    if (nFlags & MF_SEPARATOR) {
        a = new QAction(m_pMenu);
        a->setSeparator(true);
    } else if (nFlags & MF_POPUP) {
        auto* sub = reinterpret_cast<QMenu*>(nIDNewItem);
        if (!sub)
            return FALSE;
        sub->setTitle(text);
        // Pop-ups made by CreatePopupMenu are already hooked; the caller
        // Detach()es its CMenu afterwards, as the menu now owns the pop-up.
        if (sub->parent() != m_pMenu)
            sub->setParent(m_pMenu, sub->windowFlags());
        // This action belongs to the pop-up itself, which is why RemoveMenu does not delete it.
        a = sub->menuAction();
    } else {
        a = MakeItem(m_pMenu, UINT(nIDNewItem), text, nFlags);
    }
    m_pMenu->insertAction(before, a);
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    QAction* a = ActionAt(nPosition, nFlags);
    if (!a)
        return FALSE;
    QMenu* owner = m_pMenu;
    if (!(nFlags & MF_BYPOSITION)) {
        // The item may sit in a sub-menu.
        for (QObject* p = a->parent(); p; p = p->parent())
            if (auto* m = qobject_cast<QMenu*>(p)) {
                owner = m;
                break;
            }
    }
    // A plain item is deleted later, since it may be the one whose signal is being handled. A
    // pop-up is only taken out and stays a child of its parent menu.
    owner->removeAction(a);
    if (!a->menu())
        a->deleteLater();
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    // The same flags say how to find the item and what state to give it: MF_BYPOSITION |
    // MF_GRAYED, 0x0401, grays the item at that position. MF_ENABLED is 0, so the absence of both
    // gray bits enables.
    QAction* a = ActionAt(nIDEnableItem, nEnable);
    if (!a)
        return UINT(-1);
    const UINT previous = a->isEnabled() ? MF_ENABLED : MF_GRAYED;
    a->setEnabled(!(nEnable & (MF_GRAYED | MF_DISABLED)));
    return previous;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    QAction* a = ActionAt(nIDCheckItem, nCheck);
    if (!a)
        return UINT(-1);
    const UINT previous = a->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    // Qt ignores setChecked on an action that is not checkable, so this comes first.
    a->setCheckable(true);
    a->setChecked(nCheck & MF_CHECKED);
    return previous;
}

BOOL CMenu::ModifyMenuText(UINT nPosition, UINT nFlags, const QString& text)
{
    QAction* a = ActionAt(nPosition, nFlags);
    if (!a)
        return FALSE;
    a->setText(text);
    return TRUE;
}

int CMenu::GetMenuItemCount() const { return m_pMenu ? int(m_pMenu->actions().size()) : -1; }

UINT CMenu::GetMenuItemID(int nPos) const
{
    QAction* a = ActionAt(UINT(nPos), MF_BYPOSITION);
    // A position without an item also answers 0, like a separator.
    if (!a || a->isSeparator())
        return 0;
    if (a->menu())
        return UINT(-1);
    return CommandIdOf(a);
}

QString CMenu::GetMenuString(UINT nIDItem, UINT nFlags) const
{
    QAction* a = ActionAt(nIDItem, nFlags);
    return a ? a->text() : QString();
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    QAction* a = ActionAt(UINT(nPos), MF_BYPOSITION);
    if (!a || !a->menu())
        return nullptr;
    // Each call adds another wrapper, even for the same position; they are kept until this menu is
    // destroyed, detached or replaced.
    auto w = std::make_unique<CMenu>();
    w->Attach(a->menu());
    m_subWrappers.push_back(std::move(w));
    return m_subWrappers.back().get();
}

void CMenu::UpdateMenu(QMenu* pMenu, CCmdTarget* pTarget, BOOL bAutoMenuEnable)
{
    if (pMenu)
        AfxUpdateActions(pMenu->actions(), pTarget, bAutoMenuEnable);
}

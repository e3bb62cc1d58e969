// A menu over QMenu. Items are QActions carrying their command id; choosing
// one sends WM_COMMAND to the menu's owner window (the frame that shows it).
// Menu resources (resources/*.cwrc) are loaded with LoadMenu.
#pragma once

#include "platform/win/wintypes.h"

#include <QString>

#include <memory>
#include <vector>

class QMenu;
class QAction;
class CWnd;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;

class CMenu {
public:
    CMenu();
    ~CMenu(); // deletes the QMenu when this CMenu created it
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // A menu bar resource: each top-level POPUP becomes a sub-menu.
    BOOL LoadMenu(UINT nIDResource);
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL Attach(QMenu* pMenu); // wraps without owning
    QMenu* Detach();
    QMenu* GetQMenu() const { return m_pMenu; }
    BOOL IsLoaded() const { return m_pMenu != nullptr; }
    UINT GetResourceId() const { return m_nIDResource; }

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const QString& text = QString());
    // With MF_POPUP, nIDNewItem is a QMenu* (from another CMenu's GetQMenu).
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, const QString& text = QString());
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return RemoveMenu(nPosition, nFlags); }
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL ModifyMenuText(UINT nPosition, UINT nFlags, const QString& text);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const; // 0 separator, UINT(-1) popup
    QString GetMenuString(UINT nIDItem, UINT nFlags) const;
    // The sub-menu at a position; the returned CMenu is owned by this one.
    CMenu* GetSubMenu(int nPos) const;
    QAction* FindAction(UINT nID) const; // searched in sub-menus too

    // Where WM_COMMAND goes when an item is chosen (set by the frame).
    void SetOwner(HWND hOwner);
    static HWND OwnerOf(const QMenu* pMenu);
    static UINT CommandIdOf(const QAction* pAction); // 0 when none

    // Runs the update handlers of pTarget for every item of pMenu.
    static void UpdateMenu(QMenu* pMenu, class CCmdTarget* pTarget, BOOL bAutoMenuEnable);

    // An item that sends WM_COMMAND id to the menu's owner when chosen.
    static QAction* MakeItem(QMenu* menu, UINT id, const QString& text, UINT flags);
    // Makes the owner hear WM_INITMENUPOPUP (wParam = the QMenu*) before the
    // pop-up shows, so that its update handlers run.
    static void HookPopup(QMenu* pMenu);

private:
    QAction* ActionAt(UINT nPosition, UINT nFlags) const;

    QMenu* m_pMenu = nullptr;
    BOOL m_bOwns = FALSE;
    UINT m_nIDResource = 0;
    mutable std::vector<std::unique_ptr<CMenu>> m_subWrappers;
};

// The main frame's toolbar manager: defines the named default toolbars with
// their buttons and docking, keeps up to nine toolbars that users define
// themselves (ids 59424 to 59432), lets the Customize sheet add and remove
// buttons, and saves and restores the whole bar layout under one profile
// section.
#pragma once

#include "platform/win/wintypes.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CFrameWnd;
class CToolBar;
class CWnd;
class QMainWindow;
class QToolBar;

class CToolBarManager {
public:
    static constexpr UINT kFirstUserBar = 59424;
    static constexpr UINT kLastUserBar = 59432;

    explicit CToolBarManager(CFrameWnd* pFrame);
    ~CToolBarManager();
    CToolBarManager(const CToolBarManager&) = delete;
    CToolBarManager& operator=(const CToolBarManager&) = delete;

    // Called when a user toolbar goes, so that the frame forgets the bar.
    void SetBarRemovedHandler(std::function<void(CWnd*)> handler) { m_barRemoved = std::move(handler); }

    // Loads a button resource (a TOOLBAR resource and its bitmap); its
    // buttons become available to every toolbar. FALSE when it is missing.
    BOOL LoadToolBarResource(UINT nIDToolBar, UINT nIDBitmap);
    bool IsButtonKnown(UINT nID) const { return m_known.count(nID) != 0; }

    // Creates one default toolbar docked on the dock bar nDockBarID, right
    // after the bar nIDNextTo (first on its dock when 0 or not yet there).
    CToolBar* DefineDefaultToolBar(UINT nID, const QString& title, const std::vector<UINT>& buttons,
                                   DWORD dwAlignSides, UINT nDockBarID, UINT nIDNextTo, BOOL bVisible);
    // Flat buttons (the only look this build has).
    void EnableCoolLook(BOOL bEnable, DWORD dwExStyle);

    CToolBar* GetToolBar(UINT nID) const;
    bool IsDefaultToolBar(UINT nID) const;
    static bool IsUserToolBarId(UINT nID) { return nID >= kFirstUserBar && nID <= kLastUserBar; }
    // True when pBar is one of this manager's user-defined toolbars.
    bool IsUserToolBar(const CWnd* pBar) const;
    // The default toolbars, then the user toolbars, in creation order.
    std::vector<CToolBar*> GetToolBars() const;
    std::vector<CToolBar*> GetUserToolBars() const;

    // A new user toolbar with the next free id; null when all nine exist.
    CToolBar* CreateUserToolBar(const QString& title, const std::vector<UINT>& buttons = {});
    BOOL DeleteUserToolBar(UINT nID);
    // Button lists (0 is a separator).
    std::vector<UINT> GetButtons(UINT nIDBar) const;
    BOOL SetButtons(UINT nIDBar, const std::vector<UINT>& buttons);

    // The bar layout (positions, docking, visibility) and the manager's own
    // state (user toolbars, button lists) under the profile section key.
    void SaveState(const QString& key) const;
    void LoadState(const QString& key);

    // How a command's button looks: its tooltip text and a small icon.
    static QString ButtonText(UINT nID);
    static QIcon ButtonIcon(UINT nID);
    // True when the command has a picture of the icon theme, not a tile.
    static bool HasThemeIcon(UINT nID);

private:
    struct Bar;
    QMainWindow* Main() const;
    Bar* Find(UINT nID) const;
    void Decorate(CToolBar* pBar) const;

    CFrameWnd* m_pFrame;
    std::vector<std::unique_ptr<Bar>> m_bars;
    std::set<UINT> m_known;
    // The default toolbars of each toolbar area, in their order on it.
    std::map<int, std::vector<QToolBar*>> m_rows;
    std::function<void(CWnd*)> m_barRemoved;
};

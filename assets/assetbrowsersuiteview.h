// The suites and computers browser, the suites tab of the full client's
// workspace bar: the project's suites, computers and computer lists. It
// creates computers, computer lists and suites (the node's kind decides
// what New makes), opens and runs suites through the running client,
// deletes, renames and copies, exports computers and computer lists, and
// shows properties.
#pragma once

#include "assets/assetbrowserview.h"

#include <functional>

class CAssetBrowserSuiteView : public CAssetBrowserView {
public:
    static constexpr quint32 kCategoryMask = 0x0000D000;

    static constexpr UINT ID_NEW_COMPUTER_LIST = 35332;
    static constexpr UINT ID_NEW_COMPUTER = 35333;
    static constexpr UINT ID_OPEN = 35337;
    static constexpr UINT ID_RUN = 35531;
    static constexpr UINT ID_COPY = 57634;
    static constexpr UINT ID_DELETE = 32807;
    static constexpr UINT ID_RENAME = 35528;
    static constexpr UINT ID_EXPORT = 7000;
    static constexpr UINT ID_PROPERTIES = 35328;

    static constexpr UINT IDM_SUITE = 1015;
    static constexpr UINT IDM_COMPUTER_LIST = 1016;
    static constexpr UINT IDM_COMPUTER = 1017;
    static constexpr UINT IDM_COMPUTER_LISTS = 1028;
    static constexpr UINT IDM_COMPUTERS = 1029;
    static constexpr UINT IDM_SUITES = 1031;
    static constexpr UINT IDS_NO_PRIVILEGES = 59140;

    // How Open and Run reach the running client (project path, suite key,
    // suite name; run false for Open). Tests install their own; answers the
    // old one.
    using SuiteRequest = std::function<void(bool run, const QString& path, const QString& key, const QString& name)>;
    static SuiteRequest SetSuiteRequest(SuiteRequest request);

    CAssetBrowserSuiteView();

    void OnNewByKind();
    void OnOpen();
    void OnRun();
    void OnCopy();
    void OnDelete();
    void OnRename();
    void OnExport();
    void OnProperties();
    // Whether Run... is offered for the selection now.
    bool MayRun() const;

protected:
    quint32 CategoryMask() const override { return kCategoryMask; }
    std::vector<short> RefreshKinds() const override;
    std::vector<short> PendingOrder() const override;
    short KindOfNoticeType(const QString& type) const override;
    short KindBelowFolder(short folderKind) const override;

    BOOL OnActivateNode(short kind, const QString& name, const QString& key) override;
    BOOL OnDeleteRequest(short kind, const QString& name, const QString& key) override;
    BOOL OnContextMenu(short kind, const QString& name, const QString& key, int x, int y) override;

    void OnUpdateNewByKind(CCmdUI* pCmdUI);
    void OnUpdateNewSuiteHere(CCmdUI* pCmdUI);
    void OnUpdateRun(CCmdUI* pCmdUI);
    void OnUpdateModify(CCmdUI* pCmdUI);
    void OnUpdateDelete(CCmdUI* pCmdUI);
    void OnUpdateExport(CCmdUI* pCmdUI);

private:
    short SelectedKind() const;
    // The selected suite, computer or computer list fetched by key; throws
    // when it is gone.
    vex::IVexAssetPtr FreshSelectedAsset() const;
    bool MenuItemEnabled(short kind, UINT id) const;
    void SuiteRequestFor(bool run);
    void DeleteSelection();

    DECLARE_MESSAGE_MAP()
};

// The test asset parcel browser (form 3028): the parcel's contents in a tree
// grouped by asset type under sixteen headings, in bold what the project
// does not have yet; Import All and Import Selected bring the parcel, or one
// entry with everything below it, into the project in one change.
//
// Before an import the user's right is asked on every asset type that the
// import writes (the scripts included), and the types refused are listed in
// "Insufficient Privileges"; the datastore asks the same rights again.
#pragma once

#include "platform/vexui/vexparcel.h"
#include "platform/win/messagemap.h"
#include "platform/win/view.h"

#include <QHash>
#include <QIcon>
#include <QList>

class CCmdUI;
class CPackageBrowserDoc;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CPackageBrowserView : public CView {
public:
    static constexpr UINT IDD = 3028;
    static constexpr UINT IDC_CLOSE = 8248, IDC_IMPORT_ALL = 8249, IDC_IMPORT_SELECTED = 8250, IDC_HELP = 8251,
                          IDC_TREE = 8252;
    static constexpr UINT ID_IMPORT_SELECTED = 35712;
    static constexpr UINT IDM_CONTEXT = 3033;
    static constexpr UINT IDS_IMPORT_TITLE = 126;
    static constexpr int kHeadingCount = 16;
    enum Image {
        ImgHeading = 0, ImgHeadingSelected = 1, ImgTestPlan = 2, ImgCase = 3, ImgConfiguredCase = 4,
        ImgIteration = 5, ImgComputerList = 6, ImgComputer = 7, ImgCaseFolder = 8, ImgConfiguration = 9,
        ImgConfigurationAttribute = 10, ImgBuild = 11, ImgPropertyType = 12, ImgLogFilter = 13,
        ImgInputType = 14, ImgInputSource = 15, ImgScriptType = 16, ImgScriptSource = 17, ImgScriptFirst = 18,
        ImgOther = 27, kImageCount = 28
    };

    CPackageBrowserView();
    ~CPackageBrowserView() override;

    CPackageBrowserDoc* GetPackageDoc() const;
    QTreeWidget* GetTree() const { return m_pTree; }
    QPushButton* GetButton(UINT nID) const;
    // The heading item of a table row (0..15), null when it was removed.
    QTreeWidgetItem* Heading(int nRow) const { return m_headings[nRow]; }
    // The parcel entry an item shows (null for a heading).
    CVexParcelEntryPtr EntryOf(QTreeWidgetItem* item) const { return m_entries.value(item); }
    // The image number of an item (its position in the image list).
    static int ImageOf(const QTreeWidgetItem* item);
    static QIcon ImageIcon(int nImage);
    static QString HeadingText(int nRow);

    void OnInitialUpdate() override;
    BOOL DestroyWindow() override;

    // The commands (public for the menus' routing and for tests).
    void OnImportAll();
    void OnImportSelected();
    void OnUpdateImportSelected(CCmdUI* pCmdUI);
    void OnCloseBrowser();
    void OnHelpButton();
    void OnContextHelp();
    // The Import Selected button as a click in the tree leaves it.
    void OnTreeClick();

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void Layout(int cx, int cy);
    void FillTree();
    QTreeWidgetItem* InsertItem(QTreeWidgetItem* parent, const QString& text, int image, int selectedImage,
                                bool bold, bool sorted);
    void InsertChildren(QTreeWidgetItem* item, const CVexParcelEntryPtr& entry, bool parentFound);
    void RecomputeBold(QTreeWidgetItem* item);
    // The types of entries whose import the user may not make, by display name.
    QStringList RefusedTypes(const QStringList& types) const;
    bool HasRight(const QString& type, int level) const;
    void ShowRefused(const QStringList& names);
    void RefreshWorkspace();
    vex::IVexProjectPtr Project() const;

    QTreeWidget* m_pTree = nullptr;
    QPushButton* m_pClose = nullptr;
    QPushButton* m_pHelp = nullptr;
    QPushButton* m_pImportAll = nullptr;
    QPushButton* m_pImportSelected = nullptr;
    int m_bCreated = 0;
    QTreeWidgetItem* m_headings[kHeadingCount] = {};
    int m_bHelpSent = 0;
    CWnd* m_pHelpTarget = nullptr;
    vex::IVexUserPtr m_spUser;
    QHash<QTreeWidgetItem*, CVexParcelEntryPtr> m_entries;

    DECLARE_MESSAGE_MAP()
};

// The test plans and iterations browser, the test plans tab of the full
// client's workspace bar: the project's test plans and iterations. It makes
// new ones (the node's kind decides which), opens a test plan in its window,
// renames, deletes, exports and shows properties, copies an iteration,
// copies test plans to the clipboard as a parcel and pastes such a parcel as
// new test plans (renaming on name clashes), and runs the test cases of an
// iteration.
#pragma once

#include "assets/assetbrowserview.h"

#include <QStringList>

#include <functional>

// What the Run Test Cases dialog is given and what it answers. The dialog
// itself, and the run after its OK, belong to the run commands; until one
// is installed the command stops as if it was cancelled.
struct RunTestCasesRequest {
    vex::IVexProjectPtr project;
    QString iterationKey;
    // The test plan the test cases come from (type "TestPlan", key, name),
    // or none with allTestPlans set.
    QString rootType, rootKey, rootName;
    bool allTestPlans = false;
};
struct RunTestCasesChoice {
    QStringList testCases;                       // keys
    QList<QPair<QString, QString>> computers;    // (key, "Computer" or "ComputerList")
    QString buildKey, logFolderKey, logName;
    bool ignoreConfigurations = false;
    int codeCoverage = 0;
};

class CAssetBrowserTestPlanView : public CAssetBrowserView {
public:
    static constexpr quint32 kCategoryMask = 0x00012000;
    static constexpr int kMaxPastedName = 40;

    static constexpr UINT ID_NEW_TEST_PLAN = 35527;
    static constexpr UINT ID_NEW_ITERATION = 35330;
    static constexpr UINT ID_OPEN = 35185;
    static constexpr UINT ID_RENAME = 35528;
    static constexpr UINT ID_DELETE = 32807;
    static constexpr UINT ID_COPY = 57634;
    static constexpr UINT ID_PASTE = 57637;
    static constexpr UINT ID_EXPORT = 7000;
    static constexpr UINT ID_PROPERTIES = 35328;
    static constexpr UINT ID_RUN_TEST_CASES = 35552;

    static constexpr UINT IDM_TEST_PLAN = 1019;
    static constexpr UINT IDM_ITERATION = 1020;
    static constexpr UINT IDM_ITERATIONS = 1030;
    static constexpr UINT IDM_TEST_PLANS = 1032;
    static constexpr UINT IDM_SELECTION = 5016;
    static constexpr UINT IDM_SELECTION_DELETE = 5019;

    static constexpr UINT IDS_OPEN_TEST_PLAN = 136;
    static constexpr UINT IDS_SELECT_ITERATION = 59395;
    static constexpr UINT IDS_COPY_NAME = 59402;
    static constexpr UINT IDS_NAME_TOO_LONG = 59403;
    static constexpr UINT IDS_DATASTORE_ERROR = 1415;
    static constexpr UINT IDS_NO_PRIVILEGES = 59140;

    // The test plan types a copied test plan's parcel carries, in order.
    static const QStringList& ParcelTypes();

    using RunTestCasesDialog = std::function<bool(QWidget* parent, const RunTestCasesRequest&, RunTestCasesChoice&)>;
    static RunTestCasesDialog SetRunTestCasesDialog(RunTestCasesDialog dialog);
    // The installed dialog (which also hands the run on); false when none
    // is installed or it was cancelled.
    static bool ShowRunTestCasesDialog(QWidget* parent, const RunTestCasesRequest& request,
                                       RunTestCasesChoice& choice);

    // The name a pasted test plan gets: its own, or "Copy of <name>",
    // "Copy (1) of <name>" ... the first that none of names holds, compared
    // again from the first name after every rename. Empty when a new name
    // would be longer than kMaxPastedName bytes.
    static QString PastedName(const QString& name, const std::function<QStringList()>& names, bool* tooLong);
    // True when the clipboard holds a copied test plan of this process.
    static bool CanPaste();

    CAssetBrowserTestPlanView();

    void OnNewByKind();
    void OnOpen();
    void OnRename();
    void OnDelete();
    void OnCopy();
    void OnPaste();
    void OnExport();
    void OnProperties();
    void OnRunTestCases();

protected:
    quint32 CategoryMask() const override { return kCategoryMask; }
    std::vector<short> RefreshKinds() const override;
    std::vector<short> PendingOrder() const override;
    short KindOfNoticeType(const QString& type) const override;
    short KindBelowFolder(short folderKind) const override;
    void OnControlCreated() override;

    BOOL OnActivateNode(short kind, const QString& name, const QString& key) override;
    BOOL OnDeleteRequest(short kind, const QString& name, const QString& key) override;
    BOOL OnContextMenu(short kind, const QString& name, const QString& key, int x, int y) override;

    void OnUpdateNewByKind(CCmdUI* pCmdUI);
    void OnUpdateRename(CCmdUI* pCmdUI);
    void OnUpdateDelete(CCmdUI* pCmdUI);
    void OnUpdateExport(CCmdUI* pCmdUI);
    void OnUpdateRunTestCases(CCmdUI* pCmdUI);
    void OnUpdatePaste(CCmdUI* pCmdUI);

private:
    short SelectedKind() const;
    bool MenuItemEnabled(short kind, UINT id) const;
    // Opens the test plan with this key in its window (activating the
    // window that shows it already).
    void OpenTestPlan(const QString& key);
    void OpenTestPlanNamed(const QString& name);
    // Deletes the selection with the view unregistered from notices.
    void DeleteSelection(short kind, const QString& name);
    void CopyTestPlans();

    DECLARE_MESSAGE_MAP()
};

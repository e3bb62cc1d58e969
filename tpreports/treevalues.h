#pragma once
// Tree Values (dialog 3005): the project's test plans or test-input sources
// in an "Available Values" tree, moved by the user to a "Selected Values"
// tree; a selected test-input source can be given a filter, which the source
// edits itself. Without a window (m_bTree false) FillAvailable collects the
// keys of every test plan or test-input source, which a report stores when
// the user chose none.
//
// Use:
//   CTreeValues dlg(parent);
//   dlg.m_strFieldName = "Test Input";      // or "Test Plan"
//   dlg.m_strKeyList = chosenBefore;        // keys
//   dlg.m_pFilterArray = filters;           // may stay null
//   if (dlg.DoModal() == IDOK) { chosen = dlg.m_strKeyList; }
//
// Filters are kept by the source's key in the filter array ("InputSourceFilter"
// of a report): one entry per source, named by its key, holding its filter.
// Cancel leaves the filter array as it was when the dialog opened.
#include "platform/vex/vexserver.h"
#include "platform/vex/vexvariantarray.h"
#include "platform/win/dialog.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

// The item data of every tree item.
struct TreeValueItem {
    int nImage = 0;
    int nIsSource = 0;   // 1 test-input source, 0 test plan
    QString strKey;
    QString strType;     // "TestInputSource" or "TestPlan"
};

class CTreeValues : public CDialog {
public:
    enum { IDD = 3005 };
    enum {
        IDC_AVAILABLE = 1025,
        IDC_SELECTED = 1026,
        IDC_ADD = 10020,
        IDC_ADD_ALL = 10137,
        IDC_REMOVE_ALL = 10138,
        IDC_REMOVE = 10021,
        IDC_FILTER = 10136,
        IDC_OK = 10119,
        IDC_CANCEL = 10120,
    };
    // Images of the shared image list (bitmap 3026).
    enum {
        ImageTestInput = 0,
        ImageSource = 1,
        ImageFolder = 2,
        ImageCase = 4,
        ImageConfiguredCase = 5,
        ImageCaseFolder = 6,
        ImageTestPlan = 7,
    };

    explicit CTreeValues(CWnd* pParent = nullptr);
    ~CTreeValues() override;

    // Set by the caller.
    vex::IVexProjectPtr m_project;       // none: the application's project
    QString m_strFieldName;              // "Test Input" or "Test Plan"; anything else fills nothing
    QStringList m_strKeyList;            // keys chosen before; after OK the selected keys in order
    int m_nCount = 0;                    // keys after the last fill or OK
    bool m_bTree = true;                 // false: FillAvailable only collects keys
    std::shared_ptr<CVexVariantArray> m_pFilterArray;   // the caller's or made on the first filter

    // Appends every value of the mode to the available tree (m_bTree) or
    // to m_strKeyList; a datastore error ends the filling, keeping what was
    // filled.
    void FillAvailable();
    static int ImageForType(const QString& assetType);

    // A test-input source's own filter window: gets the source and its
    // current filter, answers the filter the user left (the current one
    // when the user cancelled). Tests replace it; an empty editor restores
    // the source's own window.
    using FilterEditor = std::function<QString(QWidget* parent, const vex::IVexAssetPtr& source, const QString& current)>;
    static void SetFilterEditor(FilterEditor editor);

    // The trees while the dialog is open (tests).
    QTreeWidget* AvailableTree() const { return m_pAvailable; }
    QTreeWidget* SelectedTree() const { return m_pSelected; }
    // The key of a tree item (empty for none).
    static QString KeyOf(const QTreeWidgetItem* item);

protected:
    void BuildControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

    void OnAdd();
    void OnAddAll();
    void OnRemoveAll();
    void OnRemove();
    void OnFilter();
    void OnOKButton();
    void OnCancelButton();

private:
    void FillSelected();
    vex::IVexProjectPtr Project() const;
    QTreeWidgetItem* NewItem(const QString& name, int image, const TreeValueItem& data) const;
    void MoveItem(QTreeWidget* from, QTreeWidgetItem* item, QTreeWidget* to);
    void SelectFirst(QTreeWidget* tree);
    void EnableFilter(bool enable);
    bool IsTestInputMode() const;
    int SourceImage(const vex::IVexAssetPtr& source);

    QTreeWidget* m_pAvailable = nullptr;
    QTreeWidget* m_pSelected = nullptr;
    QList<QIcon> m_images;               // the image list of both trees
    // The filter array as it was when the dialog opened; Cancel puts it back.
    std::optional<CVexVariantArray> m_filtersAtOpen;
    bool m_hadFilterArray = false;

    DECLARE_MESSAGE_MAP()
};

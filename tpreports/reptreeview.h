#pragma once

#include "platform/vex/reporttree.h"
#include "platform/vex/vexserver.h"

#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CRepTreeDoc;
class QMenu;
class QPrinter;

// The record of one row of the tree report.
struct CRepTreeNodeData {
    int m_nImage = 0;
    QString m_strKey;
    // "TestPlan", "CaseF", "Case", "CCase", "TestInputSource",
    // "TestInputFolder" or "TestInput".
    QString m_strType;
    // The row's owner key for the result's lookups; empty for test-case rows.
    QString m_strOwnerKey;
};

// The tree report: the test plans (or test-input sources) of a tree-style
// report as an indented tree, one count column per measure, then a closing
// column of width 0. The rows are made in one pass with updates off; the
// cells are coloured by their words when they are drawn.
class CRepTreeView : public QTreeWidget {
    Q_OBJECT
public:
    // Menus of the rows (first submenu of the resources).
    static constexpr int kMenuRow = 3028, kMenuSource = 3029;
    static constexpr int ID_PROPERTIES = 50004, ID_FILTER_MENU = 50008;
    static constexpr int kTypeImages = 8;

    CRepTreeView(CRepTreeDoc* doc, QWidget* parent);
    ~CRepTreeView() override;

    // Builds the columns and the title and fills the tree; false when the
    // definition cannot be read (the view is then unusable).
    bool Create();

    static int GetTypeImage(const QString& assetType);
    // The heading of a measure's long name; empty for none ("<None>").
    static QString HeadingOf(const QString& longName);
    // The long name of a measure code of a report kind and DistributeOver;
    // empty for a code the mode does not know.
    static QString MeasureLongName(int kind, int distributeOver, int code);

    void AddMeasureColumn(const QString& longName, int position);
    void CreateImageList();
    void FillTree(int seriesCount);
    QTreeWidgetItem* InsertNode(int node, QTreeWidgetItem* parent);
    void AddPlanChildren(QTreeWidgetItem* parent, const std::vector<int>& children);
    void AddInputChildren(QTreeWidgetItem* parent, const std::vector<int>& children);
    void FillCounts();
    bool SetCellText(QTreeWidgetItem* row, int column, const QString& text);
    void CollectLeaves(QTreeWidgetItem* row, int column, QStringList& names, QStringList& keys) const;
    int SumOtherChildren(QTreeWidgetItem* row, int column) const;

    // Test-case rows and suspicion.
    void LoadCaseTable();
    void AddTestCaseRows(QTreeWidgetItem* row, int column);
    void SetSuspicionTexts();
    void AddCausingTestInputs();
    // The colour of a measure cell's text; invalid for the default.
    static QColor CellColour(const QString& text);

    // Commands.
    void OnRollUpOrDown();
    int RollUpColumn(QTreeWidgetItem* row, int column);
    bool IsRollEnabled() const;
    bool IsFilterEnabled() const;
    bool IsRolledUp() const { return m_bRolledUp; }
    void ShowTestCases(QTreeWidgetItem* row, int column);
    // The drill-down of a double click at a point of the viewport.
    void DrillDownAt(const QPoint& viewportPos);
    void OnFilter();
    void OnProperties();
    // The context menu of the selected row (3029 for a connected or not
    // connected source, 3028 otherwise); null without a selection.
    std::unique_ptr<QMenu> ContextMenu();
    void OnCloseWindow();
    // Prints the tree as shown: the print dialog, then the pages.
    void OnPrint();
    void Print(QPrinter& printer);
    // The tree column takes the width the measure columns leave.
    void OnInitialUpdate();

    CRepTreeNodeData* Record(const QTreeWidgetItem* row) const;
    int MeasureColumns() const { return m_nMeasureColumns; }
    int DistributeOver() const { return m_nDistributeOver; }
    QString Heading(int column) const;
    static int LeadingInt(const QString& text);

    // The test-input source's filter editor: the new filter text, or none
    // when the user cancelled. Tests replace it.
    using FilterEditor = std::function<std::optional<QString>(QWidget* owner, const QString& sourceName,
                                                              const QString& current)>;
    static void SetFilterEditor(FilterEditor editor);

signals:
    void commandStateChanged();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Every row, a row before its children, from the first top-level row.
    std::vector<QTreeWidgetItem*> AllRows() const;
    QTreeWidgetItem* Selected() const;
    // RollUpColumn from child at of parent (the top level for null).
    int RollSiblings(QTreeWidgetItem* parent, int at, int column);
    void AddChildren(QTreeWidgetItem* parent, const std::vector<int>& children, bool inputs);
    QTreeWidgetItem* NewRow(QTreeWidgetItem* parent, const QString& label, int image, CRepTreeNodeData data);
    int SourceImage(const QString& iconKey, const QString& iconFile, int fallback);
    QString RowKey(int node) const;
    bool IsTop(const QString& type) const;

    CRepTreeDoc* m_pDoc;
    QList<QIcon> m_imageList;
    vex::IVexServerPtr m_spServer;
    vex::CVexTreeResultPtr m_spSeries;
    int m_nDistributeOver = 0;
    int m_nMeasureColumns = 0;
    bool m_bRolledUp = true;
    std::vector<std::unique_ptr<CRepTreeNodeData>> m_nodeData;
    QHash<QString, QTreeWidgetItem*> m_mapRowByKey;
    QHash<QString, int> m_mapImageByKey;
    QHash<QString, QString> m_mapConfiguredParent;
    QHash<QString, QString> m_mapCaseName;
    bool m_bBuilding = false;
    // While a fill runs: its top-level rows, not yet in the tree, and the
    // row of each result node.
    QList<QTreeWidgetItem*> m_building;
    std::vector<QTreeWidgetItem*> m_rowOfNode;
    // The headings of the columns, by column number.
    QStringList m_headings;
};

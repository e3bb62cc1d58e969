#pragma once
// The test-input tree (control 35533): the project's test inputs by type,
// source and folder, and below each test input the test cases and
// configured test cases that link it. It reads the datastore itself through
// the project it is given, and changes it only through the asset calls, so
// the datastore checks every right.
//
// Node types: "Vex_Project", "TestInputType", "TestInputSource",
// "TestInputFolder", "TestInput", "Case", "CCase". A node's key is the
// asset's key; a test input's key is its identifier within its source, a
// folder's the source key and its path.
//
// Events: ContextMenu (type, key, screen x, y), SelectionChanged (type,
// key), DeleteRequest (type, node text; the Delete key).
#include "platform/vex/vexserver.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTreeWidget>

class CVexVariantArray;

class CVexTestInputTree : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr const char* kProject = "Vex_Project";
    static constexpr const char* kType = "TestInputType";
    static constexpr const char* kSource = "TestInputSource";
    static constexpr const char* kFolder = "TestInputFolder";
    static constexpr const char* kInput = "TestInput";
    static constexpr const char* kCase = "Case";
    static constexpr const char* kCCase = "CCase";

    explicit CVexTestInputTree(QWidget* parent = nullptr);

    // Display options; ApplyOptions rebuilds the tree with them.
    long ShowTestCases(long on);
    long ShowNeedsValidation(long on);
    long ShowSuspect(long on);
    long ApplyOptions();

    QString GetSelectedType() const;
    QString GetSelectedName() const;
    QString GetSelectedKey() const;
    QString GetSelectedSource() const;
    short GetSelectedCount() const;
    long SetProject(const vex::IVexProjectPtr& project);
    // Loads the tree the first time (1); the view calls it once.
    long Method25(long load);
    // The profile section the tree keeps its filters in.
    void Method38(const QString& section);

    // Filters of a source: only its test inputs whose identifier or name
    // holds the text (any case). SetFilter asks for the text.
    long SetFilter(const QString& sourceKey);
    void ClearFilter();
    long ClearFilters();
    // The filter text of a source; empty when none.
    QString FilterOf(const QString& sourceKey) const { return m_filters.value(sourceKey); }
    // The filter dialog; tests replace it. Returns false when cancelled.
    using FilterPrompt = std::function<bool(QWidget* parent, const QString& source, QString& text)>;
    void SetFilterPrompt(FilterPrompt prompt) { m_prompt = std::move(prompt); }

    long AddNode(const QString& type, const QString& name, const QString& key);
    long Rename();
    long RemoveSelected();
    long DeleteSelected();
    long RefreshSource(const QString& key);
    long RefreshType(const QString& key);
    long RefreshTestCase(const QString& key);
    long RefreshAll();
    // 0 when a node after the current one (wrapping round) holds the text.
    long FindNext(const QString& text);
    long ExpandAll();
    long CollapseAll();
    long ExpandNode();
    long CollapseNode();
    long MarkSuspect();
    long ClearSuspect();
    long Method37();
    long IsSelectedSuspect() const;
    // Non-zero when the selected test case is locked by another session:
    // its links are not to be changed now.
    long Method47() const;
    // Multiple selection: keys of the selected test cases (the count).
    long Method48(QStringList* keys) const;
    // Multiple selection: how many selected nodes are not test cases.
    long Method49() const;
    long GetCustomMenuItems(CVexVariantArray& items) const;
    long RunCustomMenuItem(long entry);
    // The source adapter's extra entries run last (tests read it).
    long LastCustomEntry() const { return m_lastCustom; }

    // The node of a type and key; null when none (tests and the view).
    QTreeWidgetItem* FindNode(const QString& type, const QString& key) const;
    static QString TypeOf(const QTreeWidgetItem* item);
    static QString KeyOf(const QTreeWidgetItem* item);
    // A test input's or a test case's source name / test input asset key.
    static QString SourceOf(const QTreeWidgetItem* item);
    static QString InputAssetKeyOf(const QTreeWidgetItem* item);
    bool IsSuspectNode(const QTreeWidgetItem* item) const;

signals:
    void ContextMenu(const QString& type, const QString& key, int x, int y);
    void SelectionChanged(const QString& type, const QString& key);
    void DeleteRequest(const QString& type, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum Role { RoleType = Qt::UserRole, RoleKey, RoleName, RoleSource, RoleInput, RoleSuspect, RoleAsset };

    void Fill();
    QTreeWidgetItem* MakeNode(QTreeWidgetItem* parent, const QString& type, const QString& name,
                              const QString& key);
    void FillType(QTreeWidgetItem* typeNode, const QList<vex::IVexAssetPtr>& sources);
    void FillSource(QTreeWidgetItem* sourceNode, const vex::IVexAssetPtr& source);
    void AddCases(QTreeWidgetItem* inputNode, const QString& inputKey);
    void Decorate(QTreeWidgetItem* item) const;
    QString NodeId(const QTreeWidgetItem* item) const;
    void Remember(QSet<QString>& expanded, QString& current) const;
    void Restore(const QSet<QString>& expanded, const QString& current);
    QList<QTreeWidgetItem*> CaseNodesUnder(QTreeWidgetItem* item) const;
    long SetSuspicion(bool suspect);
    QTreeWidgetItem* Selected() const;
    vex::IVexAssetPtr CaseAsset(const QTreeWidgetItem* item) const;
    void CommitRename(QTreeWidgetItem* item);
    void SaveFilters() const;
    void LoadFilters();

    vex::IVexProjectPtr m_project;
    bool m_showCases = true;
    bool m_showNeedsValidation = false;
    bool m_showSuspect = false;
    bool m_loaded = false;
    QString m_section;
    QHash<QString, QString> m_filters;   // source key -> text
    QHash<QString, QList<QPair<QString, bool>>> m_links;   // input key -> (case key, suspect)
    FilterPrompt m_prompt;
    QTreeWidgetItem* m_renaming = nullptr;
    QString m_renameFrom;
    long m_lastCustom = -1;
};

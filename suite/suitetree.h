#pragma once
// Queries and insertion on a suite tree. The first root is the group root
// ("User Groups" or "Computer Groups"), the second "Scenarios". The editor's
// tree and a run monitor's tree are the same kind of model, so one set of
// functions serves both.

#include "platform/analyzer/suiteservices.h"
#include "platform/win/itemtree.h"

#include <QString>

#include <memory>
#include <vector>

class QAbstractItemModel;
class CTransactor;
class CTreeItemData;

TreeItem FirstRoot(const CItemTree& tree);
TreeItem ScenariosRoot(const CItemTree& tree);
bool IsRoot(const CItemTree& tree, TreeItem item);

TreeItem InsertSuiteTreeItemLast(CItemTree& tree, const QString& text, int kind);
TreeItem InsertSuiteTreeItem(CItemTree& tree, TreeItem parent, const QString& text, int kind);
TreeItem InsertSuiteTreeItemAfter(CItemTree& tree, TreeItem parent, TreeItem after, const QString& text,
                                  int kind);
TreeItem InsertSuiteTreeItemUnder(CItemTree& tree, TreeItem parent, const QString& text, int kind);
// Places a new item relative to the target by the insertion rules.
TreeItem InsertItemRelative(CItemTree& tree, TreeItem target, const QString& text, int kind);
TreeItem InsertSuiteItem(CItemTree& tree, const QString& text, int kind);

TreeItem NextItemAfterSubtree(const CItemTree& tree, TreeItem item, TreeItem stop);
TreeItem NextItemAfterSubtreeCountingSelectors(const CItemTree& tree, TreeItem item, TreeItem stop,
                                               int* count);
TreeItem NextItemAfterSubtreeCountingTestCases(const CItemTree& tree, TreeItem item, TreeItem stop,
                                               int* count);

int GetTopLevelItemKind(const CItemTree& tree, TreeItem item);
bool IsUnderScenariosRoot(const CItemTree& tree, TreeItem item);
bool IsReusedItem(const CItemTree& tree, TreeItem item);

QString ItemNameOfCaption(const QString& caption);
QString GetSuiteItemName(const CItemTree& tree, TreeItem item);
int CountTreeRootChildren(const CItemTree& tree);
void CountFixedAndScaledGroups(const CItemTree& tree, int* fixed, int* scaled);
int GetFixedGroupUserCount(const CItemTree& tree, TreeItem item);
int GetGroupFixedUserCountByName(const CItemTree& tree, const QString& name);
int SumGroupUserCounts(const CItemTree& tree);
TreeItem FindGroupByName(const CItemTree& tree, const QString& name);
TreeItem FindScenarioByName(const CItemTree& tree, const QString& name);
QString GetScenarioNameByIndex(const CItemTree& tree, int index);
QString GetGroupNameByIndex(const CItemTree& tree, int index);
int GetGroupIndexByName(const CItemTree& tree, const QString& name);
int FindTreeItemIndex(const CItemTree& tree, const QString& name);
TreeItem InsertScenarioDefinition(CItemTree& tree, const QString& name, int kind);
void RenameScenarioReferences(CItemTree& tree, const QString& oldName, const QString& newName,
                              bool showNumbers);
// Renames a scenario definition and every item that places it; refuses (5015)
// and returns 0 when another definition already has the new name.
int RenameScenarioDefinition(CItemTree& tree, const QString& oldName, const QString& newName);

bool IsRandomSelectorKind(const CItemTree& tree, TreeItem item);
bool IsSequentialSelectorKind(const CItemTree& tree, TreeItem item);
TreeItem GetInsertionContainer(const CItemTree& tree, TreeItem item);
bool IsSelectorItem(const CItemTree& tree, TreeItem item);
bool IsNotRandomSelectorItem(const CItemTree& tree, TreeItem item);
int FindSelectorParent(const CItemTree& tree, TreeItem item);
bool AllowsSyncPoint(const CItemTree& tree, TreeItem item);
bool HasSyncPointChild(const CItemTree& tree, TreeItem item);
bool HasTransactorChild(const CItemTree& tree, TreeItem item);
bool HasCoordinatedTransactorChild(const CItemTree& tree, TreeItem item,
                                   const std::vector<std::unique_ptr<CTransactor>>& transactors);
bool CanInsertTransactor(const CItemTree& tree, TreeItem item);

bool IsBlankText(const QString& text);
int SplitSeconds(int seconds, int* hours, int* minutes, int* secs);
// TimeOfDayToSeconds comes from platform/analyzer/suiteservices.h: the report
// options and the suite dialogs share the one definition.
// The first row of a list whose first column equals the text (case aside), or -1.
int FindListItemByText(const QAbstractItemModel& list, const QString& text);

// The run monitor's forms: its tree is the same model, so the same rules.
inline TreeItem InsertMonitorTreeItemLast(CItemTree& tree, const QString& text, int kind)
{
    return InsertSuiteTreeItemLast(tree, text, kind);
}
inline TreeItem InsertMonitorTreeItem(CItemTree& tree, TreeItem parent, const QString& text, int kind)
{
    return InsertSuiteTreeItem(tree, parent, text, kind);
}
inline TreeItem InsertMonitorTreeItemAfter(CItemTree& tree, TreeItem parent, TreeItem after,
                                           const QString& text, int kind)
{
    return InsertSuiteTreeItemAfter(tree, parent, after, text, kind);
}
inline TreeItem InsertMonitorTreeItemUnder(CItemTree& tree, TreeItem parent, const QString& text, int kind)
{
    return InsertSuiteTreeItemUnder(tree, parent, text, kind);
}
inline TreeItem NextMonitorItemAfterSubtree(const CItemTree& tree, TreeItem item, TreeItem stop,
                                            int* selectors)
{
    return NextItemAfterSubtreeCountingSelectors(tree, item, stop, selectors);
}
inline TreeItem FindMonitorScenarioByName(const CItemTree& tree, const QString& name)
{
    return FindScenarioByName(tree, name);
}
inline QString GetMonitorItemName(const CItemTree& tree, TreeItem item)
{
    return GetSuiteItemName(tree, item);
}
inline QString GetMonitorScenarioNameByIndex(const CItemTree& tree, int index)
{
    return GetScenarioNameByIndex(tree, index);
}
inline TreeItem InsertMonitorScenarioDefinition(CItemTree& tree, const QString& name, int kind)
{
    return InsertScenarioDefinition(tree, name, kind);
}

// The Insert commands of the suite window and Edit > Run Properties: which
// dialog each item kind shows, what goes into it and comes back, how a new
// item is named and placed, and how the suite's side lists (events, sync
// points, transactors, computers) follow.

#include "suiteedit/scheduleview.h"

#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"
#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/suiteitemkind.h"
#include "suite/suitelookups.h"
#include "suite/suiteservices.h"
#include "suite/suitestrings.h"
#include "suite/suitetree.h"
#include "suiteedit/dlginsdelay.h"
#include "suiteedit/dlginsertcomputergroup.h"
#include "suiteedit/dlginserttestcase.h"
#include "suiteedit/dlginserttransactor.h"
#include "suiteedit/dlginsexe.h"
#include "suiteedit/dlginsproc.h"
#include "suiteedit/dlginsscenario.h"
#include "suiteedit/dlginsselector.h"
#include "suiteedit/dlginssuite.h"
#include "suiteedit/dlginssyncnew.h"
#include "suiteedit/dlginsuser.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scriptsources.h"

#include "app/zandorapp.h"

#include <QFileInfo>

namespace
{
// The first two ids are loaded with AfxLoadString for message boxes. The five name ids are format
// strings for Numbered, which puts the default number in place of %d.
constexpr int kNoTopLevelProperties = 5014;
constexpr int kUnknownType = 5090;
constexpr int kUserGroupName = 850;
constexpr int kComputerGroupName = 5324;
constexpr int kScenarioName = 849;
constexpr int kSyncPointName = 851;
constexpr int kTransactorName = 5306;

// Reads an integer from the SchedOpts profile section. Without an application object the caller's
// default is returned, so the commands still get usable values.
int SchedOpt(const char* key, int def)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(QStringLiteral("SchedOpts"), QLatin1String(key), def) : def;
}

// Defaults to on. When it is off, the commands that have default values insert an item without a
// dialog, while OnInsertTestCase and OnInsertSuite insert nothing. OnInsertTestScript and
// OnInsertExecutable do not consult it and show their dialog either way.
bool InsertPrompt()
{
    return SchedOpt("InsertPrompt", 1) != 0;
}

bool ShowNumbers()
{
    return CSuiteEnvironment::ShowNumericValues();
}

// Plain text replacement rather than printf formatting, done on a copy of the string, so a format
// without %d comes back unchanged instead of failing.
QString Numbered(int formatId, int n)
{
    return QString(SuiteString(formatId)).replace(QStringLiteral("%d"), QString::number(n));
}

// An item's kind is stored as its tree image index, so setting the image also changes what the
// item is to the rest of this code. A null item gives -1.
int KindOf(const CItemTree& tree, TreeItem item)
{
    return item ? tree.GetItemImage(item) : -1;
}

// The name of a selector type (the caption of a selector item).
QString SelectorTypeName(int type)
{
    // Indexed by selector type 0 to 7. Types 1 and 7 share string 873, and a type outside the
    // range falls back to entry 0, so type 6 gives 872 and type 9 gives 852.
    static const int kNames[] = {852, 873, 854, 855, 856, 857, 872, 873};
    return SuiteString(kNames[(type >= 0 && type < 8) ? type : 0]);
}

// Returns null for a null item, for an item without a record and for a record of another type, so
// one null test covers all three. The pointer is borrowed: the record was moved into the tree by
// SetItemData and must not be deleted here.
template <class T> T* Record(const CItemTree& tree, TreeItem item)
{
    return item ? dynamic_cast<T*>(tree.GetItemData(item)) : nullptr;
}

// The transactor settings as the dialog shows them, and back.
void SettingsToDialog(const CTransactor& t, CDlgInsertTransactor& dlg)
{
    // The dialog fields are zero-based choices while the record counts from 1, so rateUnit 2 is
    // shown as 1. The two-way choices are mapped by hand: coordinated is choice 0, and rateKind 2
    // is choice 0 with other values shown as 1. Name and scenario are not filled here;
    // RunTransactorDialog sets them.
    dlg.m_nType = t.coordinated ? 0 : 1;
    dlg.m_nRate = t.rate;
    dlg.m_nRateUnit = t.rateUnit - 1;
    dlg.m_nRateType = t.rateKind == 2 ? 0 : 1;
    dlg.m_nDistribution = t.distribution - 1;
    dlg.m_nRange = t.range;
}

// The inverse of SettingsToDialog, so the offsets and the two-way choices in both functions must
// change together. Unlike that function it also carries the name and the scenario name.
void SettingsFromDialog(const CDlgInsertTransactor& dlg, CTransactor& t)
{
    t.name = dlg.m_strName;
    t.scenarioName = dlg.m_strScenario;
    t.coordinated = dlg.m_nType == 0;
    t.rate = dlg.m_nRate;
    t.rateUnit = dlg.m_nRateUnit + 1;
    t.rateKind = dlg.m_nRateType == 0 ? 2 : 1;
    t.distribution = dlg.m_nDistribution + 1;
    t.range = dlg.m_nRange;
}
// The name a script item shows: the script type's display form of its
// datastore name, or of the file's name for a script a source browsed to.
QString ScriptItemName(const QString& location, const QString& source, const QString& picked)
{
    const QString script = QFileInfo(location).isAbsolute() ? picked : location;
    const QString shown = GetScriptDisplayName(script, source);
    return shown.isEmpty() ? script : shown;
}

// Takes new values into a listed side-list record; its use count stays.
template <class T> void UpdateListed(T& listed, const T& values)
{
    // Assigning the whole record would overwrite refCount with the value held by the edited copy,
    // so the listed count is put aside and restored. With 3 listed uses and a copy holding 0, the
    // result has the new values and still 3 uses.
    const int uses = listed.refCount;
    listed = values;
    listed.refCount = uses;
}

// The script type's code serves directly as the tree kind of a script item, which is why
// OnEditRunProperties has to ask the script type manager whether a kind is a script.
int ScriptKind(const QString& source)
{
    return CSuiteServices::Instance().GetScriptTypeManager().CodeForType(source);
}
} // namespace

// ---------------------------------------------------------------- helpers

TreeItem CScheduleView::InsertTarget() const
{
    // With several items selected, the first one in the selection list is used. The result can be
    // null when nothing is selected: OnEditRunProperties tests for that, while the insert commands
    // pass it on to the placement code.
    const auto& sel = Tree().GetSelectedItems();
    if (!sel.empty())
        return sel.front();
    return Tree().GetSelectedItem();
}

// For an item that does not exist yet: looks at the container the new item would land in, which
// need not be the target's parent. For an item already in the tree use ParentIsRandomSelector.
// Both decide whether a dialog shows the weight field.
bool CScheduleView::InsertsIntoRandomSelector(TreeItem target) const
{
    const CItemTree& tree = Tree();
    return IsRandomSelectorKindValue(KindOf(tree, GetInsertionContainer(tree, target)));
}

bool CScheduleView::ParentIsRandomSelector(TreeItem item) const
{
    const CItemTree& tree = Tree();
    return IsRandomSelectorKindValue(KindOf(tree, tree.GetParent(item)));
}

// Takes the container, not the item: insert commands pass GetInsertionContainer and edit commands
// pass the item's parent. Parallel, random and balancing selectors rule a precondition out.
bool CScheduleView::AllowsPrecondition(TreeItem container) const
{
    const int kind = KindOf(Tree(), container);
    return kind != KindSelectorParallel && kind != KindSelectorRandom && kind != KindSelectorBalancing;
}

// The last step shared by the insert commands. It takes ownership of the record, which may be
// null, as it is for sync points. The returned item lets the callers' loops use it as the next
// target, so several insertions keep their chosen order.
TreeItem CScheduleView::PlaceNewItem(TreeItem target, int kind, const QString& name,
                                     std::unique_ptr<CTreeItemData> record)
{
    CItemTree& tree = Tree();
    const TreeItem item = InsertItemRelative(tree, target, name, kind);
    if (record)
        tree.SetItemData(item, std::move(record));
    // Runs after SetItemData, so the record is already on the item when its caption is formatted.
    FormatScheduleItemLabel(tree, item, name, ShowNumbers());
    SelectItems({item});
    SetModified(TRUE);
    return item;
}

void CScheduleView::RebuildCaption(TreeItem item, const QString& name)
{
    FormatScheduleItemLabel(Tree(), item, name, ShowNumbers());
    SetModified(TRUE);
}

// Advances the shared counter at least once and goes on past names already taken. With the counter
// at 2 and number 3 in use it tries 3, then returns the name with 4 and leaves the counter at 4. A
// caller that does not use the name decrements once, and the next call then tries 4 again.
QString CScheduleView::NextGroupName(int kind)
{
    const int format = kind == KindComputerGroup ? kComputerGroupName : kUserGroupName;
    QString name;
    do
        name = Numbered(format, ++m_nDefaultNameCounter);
    while (FindGroupByName(Tree(), name));
    return name;
}

// Tells whether a scenario is a definition or a reference to one. For an existing item, that means
// the second root itself or a direct child of the scenarios root. For an insertion the target
// decides, as the two conditions below show.
bool CScheduleView::IsScenarioDefinitionContext(TreeItem item, bool forInsert) const
{
    const CItemTree& tree = Tree();
    if (!forInsert)
        return item && (item == m_hSecondRoot || tree.GetParent(item) == ScenariosRoot(tree));
    // No target, or a root as the target, means a new definition.
    if (!item || IsRoot(tree, item))
        return true;
    // A collapsed scenario with children also leads to a definition. An expanded scenario or one
    // without children does not, so a scenario inserted there becomes a reference.
    return IsScenarioKind(KindOf(tree, item)) && tree.ItemHasChildren(item) && !tree.IsExpanded(item);
}

// ---------------------------------------------------------------- Insert

void CScheduleView::OnInsertUserGroup()
{
    const TreeItem target = InsertTarget();
    auto record = std::make_unique<GroupItemData>();
    record->kind = KindUserGroup;
    // A percentage of -1 marks a group with a fixed number of users, here 1.
    // EditUserGroupProperties relies on the same marker to tell fixed groups from scalable ones.
    record->fixedUsers = 1;
    record->percentage = -1;
    const QString proposed = NextGroupName(KindUserGroup);
    record->name = proposed;
    if (InsertPrompt()) {
        // On cancel the proposed number is handed back, so that the next insertion offers it
        // again.
        if (!RunUserGroupInsertDialog(*record, proposed)) {
            --m_nDefaultNameCounter;
            return;
        }
        // A name typed by the user leaves the proposed number unused. If 5 was proposed and the
        // user entered another name, the counter returns to 4 and the next group is offered 5.
        if (record->name != proposed)
            --m_nDefaultNameCounter;
    }
    // The name is copied out first because the record is moved in the next call. Reading
    // record->name among the arguments of that same call could go through an already emptied
    // pointer, as argument order is not fixed.
    const QString name = record->name;
    PlaceNewItem(target, KindUserGroup, name, std::move(record));
}

void CScheduleView::OnInsertComputerGroup()
{
    const TreeItem target = InsertTarget();
    auto record = std::make_unique<GroupItemData>();
    record->kind = KindComputerGroup;
    // Both counts are -1: the group has neither a fixed number of users nor a percentage. The
    // single default resource below gives it a computer entry even when no dialog is shown.
    record->fixedUsers = -1;
    record->percentage = -1;
    record->resources.Add(CGroupResource());
    record->name = NextGroupName(KindComputerGroup);
    if (InsertPrompt() && !RunComputerGroupInsertDialog(*record)) {
        --m_nDefaultNameCounter;
        return;
    }
    const QString name = record->name;
    PlaceNewItem(target, KindComputerGroup, name, std::move(record));
}

bool CScheduleView::RunUserGroupInsertDialog(GroupItemData& record, const QString&)
{
    // The dialog starts from the local computer.
    if (!CDlgInsUser::Edit(nullptr, this, record, true))
        return false;
    // The group now names its own computers, so the suite-wide prompt is switched off. This
    // happens after OK, so a cancelled dialog leaves both the option and the use counts alone.
    Suite().runOptions.promptForComputers = 0;
    AddResourceUses(&record);
    return true;
}

bool CScheduleView::RunComputerGroupInsertDialog(GroupItemData& record)
{
    // Goes into the dialog as the initial choice and is read again afterwards as the user's
    // answer.
    int prompt = 1;
    // Prompting for computers is a setting of the whole suite, so it is offered here just while
    // the first root has no children, that is, for the first group.
    const bool promptAllowed = !Tree().ItemHasChildren(FirstRoot(Tree()));
    if (!CDlgInsertComputerGroup::Edit(nullptr, this, record, true, promptAllowed, prompt))
        return false;
    // Choosing the prompt empties the resource list, and EditComputerGroupProperties later
    // recognises the choice by that empty list. Uses are counted just for the other case, where
    // the list is kept.
    if (prompt) {
        record.resources.RemoveAll();
        Suite().runOptions.promptForComputers = 1;
    } else {
        AddResourceUses(&record);
        Suite().runOptions.promptForComputers = 0;
    }
    return true;
}

bool CScheduleView::RunSyncPointDialog(CSyncPoint& point)
{
    return CDlgInsSyncNew::Edit(nullptr, this, point);
}

void CScheduleView::OnInsertTestCase()
{
    // A test case has to be picked in the dialog and has no default, so with prompting off the
    // command does nothing.
    if (!InsertPrompt())
        return;
    CItemTree& tree = Tree();
    TreeItem target = InsertTarget();
    CZandorApp* app = AfxGetZandorApp();
    CDlgInsertTestCase dlg(app ? app->m_spServer : nullptr);
    dlg.m_pView = this;
    // Both flags depend on where the items will land, so they are worked out before the dialog
    // opens, while the target is still the selected item.
    dlg.m_bShowWeight = InsertsIntoRandomSelector(target);
    dlg.m_bShowPrecondition = AllowsPrecondition(GetInsertionContainer(tree, target));
    if (dlg.DoModal() != IDOK)
        return;
    // One item per chosen test case, each after the one before; the event
    // only when a single one was chosen.
    const qsizetype n = dlg.m_testCaseNames.size();
    for (qsizetype i = 0; i < n; ++i) {
        auto record = std::make_unique<TestCaseItemData>();
        dlg.GetRecord(*record, int(i));
        // EditTestCaseProperties sets the same value again after an edit, so records written by
        // either path agree.
        record->word8 = 1;
        if (n == 1)
            UpdateEventList(QString(), record->event);
        else
            record->event.clear();
        // The icon returned for the test case becomes the item's kind. It is read from the record
        // before the record is moved into the tree.
        const int kind = CSuiteServices::Instance().GetTestCaseIcon(
            record->testCaseName, (record->flags & TestCaseItemData::kIsTestCase) != 0);
        // value() gives an empty string when there is no label at this index, where operator[]
        // would require one to exist.
        const QString name = dlg.m_testCaseLabels.value(i);
        target = PlaceNewItem(target, kind, name, std::move(record));
    }
}

void CScheduleView::OnInsertSuite()
{
    if (!InsertPrompt())
        return;
    CItemTree& tree = Tree();
    TreeItem target = InsertTarget();
    CDlgInsSuite dlg;
    dlg.m_pView = this;
    dlg.m_bShowWeight = InsertsIntoRandomSelector(target);
    dlg.m_bShowPrecondition = AllowsPrecondition(GetInsertionContainer(tree, target));
    dlg.m_bEnableOK = FALSE;
    if (dlg.DoModal() != IDOK)
        return;
    // One item per chosen suite, each after the one before; the event only
    // when a single one was chosen.
    const qsizetype n = dlg.m_suiteNames.size();
    for (qsizetype i = 0; i < n; ++i) {
        auto record = std::make_unique<SuiteItemData>();
        dlg.GetRecord(*record, int(i));
        // The old event is passed as an empty string because a new item has no earlier event to
        // give up. Edit commands pass the record's previous event instead.
        if (n == 1)
            UpdateEventList(QString(), record->event);
        else
            record->event.clear();
        const QString name = record->itemName;
        target = PlaceNewItem(target, KindNestedSuite, name, std::move(record));
    }
}

void CScheduleView::OnInsertScenario()
{
    CItemTree& tree = Tree();
    const TreeItem target = InsertTarget();
    // Fixed before the dialog, as it selects which of two dialogs runs and whether iterations,
    // weight and event are asked for.
    const bool definition = IsScenarioDefinitionContext(target, true);
    auto record = std::make_unique<ScenarioItemData>();
    record->isDefinition = definition ? 1 : 0;
    // Takes the next number without looking for an existing scenario of that name, unlike
    // NextGroupName. The number is handed back below on cancel or when the user enters another
    // name.
    const QString proposed = Numbered(kScenarioName, ++m_nDefaultNameCounter);
    record->name = proposed;
    if (InsertPrompt()) {
        if (definition) {
            CDlgInsReuse dlg;
            dlg.m_pSuiteTree = &tree;
            dlg.m_strName = proposed;
            dlg.m_pView = this;
            dlg.m_bInsert = TRUE;
            if (dlg.DoModal() != IDOK) {
                --m_nDefaultNameCounter;
                return;
            }
            record->name = dlg.m_strName;
        } else {
            CDlgInsScenario dlg;
            dlg.m_pSuiteTree = &tree;
            dlg.m_strName = proposed;
            dlg.m_pView = this;
            dlg.m_bShowWeight = InsertsIntoRandomSelector(target);
            dlg.m_nNewDefinitionKind = KindScenario;
            dlg.m_nCreatedKind = -1;
            dlg.m_strEvent = dlg.m_strOldEvent = record->event;
            if (dlg.DoModal() != IDOK) {
                --m_nDefaultNameCounter;
                return;
            }
            record->name = dlg.m_strName;
            record->iterations = dlg.m_nIterations;
            record->weight = dlg.m_nWeight;
            record->event = dlg.m_strEvent;
            UpdateEventList(QString(), record->event);
        }
        if (record->name != proposed)
            --m_nDefaultNameCounter;
    } else if (!definition && !FindScenarioByName(tree, proposed)) {
        // A reference inserted without a dialog needs something to refer to, so a definition of
        // the same name is added when none exists. If one is found, the new item simply refers to
        // it.
        InsertScenarioDefinition(tree, proposed, KindScenario);
    }
    const QString name = record->name;
    PlaceNewItem(target, KindScenario, name, std::move(record));
}

void CScheduleView::OnInsertDelay()
{
    const TreeItem target = InsertTarget();
    auto record = std::make_unique<DelayItemData>();
    record->delayKind = 0;
    record->weight = 1;
    // The default length comes from the profile and is 5 when nothing is stored there.
    record->seconds = SchedOpt("Default Delay", 5);
    if (InsertPrompt()) {
        CDlgInsDelay dlg;
        dlg.m_pView = this;
        dlg.m_nDelay = record->seconds;
        dlg.m_bShowWeight = InsertsIntoRandomSelector(target);
        if (dlg.DoModal() != IDOK)
            return;
        record->delayKind = dlg.m_nDelayType;
        // ResultSeconds is used rather than m_nDelay, so that the record holds seconds.
        record->seconds = dlg.ResultSeconds();
        record->weight = dlg.m_nWeight;
        record->event = dlg.m_strEvent;
        UpdateEventList(QString(), record->event);
    }
    // A delay has no name of its own; insertion and EditDelayProperties both pass an empty one to
    // the caption code.
    PlaceNewItem(target, KindDelay, QString(), std::move(record));
}

void CScheduleView::OnInsertSelector()
{
    const TreeItem target = InsertTarget();
    auto record = std::make_unique<SelectorItemData>();
    if (InsertPrompt()) {
        CDlgInsSelector dlg;
        dlg.m_pView = this;
        dlg.m_bShowWeight = InsertsIntoRandomSelector(target);
        if (dlg.DoModal() != IDOK)
            return;
        record->type = dlg.m_nSelectorType;
        record->count = dlg.m_nNumber;
        record->weight = dlg.m_nWeight;
        record->event = dlg.m_strEvent;
        UpdateEventList(QString(), record->event);
    }
    // Both the kind and the caption are derived from the type, and the record keeps just the type.
    // An edit that changes the type therefore has to refresh both, as EditSelectorProperties does.
    const int kind = SelectorKindForType(record->type);
    const QString name = SelectorTypeName(record->type);
    PlaceNewItem(target, kind, name, std::move(record));
}

// A sync point's settings live in the suite's list under its name and the tree item carries no
// record. The name is the sole link between the two, so the list entry and the item must get the
// same one.
void CScheduleView::OnInsertSyncPoint()
{
    const TreeItem target = InsertTarget();
    const QString proposed = Numbered(kSyncPointName, ++m_nDefaultNameCounter);
    CSyncPoint point;
    point.name = proposed;
    if (InsertPrompt()) {
        if (!RunSyncPointDialog(point)) {
            --m_nDefaultNameCounter;
            return;
        }
        if (point.name != proposed)
            --m_nDefaultNameCounter;
    }
    Suite().AddSyncPoint(point);
    PlaceNewItem(target, KindSyncPoint, point.name, nullptr);
}

// Differs from the other numbered commands: the counter is read ahead and not advanced until the
// end, so a cancelled dialog needs no correction. With the counter at 4, both the transactor and
// its scenario are proposed with number 5.
void CScheduleView::OnInsertTransactor()
{
    CItemTree& tree = Tree();
    const TreeItem target = InsertTarget();
    const QString proposed = Numbered(kTransactorName, m_nDefaultNameCounter + 1);
    auto record = std::make_unique<TransactorItemData>();
    record->name = proposed;
    // Stop mode 2 means a number of iterations, here one. RunTransactorDialog shows the iteration
    // count for this mode alone.
    record->stopMode = 2;
    record->iterations = 1;
    record->weight = 1;
    CTransactor settings;
    settings.name = proposed;
    settings.scenarioName = Numbered(kScenarioName, m_nDefaultNameCounter + 1);
    settings.coordinated = true;
    settings.rate = 1;
    settings.rateUnit = 2;
    settings.rateKind = 2;
    settings.distribution = 2;
    settings.range = 20;
    if (InsertPrompt()) {
        CDlgInsertTransactor dlg;
        dlg.m_pView = this;
        if (!RunTransactorDialog(dlg, target, true, *record, settings))
            return;
    }
    // The transactor refers to its scenario by name, so a missing definition is added before the
    // item is placed.
    if (!FindScenarioByName(tree, settings.scenarioName))
        InsertScenarioDefinition(tree, settings.scenarioName, KindScenario);
    // The number counts as used when the proposed transactor name was kept; the scenario name does
    // not matter here.
    if (record->name == proposed)
        ++m_nDefaultNameCounter;
    // FindTransactor looks settings up by name, so the list entry must carry exactly the name in
    // the item's record.
    settings.name = record->name;
    const QString name = record->name;
    PlaceNewItem(target, KindTransactor, name, std::move(record));
    Suite().AddTransactor(settings);
}

// Shows its dialog whatever InsertPrompt says, since the scripts have to be chosen. The run fields
// are read into every new record, so scripts inserted together share them.
void CScheduleView::OnInsertTestScript()
{
    CItemTree& tree = Tree();
    TreeItem target = InsertTarget();
    CDlgInsScript dlg;
    dlg.m_pView = this;
    dlg.m_nDependencies = 0;
    dlg.m_nMethod = 0;
    dlg.m_strMethod = QStringLiteral("<None>");
    dlg.m_bShowWeight = InsertsIntoRandomSelector(target);
    dlg.m_bShowPrecondition = AllowsPrecondition(GetInsertionContainer(tree, target));
    dlg.m_strScriptName.clear();
    if (dlg.DoModal() != IDOK)
        return;
    // One item per chosen script, each after the one before; only the first
    // takes the event.
    for (qsizetype i = 0; i < dlg.m_scriptLocations.size(); ++i) {
        auto record = std::make_unique<ScriptItemData>();
        record->location = dlg.m_scriptLocations[i];
        record->source = dlg.m_scriptSources.value(i);
        // An absolute location is a file path, so the name comes from the dialog's script name; a
        // relative location is a datastore name and is used itself. If the script type has no
        // display form, that text is shown as it is.
        record->name = ScriptItemName(record->location, record->source, dlg.m_strScriptName);
        dlg.GetRunFields(*record);
        if (i == 0) {
            record->event = dlg.m_strEvent;
            UpdateEventList(QString(), record->event);
        }
        const int kind = ScriptKind(record->source);
        const QString name = record->name;
        target = PlaceNewItem(target, kind, name, std::move(record));
    }
}

void CScheduleView::OnInsertExecutable()
{
    const TreeItem target = InsertTarget();
    auto record = std::make_unique<ExecutableItemData>();
    // Edit fills the new record directly. On cancel the record is dropped with its unique_ptr and
    // nothing has reached the tree or the event list.
    if (!CDlgInsExe::Edit(nullptr, this, *record, InsertsIntoRandomSelector(target)))
        return;
    UpdateEventList(QString(), record->event);
    const QString name = record->fileName;
    PlaceNewItem(target, KindExecutable, name, std::move(record));
}

// Shared by insertion and editing. When inserting, the item is the target the new one is placed
// by; when editing, it is the transactor itself. Record and settings are written after OK and stay
// untouched on cancel. The event list is updated here, so callers must not do it again.
bool CScheduleView::RunTransactorDialog(CDlgInsertTransactor& dlg, TreeItem item, bool inserting,
                                        TransactorItemData& record, CTransactor& settings)
{
    const CItemTree& tree = Tree();
    dlg.m_strName = record.name;
    dlg.m_strScenario = settings.scenarioName;
    // Stop mode 1 keeps its duration out of the dialog.
    dlg.m_bIterationsElsewhere = record.stopMode == 2 ? 0 : 1;
    // A record with another stop mode shows 1 in the dialog. Its own iteration count is not
    // changed unless the user switches to counting iterations.
    dlg.m_nIterations = record.stopMode == 2 ? record.iterations : 1;
    SettingsToDialog(settings, dlg);
    dlg.m_nWeight = record.weight;
    dlg.m_strEvent = dlg.m_strOldEvent = record.event;
    dlg.m_bShowWeight = inserting ? InsertsIntoRandomSelector(item) : ParentIsRandomSelector(item);
    dlg.m_nSelectorKind = FindSelectorParent(tree, item);
    if (dlg.DoModal() != IDOK)
        return false;
    // Copied now because record.event is overwritten before UpdateEventList needs the previous
    // value.
    const QString oldEvent = record.event;
    record.name = dlg.m_strName;
    if (dlg.m_bIterationsElsewhere == 0) {
        record.stopMode = 2;
        record.iterations = dlg.m_nIterations;
    } else {
        record.stopMode = 1;
    }
    record.weight = dlg.m_nWeight;
    record.event = dlg.m_strEvent;
    UpdateEventList(oldEvent, record.event);
    SettingsFromDialog(dlg, settings);
    return true;
}

// ---------------------------------------------------------------- Run Properties

void CScheduleView::OnEditRunProperties()
{
    // Dispatches on the item's kind, not on its record type. Script kinds come from the script
    // type manager, so they are tested last, after the fixed kinds; whatever remains gets the
    // unknown type message.
    CItemTree& tree = Tree();
    const TreeItem item = InsertTarget();
    if (!item)
        return;
    const int kind = KindOf(tree, item);
    if (IsScenarioKind(kind)) {
        // A scenario without a record is a top-level entry with no properties. This test is also
        // what lets EditScenarioProperties use the record without checking it.
        if (!Record<ScenarioItemData>(tree, item)) {
            AfxMessageBox(AfxLoadString(kNoTopLevelProperties), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        EditScenarioProperties(item);
    } else if (kind == KindUserGroup) {
        if (!Record<GroupItemData>(tree, item)) {
            AfxMessageBox(AfxLoadString(kNoTopLevelProperties), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        EditUserGroupProperties(item);
    } else if (kind == KindSyncPoint) {
        EditSyncPointProperties(item);
    } else if (kind == KindDelay) {
        EditDelayProperties(item);
    } else if (IsSelectorKind(kind)) {
        EditSelectorProperties(item);
    } else if (kind == KindExecutable) {
        EditExecutableProperties(item);
    } else if (kind == KindTransactor) {
        EditTransactorProperties(item);
    } else if (kind == KindComputerGroup) {
        EditComputerGroupProperties(item);
    } else if (kind == KindNestedSuite) {
        EditSuiteItemProperties(item);
    } else if (IsTestCaseKind(kind)) {
        EditTestCaseProperties(item);
    } else if (CSuiteServices::Instance().GetScriptTypeManager().IsScriptKind(kind)) {
        EditScriptProperties(item);
    } else {
        AfxMessageBox(AfxLoadString(kUnknownType), MB_OK | MB_ICONEXCLAMATION);
    }
}

void CScheduleView::EditScenarioProperties(TreeItem item)
{
    CItemTree& tree = Tree();
    auto* record = Record<ScenarioItemData>(tree, item);
    const QString oldName = GetSuiteItemName(tree, item);
    if (IsScenarioDefinitionContext(item, false)) {
        CDlgInsReuse dlg;
        dlg.m_pSuiteTree = &tree;
        dlg.m_strName = oldName;
        dlg.m_bInsert = FALSE;
        dlg.m_pView = this;
        if (dlg.DoModal() != IDOK)
            return;
        // A change in letter case alone skips the renaming of the definition and its references,
        // but the new spelling still goes into this record and caption.
        if (dlg.m_strName.compare(oldName, Qt::CaseInsensitive) != 0) {
            // The definition is renamed first. If that is refused, the references, this record and
            // the caption all keep the old name.
            if (!RenameScenarioDefinition(tree, oldName, dlg.m_strName))
                return;
            RenameScenarioReferences(tree, oldName, dlg.m_strName, ShowNumbers());
        }
        // Fetched again because the dialog and the renaming both work on the tree, so the earlier
        // pointer is not relied on.
        record = Record<ScenarioItemData>(tree, item);
        record->name = dlg.m_strName;
        RebuildCaption(item, dlg.m_strName);
        return;
    }
    CDlgInsScenario dlg;
    dlg.m_pSuiteTree = &tree;
    dlg.m_strName = oldName;
    dlg.m_pView = this;
    dlg.m_nIterations = record->iterations;
    dlg.m_strEvent = dlg.m_strOldEvent = record->event;
    dlg.m_nWeight = record->weight;
    dlg.m_bShowWeight = ParentIsRandomSelector(item);
    dlg.m_nNewDefinitionKind = KindScenario;
    dlg.m_nCreatedKind = KindOf(tree, item);
    if (dlg.DoModal() != IDOK)
        return;
    record = Record<ScenarioItemData>(tree, item);
    // Must come before record->event is assigned, or the old and new events would be the same and
    // the list could not follow the change.
    UpdateEventList(record->event, dlg.m_strEvent);
    record->name = dlg.m_strName;
    record->iterations = dlg.m_nIterations;
    record->event = dlg.m_strEvent;
    record->weight = dlg.m_nWeight;
    RebuildCaption(item, dlg.m_strName);
}

void CScheduleView::EditDelayProperties(TreeItem item)
{
    auto* record = Record<DelayItemData>(Tree(), item);
    if (!record)
        return;
    CDlgInsDelay dlg;
    dlg.m_pView = this;
    dlg.m_nDelayType = record->delayKind;
    dlg.m_nDelay = record->seconds;
    dlg.m_nWeight = record->weight;
    dlg.m_strEvent = dlg.m_strOldEvent = record->event;
    dlg.m_bShowWeight = ParentIsRandomSelector(item);
    if (dlg.DoModal() != IDOK)
        return;
    UpdateEventList(record->event, dlg.m_strEvent);
    record->delayKind = dlg.m_nDelayType;
    record->seconds = dlg.ResultSeconds();
    record->weight = dlg.m_nWeight;
    record->event = dlg.m_strEvent;
    RebuildCaption(item, QString());
}

void CScheduleView::EditSelectorProperties(TreeItem item)
{
    CItemTree& tree = Tree();
    auto* record = Record<SelectorItemData>(tree, item);
    if (!record)
        return;
    CDlgInsSelector dlg;
    dlg.m_pView = this;
    dlg.m_nSelectorType = record->type;
    dlg.m_nNumber = record->count;
    dlg.m_strEvent = dlg.m_strOldEvent = record->event;
    dlg.m_nWeight = record->weight;
    // Types 6 and 7 count as a coverage choice already made when the dialog opens.
    dlg.m_bCoverageTouched = record->type == 6 || record->type == 7;
    // The selector's children limit which types it may change to. Whether a transactor is
    // coordinated is kept in the suite's transactor list and not in the item's record, so that
    // list is passed along.
    dlg.m_bRestrictAll = HasSyncPointChild(tree, item);
    dlg.m_bRestrictRandom = HasCoordinatedTransactorChild(tree, item, Suite().transactors);
    dlg.m_bRestrictParallel = HasTransactorChild(tree, item);
    dlg.m_bShowWeight = ParentIsRandomSelector(item);
    if (dlg.DoModal() != IDOK)
        return;
    UpdateEventList(record->event, dlg.m_strEvent);
    record->type = dlg.m_nSelectorType;
    record->count = dlg.m_nNumber;
    record->event = dlg.m_strEvent;
    record->weight = dlg.m_nWeight;
    // The image is the item's kind, so ParentIsRandomSelector and AllowsPrecondition follow the
    // new type for the children from here on.
    tree.SetItemImage(item, SelectorKindForType(record->type));
    RebuildCaption(item, SelectorTypeName(record->type));
    // The children's weights show under a random selector only.
    if (ShowNumbers() && tree.ItemHasChildren(item))
        ShowNumericValues();
}

void CScheduleView::EditUserGroupProperties(TreeItem item)
{
    CItemTree& tree = Tree();
    auto* record = Record<GroupItemData>(tree, item);
    if (!record)
        return;
    CSuite& suite = Suite();
    // The dialog works on a copy. The record in the tree must keep the old name, resources and
    // user count until the steps below have compared and released them.
    GroupItemData edited = *record;
    if (!CDlgInsUser::Edit(nullptr, this, edited, false))
        return;
    // Comes before the other changes: a refused name ends the edit with nothing altered. It also
    // moves the suite's references to the new name, which is why user options are removed under
    // edited.name below.
    if (!RenameGroup(item, record->name, edited.name, 665))
        return;
    suite.runOptions.promptForComputers = 0;
    // The old resources are released and the new ones counted even when the list did not change,
    // which keeps the two sides balanced.
    ReleaseResourceUses(*record);
    AddResourceUses(&edited);
    // Fixed before and after: options are dropped just when the group shrinks. Going from 10 users
    // to 6 calls RemoveGroupUserOptions with 6, while growing from 6 to 10 removes nothing. A
    // scalable group made fixed also needs no removal.
    if (edited.percentage == -1) {
        if (record->percentage == -1 && edited.fixedUsers < record->fixedUsers)
            suite.RemoveGroupUserOptions(edited.name, edited.fixedUsers);
    } else if (record->percentage == -1) {
        // A scalable group keeps only its group-wide options.
        suite.RemoveGroupUserOptions(edited.name, 0);
    }
    *record = edited;
    RebuildCaption(item, record->name);
}

void CScheduleView::EditComputerGroupProperties(TreeItem item)
{
    CItemTree& tree = Tree();
    auto* record = Record<GroupItemData>(tree, item);
    if (!record)
        return;
    CSuite& suite = Suite();
    GroupItemData edited = *record;
    // The prompt is offered when it is already in force or when this is the sole group under the
    // first root. The limit is 2 here, against no children on insertion, because the edited group
    // is itself one of the children.
    const bool promptAllowed =
        suite.runOptions.promptForComputers != 0 || tree.CountChildren(FirstRoot(tree)) < 2;
    // An empty resource list is how a group that prompts for its computers is stored.
    int prompt = record->resources.GetSize() == 0 ? 1 : 0;
    if (!CDlgInsertComputerGroup::Edit(nullptr, this, edited, false, promptAllowed, prompt))
        return;
    if (!RenameGroup(item, record->name, edited.name, 5329))
        return;
    // Has to run while the record still holds the old resource list, since the assignment below
    // replaces it.
    ReleaseResourceUses(*record);
    if (prompt) {
        edited.resources.RemoveAll();
        suite.runOptions.promptForComputers = 1;
    } else {
        AddResourceUses(&edited);
        suite.runOptions.promptForComputers = 0;
    }
    *record = edited;
    RebuildCaption(item, record->name);
}

// Checks a new name and updates the suite's references to it, but leaves the item's own record and
// caption to the caller. An unchanged name succeeds at once. The refusal argument is the string id
// of the message shown when another group has the name.
bool CScheduleView::RenameGroup(TreeItem item, const QString& oldName, const QString& newName, int refusal)
{
    if (newName == oldName)
        return true;
    CItemTree& tree = Tree();
    // User groups and computer groups sit side by side under the first root, so a name must differ
    // from both sorts. The comparison is exact, so names that differ in letter case are accepted.
    for (TreeItem g = tree.GetChild(FirstRoot(tree)); g; g = tree.GetNextSibling(g))
        if (g != item && GetSuiteItemName(tree, g) == newName) {
            AfxMessageBox(AfxLoadString(refusal), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    Suite().RenameGroupReferences(oldName, newName);
    return true;
}

// The counterpart of AddResourceUses for the computers a group gives up. Master resources are
// passed over, as are names that the suite's computer list does not know.
void CScheduleView::ReleaseResourceUses(const GroupItemData& record)
{
    CSuite& suite = Suite();
    for (int i = 0; i < record.resources.GetSize(); ++i) {
        const CGroupResource* r = record.resources.ElementAt(i);
        if (!r || r->IsMaster())
            continue;
        // Resources refer to computers by asset name but RemoveComputer takes the display name,
        // hence the lookup in between.
        if (const CComputer* c = suite.FindComputerByAssetName(r->name))
            suite.RemoveComputer(c->displayName);
    }
}

void CScheduleView::EditSyncPointProperties(TreeItem item)
{
    CSuite& suite = Suite();
    const QString oldName = GetSuiteItemName(Tree(), item);
    CSyncPoint* listed = suite.FindSyncPoint(oldName);
    // Edited as a copy so that cancelling leaves the suite's list untouched. When the list has no
    // entry, editing starts from default settings under the item's caption name.
    CSyncPoint point = listed ? *listed : CSyncPoint{};
    if (!listed)
        point.name = oldName;
    if (!CDlgInsSyncNew::Edit(nullptr, this, point))
        return;
    // A new name moves this item from the old entry to another one. With the name unchanged the
    // entry is updated in place, which keeps its use count. An entry that was missing is added.
    if (point.name != oldName || !listed) {
        if (listed)
            suite.RemoveSyncPoint(oldName);
        suite.AddSyncPoint(point);
    } else {
        UpdateListed(*listed, point);
    }
    RebuildCaption(item, point.name);
}

void CScheduleView::EditSuiteItemProperties(TreeItem item)
{
    CItemTree& tree = Tree();
    auto* record = Record<SuiteItemData>(tree, item);
    if (!record)
        return;
    SuiteItemData edited = *record;
    if (!CDlgInsSuite::Edit(nullptr, this, edited, ParentIsRandomSelector(item),
                            AllowsPrecondition(tree.GetParent(item))))
        return;
    // Still needs the old event, so it precedes the assignment that replaces the record.
    UpdateEventList(record->event, edited.event);
    *record = edited;
    tree.SetItemImage(item, KindNestedSuite);
    RebuildCaption(item, record->itemName);
}

void CScheduleView::EditTestCaseProperties(TreeItem item)
{
    CItemTree& tree = Tree();
    auto* record = Record<TestCaseItemData>(tree, item);
    if (!record)
        return;
    TestCaseItemData edited = *record;
    // The item's name travels separately from the record, in and out of the dialog. It is
    // therefore stored in itemName after the copy, where the assignment cannot overwrite it.
    QString name = GetSuiteItemName(tree, item);
    if (!CDlgInsertTestCase::Edit(nullptr, this, edited, name, ParentIsRandomSelector(item),
                                  AllowsPrecondition(tree.GetParent(item))))
        return;
    UpdateEventList(record->event, edited.event);
    edited.word8 = 1;
    *record = edited;
    record->itemName = name;
    // The edit may have chosen another test case or changed the flag, and both decide the icon and
    // so the item's kind.
    tree.SetItemImage(item, CSuiteServices::Instance().GetTestCaseIcon(
                                record->testCaseName, (record->flags & TestCaseItemData::kIsTestCase) != 0));
    RebuildCaption(item, name);
}

void CScheduleView::EditScriptProperties(TreeItem item)
{
    CItemTree& tree = Tree();
    auto* record = Record<ScriptItemData>(tree, item);
    if (!record)
        return;
    CDlgInsProc dlg;
    dlg.m_pView = this;
    dlg.SetRecord(*record);
    dlg.m_bShowWeight = ParentIsRandomSelector(item);
    dlg.m_bShowPrecondition = AllowsPrecondition(tree.GetParent(item));
    CZandorApp* app = AfxGetZandorApp();
    // Without an application object there is no server to ask, and the script counts as
    // unresolved.
    const bool resolves = app && scriptsources::Resolves(app->m_spServer, *record);
    // For a script that cannot be found the dialog opens with OK disabled and the name marked as
    // deleted. The item's own record keeps its plain name unless the dialog is accepted.
    dlg.m_bEnableOK = resolves;
    if (!resolves)
        dlg.m_strScriptName = FormatInserts(SuiteString(suitestr::DeletedSuffix), {record->name});
    if (dlg.DoModal() != IDOK)
        return;
    UpdateEventList(record->event, dlg.m_strEvent);
    record->location = dlg.m_strLocation;
    record->source = dlg.m_strSource;
    record->event = dlg.m_strEvent;
    dlg.GetRunFields(*record);
    record->name = dlg.m_strScriptName;
    // A newly picked script can be of another type, so the kind is derived again from the source
    // just stored.
    tree.SetItemImage(item, ScriptKind(record->source));
    RebuildCaption(item, record->name);
}

void CScheduleView::EditExecutableProperties(TreeItem item)
{
    auto* record = Record<ExecutableItemData>(Tree(), item);
    if (!record)
        return;
    ExecutableItemData edited = *record;
    if (!CDlgInsExe::Edit(nullptr, this, edited, ParentIsRandomSelector(item)))
        return;
    // Compares the untouched record with the edited copy, so it has to run before the copy is
    // written back.
    UpdateEventList(record->event, edited.event);
    *record = edited;
    RebuildCaption(item, record->fileName);
}

// A transactor is kept in two places: run fields in the item's record, settings in the suite's
// list under the same name. Both are edited as copies and written back after OK, with
// RunTransactorDialog having already updated the event list.
void CScheduleView::EditTransactorProperties(TreeItem item)
{
    auto* record = Record<TransactorItemData>(Tree(), item);
    if (!record)
        return;
    CSuite& suite = Suite();
    const QString oldName = record->name;
    CTransactor* listed = suite.FindTransactor(oldName);
    CTransactor settings = listed ? *listed : CTransactor{};
    if (!listed)
        settings.name = oldName;
    TransactorItemData edited = *record;
    CDlgInsertTransactor dlg;
    dlg.m_pView = this;
    if (!RunTransactorDialog(dlg, item, false, edited, settings))
        return;
    // A renamed transactor leaves its old entry and is added under the new name. With the same
    // name a listed entry is updated in place and keeps its use count, and a missing one is added.
    if (edited.name != oldName) {
        if (listed)
            suite.RemoveTransactor(oldName);
        suite.AddTransactor(settings);
    } else if (listed) {
        UpdateListed(*listed, settings);
    } else {
        suite.AddTransactor(settings);
    }
    *record = edited;
    // The dialog may name a scenario that does not exist yet, so its definition is added, as on
    // insertion.
    if (!FindScenarioByName(Tree(), settings.scenarioName))
        InsertScenarioDefinition(Tree(), settings.scenarioName, KindScenario);
    RebuildCaption(item, record->name);
}

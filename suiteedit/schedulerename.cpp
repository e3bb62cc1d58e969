// Renaming suite items in place: the begin decides whether the item may get
// a new name at all, the end whether the typed name is valid for its kind,
// and an accepted name is carried into the record and the side lists.
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "suite/itemcaption.h"
#include "suite/itemrecords.h"
#include "suite/suite.h"
#include "suite/suiteenvironment.h"
#include "suite/suiteitemkind.h"
#include "suite/suiteservices.h"
#include "suite/suitetext.h"
#include "suite/suitetree.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"
#include "suiteedit/suitetreewidget.h"

namespace
{
constexpr int kBlank = 466;
constexpr int kInvalidChars = 5071;
constexpr int kNumbersShown = 5218;
constexpr int kNotForDelays = 5219;
constexpr int kNotForTestCases = 5267;
constexpr int kNotForSuites = 5277;
constexpr int kScenarioTooLong = 5224;
constexpr int kScenarioMissing = 5013;
constexpr int kScenarioExists = 5015;
constexpr int kNoQuote = 5301;
constexpr int kGroupNameUsed = 5023;
constexpr int kGroupTooLong = 5226;
constexpr int kSyncTooLong = 5225;
constexpr int kExecutableTooLong = 5222;
constexpr int kMaxName = 40;
constexpr int kMaxExecutable = 259;

// Lengths count the bytes of the stored text.
int ByteLength(const QString& text)
{
    return int(suitefile::EncodeText(text).size());
}

void Warn(const QString& text)
{
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
} // namespace

void CScheduleView::EditLabel(TreeItem item)
{
    if (QTreeWidgetItem* w = WidgetItem(item)) {
        m_pTreeCtrl->setCurrentItem(w);
        m_pTreeCtrl->editItem(w, 0);
    }
}

// Returns true to refuse the edit and false to let it start. An accepted start saves the caption
// and raises m_bLabelEdit, and OnEndLabelEdit takes no name without that flag.
bool CScheduleView::OnBeginLabelEdit(TreeItem item)
{
    CItemTree& tree = Tree();
    if (!item || IsRoot(tree, item) || IsReadOnly())
        return true;
    const int kind = tree.GetItemImage(item);
    const bool numbers = CSuiteEnvironment::ShowNumericValues();
    if (IsScenarioKind(kind) || kind == KindSyncPoint || kind == KindExecutable || IsGroupKind(kind)) {
        m_strSavedLabel = tree.GetItemText(item);
        if (numbers) {
            Warn(AfxLoadString(kNumbersShown));
            return true;
        }
        m_bLabelEdit = true;
        return false;
    }
    // Kinds other than these two share the last message, so a selector or a script gets it as well
    // as a delay.
    if (kind == KindNestedSuite)
        Warn(AfxLoadString(kNotForSuites));
    else if (IsTestCaseKind(kind))
        Warn(AfxLoadString(kNotForTestCases));
    else
        Warn(AfxLoadString(kNotForDelays));
    return true;
}

// Returns true when the typed name was taken over. A null typed pointer ends the edit without a
// change. The kind picks the block of checks, and within it the first failed check refuses the
// name before anything is written.
bool CScheduleView::OnEndLabelEdit(TreeItem item, const QString* typed)
{
    // The flag is read and cleared ahead of the early return, so one begin covers one end, even a
    // cancelled one.
    const bool wasEditing = m_bLabelEdit;
    m_bLabelEdit = false;
    if (!typed || !item || !wasEditing || CSuiteEnvironment::ShowNumericValues())
        return false;
    CItemTree& tree = Tree();
    CSuite& suite = Suite();
    const QString text = *typed;
    const int kind = tree.GetItemImage(item);
    CTreeItemData* data = tree.GetItemData(item);
    // The name before the edit is cut from the caption saved at the begin; the tree's current
    // caption serves when nothing was saved.
    const QString oldName = ItemNameOfCaption(m_strSavedLabel.isEmpty() ? tree.GetItemText(item) : m_strSavedLabel);

    // A refusal: its message, then the caption again from the record.
    auto refuse = [&](const QString& message) {
        Warn(message);
        FormatScheduleItemLabel(tree, item, oldName, false);
        Repaint();
        return false;
    };
    // Callers update the record or the suite's lists first, since this step writes just the
    // caption, the modified mark and the screen.
    auto accept = [&](const QString& name) {
        FormatScheduleItemLabel(tree, item, name, false);
        SetModified(TRUE);
        Repaint();
        return true;
    };

    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')))
        return refuse(AfxLoadString(kInvalidChars));

    if (IsScenarioKind(kind)) {
        auto* record = dynamic_cast<ScenarioItemData*>(data);
        if (IsBlankText(text))
            return refuse(AfxLoadString(kBlank));
        // The limit is inclusive: 40 bytes pass, 41 are refused.
        if (ByteLength(text) > kMaxName)
            return refuse(AfxFormatString(kScenarioTooLong, {kMaxName}));
        if (!record)
            return refuse(AfxLoadString(kInvalidChars));
        // An item that is no definition refers to a scenario by name. A new name points it at
        // another scenario and leaves the old definition as it is.
        if (!record->isDefinition) {
            if (!FindScenarioByName(tree, text)) {
                // Answering no puts the old caption back and leaves the record alone, so the item
                // still refers to its former scenario.
                if (AfxMessageBox(kScenarioMissing, MB_YESNO | MB_ICONQUESTION) != IDYES) {
                    FormatScheduleItemLabel(tree, item, oldName, false);
                    Repaint();
                    return false;
                }
                // The definition takes the kind of the branch it is placed in.
                int defKind = GetTopLevelItemKind(tree, item);
                // When the branch is of no scenario kind, such as a group, the new definition
                // becomes a KindScenario.
                if (!IsScenarioKind(defKind))
                    defKind = KindScenario;
                InsertScenarioDefinition(tree, text, defKind);
            }
            record->name = text;
            return accept(text);
        }
        // Two definitions may not share a name, because references find theirs by name alone.
        const TreeItem other = FindScenarioByName(tree, text);
        if (other && other != item)
            return refuse(AfxLoadString(kScenarioExists));
        if (other == item) {
            record->name = text;
            return accept(text);
        }
        // References are found by the old name, so they are rewritten before the record loses it.
        RenameScenarioReferences(tree, record->name, text, false);
        record->name = text;
        return accept(text);
    }

    if (IsGroupKind(kind)) {
        auto* record = dynamic_cast<GroupItemData*>(data);
        if (IsBlankText(text))
            return refuse(AfxLoadString(kBlank));
        if (text.contains(QLatin1Char('"')))
            return refuse(AfxLoadString(kNoQuote));
        if (const TreeItem other = FindGroupByName(tree, text); other && other != item)
            return refuse(AfxLoadString(kGroupNameUsed));
        if (ByteLength(text) > kMaxName)
            return refuse(AfxFormatString(kGroupTooLong, {kMaxName}));
        // The record's name is preferred as the key for the references; the one cut from the
        // caption stands in when there is no record.
        const QString previous = record ? record->name : oldName;
        suite.RenameGroupReferences(previous, text);
        if (record)
            record->name = text;
        return accept(text);
    }

    if (kind == KindSyncPoint) {
        if (IsBlankText(text))
            return refuse(AfxLoadString(kBlank));
        if (ByteLength(text) > kMaxName)
            return refuse(AfxFormatString(kSyncTooLong, {kMaxName}));
        // The suite finds sync points by name, so a rename is a removal and a new entry. The old
        // point is copied first, which keeps its other fields and avoids using the pointer after
        // the removal. With no old point, a default one is added under the new name.
        CSyncPoint point;
        if (const CSyncPoint* old = suite.FindSyncPoint(oldName))
            point = *old;
        point.name = text;
        suite.RemoveSyncPoint(oldName);
        suite.AddSyncPoint(point);
        return accept(text);
    }

    if (kind == KindExecutable) {
        auto* record = dynamic_cast<ExecutableItemData*>(data);
        if (IsBlankText(text))
            return refuse(AfxLoadString(kBlank));
        if (ByteLength(text) > kMaxExecutable)
            return refuse(AfxFormatString(kExecutableTooLong, {kMaxExecutable}));
        if (record)
            record->fileName = text;
        return accept(text);
    }
    return false;
}

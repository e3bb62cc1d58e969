/*
 * Shows the project's test scripts in a tree and carries out commands on the selected one. Rows
 * hold a key and a type rather than an asset, and SelectedScript turns the current row back into
 * an asset for the commands. DoCommand dispatches the ids that the menus are filled with. The
 * source-control entry points share one routine, which commits the new state to the asset, then
 * works on the version store, and restores the asset if that second step fails. Refresh rebuilds
 * the tree, so a row pointer must not be kept across a call that may lead to it.
 */
#include "assets/testscriptctrl.h"

#include "app/zandorapp.h"
#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"
#include "platform/srcctl/sourcecontrol.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vexui/vexscriptsource.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both roles are stored in column 0 of a row, whichever column is shown or clicked, so readers
// must ask column 0 as well.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTypeRole = Qt::UserRole + 1;
enum Column { ColName = 0, ColType = 1, ColStatus = 2, ColVersion = 3 };

// Without an application object the error is dropped silently.
void ShowComError(const _com_error& e)
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->DisplayComError(e);
}

} // namespace

CTestScriptCtrl::CTestScriptCtrl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Test Script Display"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTree = new QTreeWidget(this);
    m_pTree->setColumnCount(4);
    m_pTree->setHeaderLabels({tr("Name"), tr("Type"), tr("Status"), tr("Version")});
    m_pTree->setRootIsDecorated(true);
    m_pTree->setUniformRowHeights(true);
    m_pTree->header()->setStretchLastSection(true);
    layout->addWidget(m_pTree);
    setFocusProxy(m_pTree);
    // Source rows carry another type and are filtered out here, so a double click on them keeps
    // the tree's own expand and collapse behaviour.
    connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->data(0, kTypeRole).toString() == QLatin1String(vex::type::Script))
            OpenSelected();
    });
    // The tree's own context menu request reaches the control.
    m_pTree->setContextMenuPolicy(Qt::NoContextMenu);
}

CTestScriptCtrl::~CTestScriptCtrl() = default;

// Builds the store from the project's data folder on each call, so it follows a change of project.
// With no project the folder is an empty string.
srcctl::CSourceControl CTestScriptCtrl::Store() const
{
    return srcctl::CSourceControl::OfProject(m_project ? m_project->DataFolder() : QString());
}

// Gives an empty name both when there is no project and when the datastore reports an error;
// callers can't tell the two apart.
QString CTestScriptCtrl::UserName() const
{
    try {
        return m_project ? m_project->CurrentUser()->Name() : QString();
    } catch (const _com_error&) {
        return {};
    }
}

// An error while asking for the right counts as not having it, so the commands that depend on it
// are disabled rather than offered.
bool CTestScriptCtrl::MayChange() const
{
    try {
        return m_project && m_project->CurrentUser()->HasRight(QLatin1String(vex::type::Script), vex::right::Change) != 0;
    } catch (const _com_error&) {
        return false;
    }
}

long CTestScriptCtrl::SetProject(const vex::IVexProjectPtr& project)
{
    // The project must be set before the refresh, which reads it. A null project leaves the tree
    // empty, because Refresh clears the rows before it tests for one.
    m_project = project;
    Refresh();
    emit MenusChanged();
    return 0;
}

void CTestScriptCtrl::FillItem(QTreeWidgetItem* item, const vex::IVexAssetPtr& script)
{
    item->setText(ColName, script->Name());
    item->setText(ColType, script->Property(QStringLiteral("Type")).toString());
    // The status text comes from the asset's stored bits, while the version below comes from the
    // store. A checked-out script has both bits, 1 | 2 = 3, so the checked-out bit has to be
    // tested first; otherwise it would read as checked in.
    const int stored = script->Property(QStringLiteral("SourceControlState")).toInt();
    QString status;
    if (stored & CheckedOut)
        status = AfxFormatString1(IDS_CHECKED_OUT_BY, script->Property(QStringLiteral("CheckedOutBy")).toString());
    else if (stored & Controlled)
        status = AfxLoadString(IDS_CHECKED_IN);
    item->setText(ColStatus, status);
    const srcctl::ElementState state = Store().State(script->Key());
    // The last entry of the list is taken as the current version. A script that isn't under source
    // control gets an empty cell.
    item->setText(ColVersion, state.controlled && !state.versions.isEmpty()
                                  ? QString::number(state.versions.last().number) : QString());
}

void CTestScriptCtrl::Refresh()
{
    // The key must be taken before the tree is cleared, since the selection goes with the rows.
    // The key is used, not the name, so a renamed script stays selected.
    const vex::IVexAssetPtr selected = SelectedScript();
    const QString keep = selected ? selected->Key() : QString();
    m_pTree->clear();
    if (!m_project)
        return;
    QTreeWidgetItem* current = nullptr;
    try {
        // Scripts refer to their source by name, so the map is keyed by name and must be filled
        // before the scripts are read. If two sources share a name, the later one gets the
        // scripts.
        QMap<QString, QTreeWidgetItem*> bySource;
        const vex::IVexAssetCollectionPtr sources = m_project->Assets(QLatin1String(vex::type::TestScriptSource));
        // The datastore's collections count from 1, so the last valid index is Count() itself.
        for (long i = 1; i <= sources->Count(); ++i) {
            const vex::IVexAssetPtr source = sources->Item(i);
            auto* item = new QTreeWidgetItem(m_pTree, QStringList{source->Name()});
            item->setData(0, kKeyRole, source->Key());
            item->setData(0, kTypeRole, QString::fromLatin1(vex::type::TestScriptSource));
            item->setText(ColType, source->Property(QStringLiteral("ScriptType")).toString());
            bySource.insert(source->Name(), item);
        }
        const vex::IVexAssetCollectionPtr scripts = m_project->AllAssets(QLatin1String(vex::type::Script));
        for (long i = 1; i <= scripts->Count(); ++i) {
            const vex::IVexAssetPtr script = scripts->Item(i);
            // The lookup gives null when no source has that name; the script then becomes a
            // top-level row instead of vanishing from the tree.
            QTreeWidgetItem* parent = bySource.value(script->Property(QStringLiteral("Source")).toString());
            auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_pTree);
            item->setData(0, kKeyRole, script->Key());
            item->setData(0, kTypeRole, QString::fromLatin1(vex::type::Script));
            FillItem(item, script);
            if (script->Key() == keep)
                current = item;
        }
    } catch (const _com_error& e) {
        // The rows added before the error stay, and the steps below still run on this partial
        // tree.
        ShowComError(e);
    }
    m_pTree->expandAll();
    m_pTree->sortItems(ColName, Qt::AscendingOrder);
    // Stops short of the version column: as the last section it stretches over the remaining
    // width.
    for (int c = 0; c < ColVersion; ++c)
        m_pTree->resizeColumnToContents(c);
    m_pTree->setColumnHidden(ColVersion, !m_bShowVersions);
    // Sorting moves rows but doesn't recreate them, so the pointer found while filling is still
    // valid here.
    if (current)
        m_pTree->setCurrentItem(current);
}

// Null covers several cases: no current row, no project, a source row, or a script the datastore
// can't deliver, for instance because it was deleted meanwhile. Callers need only the one null
// test.
vex::IVexAssetPtr CTestScriptCtrl::SelectedScript() const
{
    QTreeWidgetItem* item = m_pTree ? m_pTree->currentItem() : nullptr;
    if (!item || !m_project || item->data(0, kTypeRole).toString() != QLatin1String(vex::type::Script))
        return nullptr;
    try {
        return m_project->AssetByKey(QLatin1String(vex::type::Script), item->data(0, kKeyRole).toString());
    } catch (const _com_error&) {
        return nullptr;
    }
}

// Takes the first script row with exactly this name, case included; a source of the same name is
// passed over. If nothing matches, the selection stays as it was.
bool CTestScriptCtrl::SelectScript(const QString& name)
{
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
        if ((*it)->data(0, kTypeRole).toString() == QLatin1String(vex::type::Script) && (*it)->text(ColName) == name) {
            m_pTree->setCurrentItem(*it);
            return true;
        }
    return false;
}

// Returns 0 when the entries were added and 1 when there is no menu. The ids used here must have a
// case in DoCommand.
long CTestScriptCtrl::FillEditMenu(CMenu* menu, long)
{
    if (!menu)
        return 1;
    menu->AppendMenu(MF_STRING, ID_OPEN, tr("&Open Test Script"));
    menu->AppendMenu(MF_STRING, ID_DELETE, tr("&Delete"));
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, ID_FIND, tr("&Find...\tCtrl+F"));
    menu->AppendMenu(MF_STRING, ID_FIND_NEXT, tr("Find &Next\tF3"));
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, ID_PROPERTIES, tr("P&roperties..."));
    return 0;
}

long CTestScriptCtrl::FillViewMenu(CMenu* menu, long)
{
    if (!menu)
        return 1;
    // Positions 0 and 1 put both entries ahead of whatever the menu already holds, in this order.
    menu->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_REFRESH, tr("&Refresh"));
    menu->InsertMenu(1, MF_BYPOSITION | MF_STRING | (m_bShowVersions ? MF_CHECKED : 0), ID_SHOW_VERSIONS,
                     tr("Show &Versions"));
    return 0;
}

// Returns 1 only for an id it doesn't know. A cancelled dialog, a missing selection or an error
// already shown to the user still gives 0, so the result tells whether the id was handled, not
// whether the work succeeded.
long CTestScriptCtrl::DoCommand(long id)
{
    switch (id) {
    case ID_OPEN:
        OpenSelected();
        break;
    case ID_DELETE:
        DeleteSelected();
        break;
    case ID_PROPERTIES:
        PropertiesOfSelected();
        break;
    case ID_FIND:
        Find(false);
        break;
    case ID_FIND_NEXT:
        Find(true);
        break;
    case ID_REFRESH:
        Refresh();
        break;
    case ID_SHOW_VERSIONS:
        m_bShowVersions = !m_bShowVersions;
        m_pTree->setColumnHidden(ColVersion, !m_bShowVersions);
        // The check mark is set when the View menu is filled, so the entries have to be filled
        // again to show the new state.
        emit MenusChanged();
        break;
    case ID_RUN:
        // The script knows its source only by name, so the source asset is looked up before the
        // signal can carry it. If the lookup fails, the error is shown and no run is requested.
        if (const vex::IVexAssetPtr script = SelectedScript()) {
            try {
                const vex::IVexAssetPtr source = m_project->AssetByName(
                    QLatin1String(vex::type::TestScriptSource), script->Property(QStringLiteral("Source")).toString());
                emit RunRequested(source, script->Name(), QString());
            } catch (const _com_error& e) {
                ShowComError(e);
            }
        }
        break;
    default:
        return 1;
    }
    return 0;
}

// Combines the store's state with the user's right. With the right to change, an uncontrolled
// script gives 0x01 | 0x02 = 0x03; one checked in with two versions gives 0x01 | 0x40 | 0x80 |
// 0x20 | 0x04 = 0xE5; one with a single version, checked out by this user, gives 0x01 | 0x40 |
// 0x80 | 0x08 | 0x10 = 0xD9. No selected script gives 0.
long CTestScriptCtrl::GetSourceControlState() const
{
    const vex::IVexAssetPtr script = SelectedScript();
    if (!script)
        return 0;
    long bits = CanProperties;
    const srcctl::ElementState state = Store().State(script->Key());
    const bool may = MayChange();
    const QString me = UserName();
    if (!state.controlled) {
        if (may)
            bits |= CanAdd;
        return bits;
    }
    bits |= CanVersionTree | CanHistory;
    // A comparison needs two versions, so a script that was only just added doesn't offer it.
    if (state.versions.size() > 1)
        bits |= CanCompare;
    if (!state.IsCheckedOut() && may)
        bits |= CanCheckOut;
    // Only the user who holds the check-out may end it; for others neither check-in nor undo is
    // offered.
    if (state.IsCheckedOut() && state.checkedOutBy == me && may)
        bits |= CanCheckIn | CanUndoCheckOut;
    return bits;
}

long CTestScriptCtrl::AddToSourceControl() { return SourceControl(Op::Add); }
long CTestScriptCtrl::CheckIn() { return SourceControl(Op::CheckIn); }
long CTestScriptCtrl::CheckOut() { return SourceControl(Op::CheckOut); }
long CTestScriptCtrl::UndoCheckOut() { return SourceControl(Op::Undo); }

// Returns 0 on success and 1 when no script is selected or a step fails.
long CTestScriptCtrl::SourceControl(Op op)
{
    const vex::IVexAssetPtr script = SelectedScript();
    if (!script)
        return 1;
    CWaitCursor wait;
    const QString me = UserName();
    const QString file = script->Property(QStringLiteral("FilePath")).toString();
    srcctl::CSourceControl store = Store();
    QString error;
    QByteArray content;
    // An empty path or a missing file counts as success. With any other result the && in the cases
    // below skips the store call, and the reason is left in error.
    auto readFile = [&]() -> bool {
        if (file.isEmpty())
            return true;
        const durable::ReadResult r = durable::ReadBoundedFile(file, srcctl::CSourceControl::kMaxContent, content, &error);
        if (r == durable::ReadResult::Ok || r == durable::ReadResult::Missing)
            return true;
        return false;
    };
    // Both old values must be read before the commit below overwrites them, because the rollback
    // needs them.
    const int before = script->Property(QStringLiteral("SourceControlState")).toInt();
    const QString beforeBy = script->Property(QStringLiteral("CheckedOutBy")).toString();
    // Check-out stores 1 | 2 = 3; adding, checking in and undoing all end in plain 1.
    const int after = op == Op::CheckOut ? (Controlled | CheckedOut) : Controlled;
    try {
        // The datastore first: it refuses a user without the right on test
        // scripts, and tells every client of the new state.
        script->SetProperty(QStringLiteral("SourceControlState"), after);
        script->SetProperty(QStringLiteral("CheckedOutBy"), op == Op::CheckOut ? me : QString());
        script->Commit();
    } catch (const _com_error& e) {
        script->Refresh();
        ShowComError(e);
        return 1;
    }
    bool ok = false;
    switch (op) {
    case Op::Add:
        ok = readFile() && store.Add(script->Key(), content, me, &error);
        break;
    case Op::CheckOut:
        ok = store.CheckOut(script->Key(), me, &error);
        break;
    case Op::CheckIn:
        ok = readFile() && store.CheckIn(script->Key(), content, me, QString(), &error);
        break;
    case Op::Undo:
        // The store hands back content through the pointer, and it then replaces what is in the
        // script's file.
        ok = store.UndoCheckOut(script->Key(), me, &content, &error);
        if (ok && !file.isEmpty())
            ok = durable::WriteFile(file, content, &error);
        break;
    }
    if (!ok) {
        try {
            // For example, a check-out refused by the store has already moved the asset from 1 to
            // 3, and this returns it to 1. An error during the rollback isn't shown; the message
            // below reports the original failure.
            script->SetProperty(QStringLiteral("SourceControlState"), before);
            script->SetProperty(QStringLiteral("CheckedOutBy"), beforeBy);
            script->Commit();
        } catch (const _com_error&) {
        }
        AfxMessageBox(AfxFormatString1(IDS_SOURCE_CONTROL_FAILED, error), MB_OK | MB_ICONEXCLAMATION);
    }
    Refresh();
    return ok ? 0 : 1;
}

// Reads the status from the store, unlike the tree's status column, which reads the asset's
// properties.
void CTestScriptCtrl::ShowElementProperties()
{
    const vex::IVexAssetPtr script = SelectedScript();
    if (!script)
        return;
    const srcctl::ElementState state = Store().State(script->Key());
    QString status = state.IsCheckedOut() ? AfxFormatString1(IDS_CHECKED_OUT_BY, state.checkedOutBy)
                     : state.controlled   ? AfxLoadString(IDS_CHECKED_IN)
                                          : QString();
    AfxMessageBox(AfxFormatString2(IDS_ELEMENT_PROPERTIES, script->Name(),
                                   state.controlled ? QString::number(state.versions.size()) : QStringLiteral("0")) +
                      (status.isEmpty() ? QString() : QStringLiteral("\n") + status),
                  MB_OK | MB_ICONINFORMATION);
}

void CTestScriptCtrl::ShowHistory()
{
    const vex::IVexAssetPtr script = SelectedScript();
    if (!script)
        return;
    const srcctl::ElementState state = Store().State(script->Key());
    QDialog dlg(window());
    dlg.setObjectName(QStringLiteral("ElementHistory"));
    dlg.setWindowTitle(AfxFormatString1(IDS_HISTORY_CAPTION, script->Name()));
    auto* layout = new QVBoxLayout(&dlg);
    auto* list = new QTreeWidget(&dlg);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({tr("Version"), tr("User"), tr("Date"), tr("Comment")});
    // Each row belongs to the list and the list to the dialog, so they are freed when the dialog
    // leaves scope. Times are converted to the user's local zone for display.
    for (const srcctl::Version& v : state.versions)
        new QTreeWidgetItem(list, {QString::number(v.number), v.user, v.time.toLocalTime().toString(Qt::ISODate), v.comment});
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dlg);
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    dlg.exec();
}

// A script is opened through its source, which is found by the name in the script's "Source"
// property.
void CTestScriptCtrl::OpenSelected()
{
    const vex::IVexAssetPtr script = SelectedScript();
    if (!script)
        return;
    try {
        CVexScriptSource::Find(m_project, script->Property(QStringLiteral("Source")).toString())
            ->Open(script->Name(), 0, window());
    } catch (const _com_error& e) {
        ShowComError(e);
    }
}

void CTestScriptCtrl::DeleteSelected()
{
    const vex::IVexAssetPtr script = SelectedScript();
    if (!script)
        return;
    if (AfxMessageBox(AfxFormatString1(IDS_CONFIRM_DELETE, script->Name()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    try {
        script->Delete();
    } catch (const _com_error& e) {
        ShowComError(e);
    }
    // Runs after a failed deletion too, so the tree shows what the datastore really holds.
    Refresh();
}

void CTestScriptCtrl::PropertiesOfSelected()
{
    const vex::IVexAssetPtr script = SelectedScript();
    if (!script)
        return;
    try {
        // Only the result 1 reloads the tree; other results leave the rows and selection alone.
        if (CVexAssetEditor::ShowProperties(window(), QString(), script, m_project) == 1)
            Refresh();
    } catch (const _com_error& e) {
        ShowComError(e);
    }
}

// Walks the rows from top to bottom, each source before its scripts, and skips up to and including
// the given row; null starts at the top. Matches any part of a script's name, ignoring case, and
// makes the hit the current row, which is where the next search starts.
bool CTestScriptCtrl::FindFrom(QTreeWidgetItem* after)
{
    bool passed = after == nullptr;
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it) {
        if (!passed) {
            passed = *it == after;
            continue;
        }
        if ((*it)->data(0, kTypeRole).toString() == QLatin1String(vex::type::Script) &&
            (*it)->text(ColName).contains(m_strFind, Qt::CaseInsensitive)) {
            m_pTree->setCurrentItem(*it);
            m_pTree->scrollToItem(*it);
            return true;
        }
    }
    return false;
}

// Find Next without an earlier search text asks for one like Find. Cancelling or entering nothing
// keeps the previous text. With scripts A, B and C and B current, C is tried first, then A, B and
// C, so a sole match on B is found again instead of reported missing.
void CTestScriptCtrl::Find(bool again)
{
    if (!again || m_strFind.isEmpty()) {
        bool ok = false;
        const QString text = QInputDialog::getText(window(), AfxLoadString(IDS_FIND_CAPTION), tr("Find what:"),
                                                   QLineEdit::Normal, m_strFind, &ok);
        if (!ok || text.isEmpty())
            return;
        m_strFind = text;
    }
    // From the item after the current one, then from the top.
    if (FindFrom(m_pTree->currentItem()) || FindFrom(nullptr))
        return;
    AfxMessageBox(AfxFormatString1(IDS_NOT_FOUND, m_strFind), MB_OK | MB_ICONINFORMATION);
}

void CTestScriptCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint at = event->globalPos();
    // A right click first selects the row under the pointer, so the commands act on what was
    // clicked. A click on empty space, or the menu key, keeps the current row.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QPoint local = m_pTree->viewport()->mapFromGlobal(at);
        if (QTreeWidgetItem* item = m_pTree->itemAt(local))
            m_pTree->setCurrentItem(item);
    }
    // Must follow the selection change above, or the entries would be enabled for the previous
    // row.
    const bool onScript = SelectedScript() != nullptr;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("TestScriptContextMenu"));
    auto add = [&](long id, const QString& text, bool enabled) {
        QAction* a = menu.addAction(text);
        a->setEnabled(enabled);
        a->setData(QVariant::fromValue(id));
    };
    add(ID_RUN, tr("R&un Test Script..."), onScript);
    add(ID_OPEN, tr("&Open Test Script"), onScript);
    menu.addSeparator();
    add(ID_DELETE, tr("&Delete"), onScript && MayChange());
    add(ID_PROPERTIES, tr("P&roperties..."), onScript);
    event->accept();
    // The command is queued so that it runs after this handler has returned and the local menu is
    // gone; several commands open modal dialogs. With the control as context, Qt drops the call if
    // the control is destroyed first.
    if (QAction* chosen = menu.exec(at))
        QMetaObject::invokeMethod(this, [this, id = chosen->data().toLongLong()] { DoCommand(long(id)); },
                                  Qt::QueuedConnection);
}

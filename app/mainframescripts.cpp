// The main frame's test script menus (File > New, Open and Run Test Script
// of the full client), the functional-tester commands, and the run commands
// up to the run entry, which launches nothing in this edition.
#include "app/mainframe.h"

#include "app/doctemplates.h"
#include "app/zandorapp.h"
#include "assets/assetbrowsertestplanview.h"
#include "launch/dialogs/executescriptdialog.h"
#include "launch/dialogs/executetestcasesdialog.h"
#include "launch/launchstate.h"
#include "launch/schedulecomponent.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/vexui/vexscriptsource.h"
#include "platform/win/cmdui.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/multidocdelayloadtemplate.h"
#include "platform/win/stringtable.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr UINT IDS_FILE = 35559, IDS_NEW_SCRIPT = 35560, IDS_OPEN_SCRIPT = 35561, IDS_RUN_SCRIPT = 35562;
constexpr UINT IDS_ENTRY = 33032;
constexpr UINT IDS_KELVY_JAVA = 35725, IDS_KELVY_NET = 35726, IDS_ORRIS_JAVA = 35727, IDS_ORRIS_NET = 35728;
constexpr UINT IDS_NO_CREATE = 59420, IDS_NO_RUN = 59421, IDS_RUNNING = 59422, IDS_NO_LOG_RIGHT = 59423;
constexpr UINT IDS_ADAPTER_ERROR = 5349, IDS_NO_SOURCE = 35717, IDS_SELECT_ITERATION = 59395;

// These bits are tested in pairs: the low two tell the tool platform, the high two the product.
// With 0x101, for example, the New menu gains the Kelvy Java entry and none of the other three.
constexpr quint16 kJavaTools = 0x001, kNetTools = 0x002, kKelvy = 0x100, kOrris = 0x200;

// The handler lives in a function-local static, so it is constructed on first use and can be set
// even while other static objects are still being initialized. While it is empty,
// RunThroughTemporarySuite takes the built-in road.
CMainFrame::RunEntry& Entry()
{
    static CMainFrame::RunEntry entry;
    return entry;
}
// Kept the same way as Entry(). While it is empty, the run commands fall back to ShowRunDialog.
CMainFrame::RunDialog& Dialog()
{
    static CMainFrame::RunDialog dialog;
    return dialog;
}

// The run dialogs: Run Test Script for a script, Run Test Cases for test
// cases (one root asset, or every test plan with an iteration). On OK the
// request holds the chosen build, log folder and fresh log, the computer
// and computer-list keys and the run options.
bool ShowRunDialog(const QString&, const QString& what, CMainFrame::RunRequest& r)
{
    CZandorApp* app = AfxGetZandorApp();
    const vex::IVexServerPtr server = app ? app->m_spServer : nullptr;
    // Copies what both run dialogs have in common, through their shared base class. It is called
    // after IDOK, so a cancelled dialog leaves the request as the caller filled it.
    auto takeTarget = [&r](const CRunTargetDialog& dlg) {
        r.buildAsset = dlg.Build();
        r.logFolderAsset = dlg.LogFolder();
        r.logAsset = dlg.Log();
        try {
            r.build = r.buildAsset ? r.buildAsset->Name() : QString();
            r.logFolder = r.logFolderAsset ? r.logFolderAsset->Name() : QString();
            r.log = r.logAsset ? r.logAsset->Name() : QString();
        } catch (const _com_error&) {
            // The objects are what the run takes; the names only tell.
        }
        // Emptied first, because the request may come in with computers already set and the lines
        // below append. Each chosen object then goes into one of the two lists by its asset type,
        // as its key rather than its name.
        r.computers.clear();
        r.computerLists.clear();
        for (const CObjectInfo& c : dlg.Computers())
            (c.m_strAssetType == QLatin1String(vex::type::ComputerList) ? r.computerLists : r.computers)
                << c.m_strKey;
        r.codeCoverage = dlg.GetCodeCoverage();
    };
    // A script name in the request selects the script dialog; without one the request is taken as
    // test cases. A caller must therefore fill scriptNames before the dialog, and leave it empty
    // for a test case or iteration run.
    if (!r.scriptNames.isEmpty()) {
        CExecuteScriptDialog dlg;
        dlg.SetProject(server);
        dlg.m_strScriptName = what;
        if (dlg.DoModal() != IDOK)
            return false;
        takeTarget(dlg);
        r.ignoreConfigurations = false;
        return true;
    }
    CExecuteTestCasesDialog dlg;
    dlg.SetProject(server);
    dlg.m_strRootType = r.rootType;
    dlg.m_strRootUID = r.rootKey;
    dlg.m_strRootName = r.rootName;
    dlg.m_bAllTestPlans = r.allTestPlans ? 1 : 0;
    dlg.m_strIterationUID = r.iterationKey;
    if (dlg.DoModal() != IDOK)
        return false;
    takeTarget(dlg);
    // The dialog's list replaces what the caller put in. OnRunTestCase, for instance, hands in one
    // case name, but the cases that run are those the dialog returns.
    r.caseNames.clear();
    r.caseKeys.clear();
    for (const CObjectInfo& t : dlg.TestCases()) {
        r.caseNames << t.m_strDisplayName;
        r.caseKeys << t.m_strKey;
    }
    r.ignoreConfigurations = dlg.GetIgnoreConfigurations() != 0;
    return true;
}

QString Formatted(QChar mnemonic, const QString& label)
{
    return AfxFormatString2(IDS_ENTRY, QString(mnemonic), label);
}

// Shows the error's own description when it has one and a general text from the string table
// otherwise, so the box is not left blank.
void InformAdapterError(const _com_error& e)
{
    const QString text = e.Description().isEmpty() ? AfxLoadString(IDS_ADAPTER_ERROR) : e.Description();
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

// Scripts open in the program's text file viewer.
const bool kOpenerInstalled = [] {
    // The constant exists for the side effect of its initializer, which installs the opener at
    // program start. The template pointer is tested when a file is opened, not here, so it may be
    // set later; until then opening a script does nothing.
    CVexScriptSource::SetFileOpener([](const QString& path, int) {
        if (g_pTextTemplate)
            g_pTextTemplate->OpenDocumentFile(path);
    });
    return true;
}();

// Run Test Cases of the test plans browser and of the test plan view take
// the frame's road: the same run dialog and run entry. The caller
// remembers the build and log folder from the keys handed back.
const bool kRunTestCasesInstalled = [] {
    CAssetBrowserTestPlanView::SetRunTestCasesDialog(
        [](QWidget*, const RunTestCasesRequest& in, RunTestCasesChoice& choice) {
            // The frame is looked up at each call, since none exists yet when this hook is
            // installed. Returning false tells the caller that no run was started and that the
            // choice was not filled.
            auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
            if (!frame || !in.project)
                return false;
            CMainFrame::RunRequest request;
            request.rootType = in.rootType;
            request.rootKey = in.rootKey;
            request.rootName = in.rootName;
            request.iterationKey = in.iterationKey;
            request.allTestPlans = in.allTestPlans;
            QString what = in.rootName;
            // A run started from an iteration may carry no root name. The iteration's own name is
            // then the text given to the dialog, and a key that finds no iteration ends the
            // command before any dialog appears.
            if (what.isEmpty() && !in.iterationKey.isEmpty()) {
                const vex::IVexAssetPtr iteration = in.project->AssetByKey(vex::type::Iteration, in.iterationKey);
                if (!iteration)
                    return false;
                what = iteration->Name();
            }
            if (!frame->RunIteration(what, request))
                return false;
            // The built-in dialog hands back objects, while an installed one may fill in names
            // alone, so missing objects are looked up by name. The folder is sought beneath the
            // build and so needs the build first. Whatever stays unresolved yields an empty key.
            auto keyOf = [](const vex::IVexAssetPtr& a) { return a ? a->Key() : QString(); };
            vex::IVexAssetPtr build = request.buildAsset;
            vex::IVexAssetPtr folder = request.logFolderAsset;
            try {
                if (!build && !request.build.isEmpty())
                    build = in.project->AssetByName(vex::type::Build, request.build);
                if (!folder && build && !request.logFolder.isEmpty())
                    folder = build->ChildByName(vex::type::LogFolder, request.logFolder);
            } catch (const _com_error&) {
                // A build or log folder that is not stored is not remembered.
            }
            choice.buildKey = keyOf(build);
            choice.logFolderKey = keyOf(folder);
            choice.logName = request.log;
            choice.testCases = request.caseKeys;
            choice.ignoreConfigurations = request.ignoreConfigurations;
            choice.codeCoverage = request.codeCoverage;
            // The request keeps plain keys in two lists, so the asset type is added back here for
            // each key. Computers come first, then computer lists.
            for (const QString& key : request.computers)
                choice.computers.append({key, QLatin1String(vex::type::Computer)});
            for (const QString& key : request.computerLists)
                choice.computers.append({key, QLatin1String(vex::type::ComputerList)});
            return true;
        });
    return true;
}();

} // namespace

// The sequence runs 1 to 9, then A to Z, then starts again at 1. That gives 35 different
// characters; the 36th menu entry has 1 again, so beyond that point a mnemonic is shared by
// several entries.
QChar CMainFrame::NextScriptMnemonic(QChar c)
{
    if (c == u'9')
        return u'A';
    if (c == u'Z')
        return u'1';
    return QChar(c.unicode() + 1);
}

QString CMainFrame::GetMenuItemText(CMenu* pMenu, UINT nItem, UINT nFlags)
{
    return pMenu ? pMenu->GetMenuString(nItem, nFlags) : QString();
}

// Moves the entries of the resource's first submenu into the File menu, which is found by its
// title text and not by position. Nothing is changed if the resource does not load or no menu with
// that title exists.
void CMainFrame::MergeFileMenu(UINT nMenuResource)
{
    CMenu extra;
    if (!extra.LoadMenu(nMenuResource) || !extra.GetSubMenu(0))
        return;
    CMenu& main = m_pMenuShown ? *m_pMenuShown : GetDefaultMenu();
    const QString fileTitle = AfxLoadString(IDS_FILE);
    CMenu* file = nullptr;
    for (int i = 0; i < main.GetMenuItemCount() && !file; ++i)
        if (GetMenuItemText(&main, UINT(i), MF_BYPOSITION) == fileTitle)
            file = main.GetSubMenu(i);
    if (!file || !file->GetQMenu())
        return;
    QMenu* target = file->GetQMenu();
    // Before the separator that closes the menu with Exit.
    QList<QAction*> items = target->actions();
    QAction* before = nullptr;
    // Searching from the end finds the last separator. If the menu has none, before stays null and
    // Qt appends the moved entries at the end.
    for (int i = items.size() - 1; i >= 0 && !before; --i)
        if (items[i]->isSeparator())
            before = items[i];
    QMenu* source = extra.GetSubMenu(0)->GetQMenu();
    if (!items.isEmpty())
        target->insertSeparator(before);
    // actions() returns a list of its own, so taking entries out of the source during the loop is
    // harmless. Entries and submenus get the target as parent because extra is a local object and
    // its menu must not be what they depend on afterwards.
    for (QAction* a : source->actions()) {
        source->removeAction(a);
        // The window flags are passed along because setParent with a parent alone would reset
        // them, and the submenu would no longer be a popup.
        if (QMenu* sub = a->menu())
            sub->setParent(target, sub->windowFlags());
        a->setParent(target);
        target->insertAction(before, a);
    }
    main.SetOwner(GetSafeHwnd());
}

// Rebuilds one of the three script submenus. The names list is filled in step with the command
// ids, so entry n of the menu is names[n], which the matching OnNew, OnOpen or OnRunScriptOfType
// reads. The New pass must come before the Open pass, because it fills the exclusions that Open
// consults. Any other base value returns without a change.
void CMainFrame::RefreshScriptTypeMenus(UINT nBase)
{
    QString title;
    QStringList* names = nullptr;
    if (nBase == kNewScriptFirst) {
        title = AfxLoadString(IDS_NEW_SCRIPT);
        names = &m_newSourceNames;
    } else if (nBase == kOpenScriptFirst) {
        title = AfxLoadString(IDS_OPEN_SCRIPT);
        names = &m_openSourceNames;
    } else if (nBase == kRunScriptFirst) {
        title = AfxLoadString(IDS_RUN_SCRIPT);
        names = &m_runSourceNames;
    } else {
        return;
    }
    CMenu* bar = m_pMenuShown ? m_pMenuShown : &GetDefaultMenu();
    const QString fileTitle = AfxLoadString(IDS_FILE);
    CMenu* file = nullptr;
    for (int i = 0; i < bar->GetMenuItemCount() && !file; ++i)
        if (GetMenuItemText(bar, UINT(i), MF_BYPOSITION) == fileTitle)
            file = bar->GetSubMenu(i);
    if (!file)
        return;
    // The submenu's position is found by its title at every call, since entries merged into the
    // File menu can shift it. The same position is used below to gray or enable the submenu.
    int position = -1;
    for (int i = 0; i < file->GetMenuItemCount() && position < 0; ++i)
        if (GetMenuItemText(file, UINT(i), MF_BYPOSITION) == title)
            position = i;
    CMenu* submenu = position >= 0 ? file->GetSubMenu(position) : nullptr;
    if (!submenu || !m_spProject)
        return;

    CZandorApp* app = AfxGetZandorApp();
    const quint16 flags = app ? app->m_wScriptToolFlags : 0;
    bool allowed = false;
    try {
        // Running writes a test log and so asks for the log right; New and Open ask for the right
        // to change scripts. An error while asking counts as a refusal.
        allowed = nBase == kRunScriptFirst ? (app && app->GetLogRight() != 0)
                                           : m_spProject->CurrentUser()->HasRight(vex::type::Script, vex::right::Change) != 0;
    } catch (const _com_error&) {
        allowed = false;
    }
    // Without the right the submenu is grayed and left as it is: its old entries and the names
    // list both stay, so they still match each other.
    if (!allowed) {
        file->EnableMenuItem(UINT(position), MF_BYPOSITION | MF_GRAYED);
        return;
    }
    file->EnableMenuItem(UINT(position), MF_BYPOSITION | MF_ENABLED);
    // Removed from the end, so that the positions still to be visited do not shift.
    for (int i = submenu->GetMenuItemCount() - 1; i >= 0; --i)
        submenu->RemoveMenu(UINT(i), MF_BYPOSITION);

    names->clear();
    QChar mnemonic = u'1';
    // count is the offset in the id range and equals the length of names. It, the name and the
    // mnemonic advance together in list; a source skipped before list is called uses up none of
    // them, so the ids have no gaps.
    int count = 0;
    auto list = [&](const QString& name, const QString& label) {
        // The id range holds 64 entries: a source past them is not listed,
        // so that its id never reaches into the next range.
        const UINT id = ScriptCommandId(nBase == kNewScriptFirst    ? ScriptRange::New
                                        : nBase == kOpenScriptFirst ? ScriptRange::Open
                                                                    : ScriptRange::Run,
                                        count);
        if (!id)
            return;
        names->append(name);
        submenu->AppendMenu(MF_STRING, id, Formatted(mnemonic, label));
        ++count;
        mnemonic = NextScriptMnemonic(mnemonic);
    };
    try {
        // The collection is fetched once and then kept in the member, so the three passes and
        // later rebuilds share it. Its items are counted from 1.
        if (!m_spScriptSources)
            m_spScriptSources = m_spProject->Assets(vex::type::TestScriptSource);
        for (long j = 1; j <= m_spScriptSources->Count(); ++j) {
            const vex::IVexAssetPtr item = m_spScriptSources->Item(j);
            if (!item)
                continue;
            CVexScriptSource source(m_spProject, item);
            const QString label = source.Label();
            const QString name = source.Name();
            // A source whose DataPathSpecificity is 1 but whose DataPath is empty is left out of
            // all three menus.
            if (source.Scalar(QStringLiteral("DataPathSpecificity")).toInt() == 1 &&
                source.Scalar(QStringLiteral("DataPath")).toString().isEmpty())
                continue;
            if (nBase == kNewScriptFirst) {
                // Both maps remember by label how a source was sorted, so a later rebuild does not
                // ask for its script type again. The first holds sources listed directly; the
                // second holds those of the two GUI script types, which New offers through the
                // fixed entries added after the loop.
                if (m_newPlainSources.count(label)) {
                    list(name, label);
                    continue;
                }
                if (m_newExclusions.count(label))
                    continue;
                const QString type = source.ScriptTypeName();
                if (type.compare(QLatin1String("Kelvy Tester GUI Script"), Qt::CaseInsensitive) != 0 &&
                    type.compare(QLatin1String("VOF GUI Script"), Qt::CaseInsensitive) != 0) {
                    m_newPlainSources[label] = label;
                    list(name, label);
                    continue;
                }
                m_newExclusions[label] = label;
                QString tool;
                for (const auto& [option, value] : source.ConnectionOptions())
                    if (option == QLatin1String("Type")) {
                        tool = value;
                        break;
                    }
                // Decides whether the tool behind a GUI script source is there. A source of type
                // VOF with flags 0x001 has the Java tools but not kOrris, so it is missing and
                // gets hidden from Open; with 0x201 it stays. An unknown or absent type is treated
                // like the last branch, which needs kNetTools and kOrris. Since the label is now
                // in m_newExclusions, later rebuilds skip this test and the first result holds.
                bool missing;
                if (tool == QLatin1String("Kelvy Tester"))
                    missing = !(flags & kJavaTools);
                else if (tool == QLatin1String("VOF"))
                    missing = !(flags & kJavaTools) || !(flags & kOrris);
                else if (tool == QLatin1String("Kelvy Tester .NET"))
                    missing = !(flags & kNetTools);
                else
                    missing = !(flags & kNetTools) || !(flags & kOrris);
                if (missing)
                    m_openExclusions[label] = label;
            } else if (nBase == kOpenScriptFirst) {
                if (!m_openExclusions.count(label))
                    list(name, label);
            } else {
                list(name, label);
            }
        }
        if (nBase == kNewScriptFirst) {
            // These entries have fixed command ids and are not added to names, so they must come
            // after the listed sources. The mnemonics simply go on: after three sources the first
            // fixed entry gets 4.
            auto add = [&](UINT textId, UINT id) {
                submenu->AppendMenu(MF_STRING, id, Formatted(mnemonic, AfxLoadString(textId)));
                mnemonic = NextScriptMnemonic(mnemonic);
            };
            if ((flags & kKelvy) && (flags & kJavaTools))
                add(IDS_KELVY_JAVA, ID_NEW_FT_JAVA);
            if ((flags & kOrris) && (flags & kJavaTools))
                add(IDS_ORRIS_JAVA, ID_NEW_FT_JAVA);
            if ((flags & kKelvy) && (flags & kNetTools))
                add(IDS_KELVY_NET, ID_NEW_FT_NET);
            if ((flags & kOrris) && (flags & kNetTools))
                add(IDS_ORRIS_NET, ID_NEW_FT_NET);
        }
    } catch (const _com_error&) {
        // What was built so far stays.
    }
    submenu->SetOwner(GetSafeHwnd());
}

// nIndex is the entry's place in the New menu as last built. The range check turns away an index
// the current list does not have, and the source is then found again by its name.
void CMainFrame::OnNewScriptOfType(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_newSourceNames.size() || !m_spProject)
        return;
    try {
        const auto source = CVexScriptSource::Find(m_spProject, m_newSourceNames[nIndex]);
        if (!source->Supports(CVexScriptSource::OpCreate)) {
            AfxMessageBox(IDS_NO_CREATE, MB_OK | MB_ICONINFORMATION);
            return;
        }
        source->Create(GetWidget(), nullptr, nullptr, nullptr);
    } catch (const _com_error& e) {
        InformAdapterError(e);
    }
}

void CMainFrame::OnOpenScriptOfType(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_openSourceNames.size() || !m_spProject)
        return;
    try {
        const auto source = CVexScriptSource::Find(m_spProject, m_openSourceNames[nIndex]);
        // Opening takes two steps, choosing a script and then showing it, so the source must
        // support both before its picker appears. An empty name after Select means that nothing
        // was chosen, and nothing is opened.
        if (!source->Supports(CVexScriptSource::OpSelect) || !source->Supports(CVexScriptSource::OpOpen)) {
            AfxMessageBox(IDS_NO_CREATE, MB_OK | MB_ICONINFORMATION);
            return;
        }
        QString name;
        source->Select(GetWidget(), &name, nullptr, nullptr);
        if (!name.isEmpty())
            source->Open(name, 0, GetWidget());
    } catch (const _com_error& e) {
        InformAdapterError(e);
    }
}

// Returns the handler that was installed before, so that a caller can put it back later. Passing
// an empty one restores the built-in road.
CMainFrame::RunEntry CMainFrame::SetRunEntry(RunEntry entry)
{
    RunEntry old = std::move(Entry());
    Entry() = std::move(entry);
    return old;
}

CMainFrame::RunDialog CMainFrame::SetRunDialog(RunDialog dialog)
{
    RunDialog old = std::move(Dialog());
    Dialog() = std::move(dialog);
    return old;
}

// Either sign is enough: the launch state shared by the program, or this frame's own m_nLaunching.
// The run commands stay disabled until both are zero.
bool CMainFrame::LaunchInProgress() const { return GetLaunchState() != 0 || m_nLaunching != 0; }

void CMainFrame::RunThroughTemporarySuite(RunRequest& request)
{
    // An installed entry gets the request as it stands and replaces everything below: no suite is
    // built and no name is looked up.
    if (Entry()) {
        Entry()(request);
        return;
    }
    // The temporary suite of the chosen test cases or script goes to the run
    // entry (which launches nothing in this edition); the component lives
    // for this call.
    CScheduleComponent component(m_spProject);
    vex::IVexAssetPtr suite;
    if (m_spProject && (!request.caseNames.isEmpty() || !request.scriptNames.isEmpty()))
        suite = component.BuildTemporarySuite({}, request.caseNames, request.sourceNames, request.scriptNames,
                                              nullptr, false, 0, 0);
    // An empty name gives null without a lookup, and a failed lookup gives null too, so a build
    // that is not stored does not stop the run from being handed on.
    auto find = [&](const QString& type, const QString& name) -> vex::IVexAssetPtr {
        try {
            return name.isEmpty() ? nullptr : m_spProject->AssetByName(type, name);
        } catch (const _com_error&) {
            return nullptr;
        }
    };
    // The run dialog hands over its objects; a request filled by name is
    // looked up.
    const vex::IVexAssetPtr build = request.buildAsset ? request.buildAsset : find(vex::type::Build, request.build);
    // A log folder name means something only beneath its build. If the build could not be
    // resolved, the name is ignored and the folder stays null.
    vex::IVexAssetPtr folder = request.logFolderAsset;
    try {
        if (!folder && build && !request.logFolder.isEmpty())
            folder = build->ChildByName(vex::type::LogFolder, request.logFolder);
    } catch (const _com_error&) {
    }
    component.RunSuite(suite, build, folder, request.logAsset, request.computers, request.computerLists, true,
                       request.ignoreConfigurations, request.codeCoverage, 0);
}

void CMainFrame::OnRunScriptOfType(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_runSourceNames.size() || !m_spProject)
        return;
    CVexScriptSourcePtr source;
    // The lookup has a try block of its own, so that a source that cannot be found gets its own
    // message. Errors after this point go to DisplayComError instead.
    try {
        source = CVexScriptSource::Find(m_spProject, m_runSourceNames[nIndex]);
    } catch (const _com_error&) {
        AfxMessageBox(IDS_NO_SOURCE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    try {
        if (!source->Supports(CVexScriptSource::OpSelect) || !source->Supports(CVexScriptSource::OpOpen)) {
            AfxMessageBox(IDS_NO_RUN, MB_OK | MB_ICONINFORMATION);
            return;
        }
        QString name, second;
        vex::IVexAssetPtr script;
        source->Select(GetWidget(), &name, &second, &script);
        if (name.isEmpty())
            return;
        // The source, second name and script name are parallel lists, so one value is added to
        // each for one script. The dialog fills the same request, which then goes on to the run.
        RunRequest request;
        request.sourceNames << m_runSourceNames[nIndex];
        request.secondNames << second;
        request.scriptNames << name;
        request.script = script;
        if (Dialog() ? Dialog()(QObject::tr("Run Test Script"), name, request)
                     : ShowRunDialog(QObject::tr("Run Test Script"), name, request))
            RunThroughTemporarySuite(request);
    } catch (const _com_error& e) {
        if (CZandorApp* app = AfxGetZandorApp())
            app->DisplayComError(e);
    }
}

// The road for a caller that already knows the script, so no picker is shown. A launch in progress
// is reported before a missing log right. A null source is allowed here and gives an empty source
// name.
void CMainFrame::RunTestScript(const vex::IVexAssetPtr& spSource, const QString& strScript, const QString& strSecond)
{
    if (LaunchInProgress()) {
        AfxMessageBox(IDS_RUNNING, MB_OK | MB_ICONINFORMATION);
        return;
    }
    CZandorApp* app = AfxGetZandorApp();
    if (!app || !app->GetLogRight()) {
        AfxMessageBox(IDS_NO_LOG_RIGHT, MB_OK | MB_ICONINFORMATION);
        return;
    }
    try {
        RunRequest request;
        request.sourceNames << (spSource ? spSource->Name() : QString());
        request.secondNames << strSecond;
        request.scriptNames << strScript;
        if (Dialog() ? Dialog()(QObject::tr("Run Test Script"), strScript, request)
                     : ShowRunDialog(QObject::tr("Run Test Script"), strScript, request))
            RunThroughTemporarySuite(request);
    } catch (const _com_error& e) {
        app->DisplayComError(e);
    }
}

void CMainFrame::OnRunTestCase()
{
    if (!m_spProject)
        return;
    try {
        CVexAssetSelector picker;
        picker.SetParent(GetWidget());
        picker.SetAssetType(vex::type::Case);
        picker.SetMultipleSelection(false);
        // Any answer but 1, or an empty selection, ends the command without a message. Item counts
        // from 1, so the single choice is item 1.
        if (picker.Show(m_spProject) != 1 || picker.Count() < 1)
            return;
        RunRequest request;
        const vex::IVexAssetPtr testCase = picker.Item(1);
        request.caseNames << testCase->Name();
        request.rootType = QLatin1String(vex::type::Case);
        request.rootKey = testCase->Key();
        request.rootName = testCase->Name();
        if (Dialog() ? Dialog()(QObject::tr("Run Test Case"), request.caseNames.first(), request)
                     : ShowRunDialog(QObject::tr("Run Test Case"), request.caseNames.first(), request))
            RunThroughTemporarySuite(request);
    } catch (const _com_error& e) {
        ShowDatastoreError(e);
    }
}

// Shared by Run Iteration and the test plan views. The request comes back filled by the dialog,
// which lets the caller remember the choices. False means that the dialog was declined and nothing
// was handed to the run entry.
bool CMainFrame::RunIteration(const QString& iteration, RunRequest& request)
{
    if (!(Dialog() ? Dialog()(QObject::tr("Run Test Cases for Iteration"), iteration, request)
                   : ShowRunDialog(QObject::tr("Run Test Cases for Iteration"), iteration, request)))
        return false;
    RunThroughTemporarySuite(request);
    return true;
}

void CMainFrame::OnRunIteration()
{
    if (!m_spProject)
        return;
    try {
        CVexAssetSelector picker;
        picker.SetCaption(AfxLoadString(IDS_SELECT_ITERATION));
        picker.SetParent(GetWidget());
        picker.SetAssetType(vex::type::Iteration);
        picker.SetMultipleSelection(false);
        if (picker.Show(m_spProject) != 1)
            return;
        QString iteration;
        RunRequest request;
        for (long i = 1; i <= picker.Count(); ++i) {
            const vex::IVexAssetPtr item = picker.Item(i);   // the last one read is kept
            iteration = item->Name();
            request.iterationKey = item->Key();
        }
        request.allTestPlans = true;
        if (!RunIteration(iteration, request))
            return;
        // The build and log folder chosen, for the next run dialog.
        auto keyOf = [&](const QString& type, const QString& name, const vex::IVexAssetPtr& parent) {
            try {
                const auto a = parent ? parent->ChildByName(type, name) : m_spProject->AssetByName(type, name);
                return a ? a->Key() : QString();
            } catch (const _com_error&) {
                return QString();
            }
        };
        if (CWinApp* app = AfxGetApp()) {
            const QString buildKey =
                request.buildAsset ? request.buildAsset->Key() : keyOf(vex::type::Build, request.build, nullptr);
            // The value name has two blanks before UID; with a single blank it would be a
            // different value. An empty key is written as well, so an earlier build is not
            // remembered in place of one that could not be found.
            app->WriteProfileString("Run Info", "Last Build  UID", buildKey);
            vex::IVexAssetPtr build;
            try {
                build = buildKey.isEmpty() ? nullptr : m_spProject->AssetByKey(buildKey);
            } catch (const _com_error&) {
            }
            app->WriteProfileString("Run Info", "Last Log Folder UID",
                                    request.logFolderAsset ? request.logFolderAsset->Key()
                                    : build ? keyOf(vex::type::LogFolder, request.logFolder, build)
                                            : QString());
        }
    } catch (const _com_error& e) {
        ShowDatastoreError(e);
    }
}

// Besides its own command this update rebuilds the three script submenus, which keeps them in line
// with the user's rights. New comes before Open, because it decides which sources Open leaves out.
void CMainFrame::OnUpdateRunTestCase(CCmdUI* pCmdUI)
{
    try {
        RefreshScriptTypeMenus(kNewScriptFirst);
        RefreshScriptTypeMenus(kOpenScriptFirst);
        RefreshScriptTypeMenus(kRunScriptFirst);
    } catch (...) {
        // The rest of the rebuild is skipped.
    }
    CZandorApp* app = AfxGetZandorApp();
    pCmdUI->Enable(app && app->GetSuiteRight() && app->GetLogRight());
}

void CMainFrame::OnUpdateRunCommands(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    const UINT id = pCmdUI->m_nID;
    // A command that nothing here carries out stays grayed.
    if (id != ID_RUN_ITERATION && !HasCommandHandler(id)) {
        pCmdUI->Enable(FALSE);
        return;
    }
    const bool launching = LaunchInProgress();
    switch (id) {
    case 32780:   // File > Run Suite
    case ID_RUN_ITERATION:
    case 33000:   // File > New Suite
        pCmdUI->Enable(!launching && app && app->GetLogRight());
        break;
    case 32840:   // Run > Check Suite
    case 32856:   // Run > Check Agents
        pCmdUI->Enable(!launching);
        break;
    case 32827:   // File > Record > GUI
    case 32877:   // File > Record > Session (no platform of this program lacks sessions)
        pCmdUI->Enable(app && app->GetScriptRight() && app->m_bRecorderAvailable);
        break;
    default:      // Reports > Run > load-test reports
        pCmdUI->Enable(app && app->GetLoadTestCompareReadRight() != 0);
        break;
    }
}

void CMainFrame::OnNewFunctionalScript(UINT nID)
{
    // The kind must be set before the call, since CreateNewVOFScript is not told which of the two
    // commands was chosen: 1 for the Java command, 2 for the other.
    m_executionEngine.m_nScriptKind = nID == ID_NEW_FT_JAVA ? 1 : 2;
    m_executionEngine.CreateNewVOFScript(0);
}

void CMainFrame::OnRecordFunctionalScript(UINT nID)
{
    // The frame is minimized before the recording starts, so that it does not cover the
    // application to be recorded.
    ShowWindow(SW_SHOWMINIMIZED);
    m_executionEngine.m_nScriptKind = nID == ID_RECORD_FT_JAVA ? 1 : 2;
    m_executionEngine.RecordNewVOFScript(0, 0);
}

void CMainFrame::OnUpdateRecordFunctional(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    const quint16 flags = app ? app->m_wScriptToolFlags : 0;
    const bool java = pCmdUI->m_nID == ID_RECORD_FT_JAVA;
    pCmdUI->Enable(app && app->GetScriptRight() && (flags & (java ? kJavaTools : kNetTools)));
    // The label names the product, and kKelvy wins if both product bits are set: flags 0x301 give
    // the Kelvy Java text. With neither bit the Orris text is shown. In menu text the tab sets off
    // the shortcut, which has to be added again because SetText replaces the whole label.
    const UINT text = java ? ((flags & kKelvy) ? IDS_KELVY_JAVA : IDS_ORRIS_JAVA)
                           : ((flags & kKelvy) ? IDS_KELVY_NET : IDS_ORRIS_NET);
    pCmdUI->SetText(AfxLoadString(text) + (java ? QStringLiteral("...\tCtrl+Shift+J") : QStringLiteral("...\tCtrl+Shift+N")));
}

void CMainFrame::OnUpdateNewFunctional(CCmdUI* pCmdUI)
{
    CZandorApp* app = AfxGetZandorApp();
    // Unlike the record commands, this asks for the script right alone and tests no tool flag.
    pCmdUI->Enable(app && app->GetScriptRight());
}

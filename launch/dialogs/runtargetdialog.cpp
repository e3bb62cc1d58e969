/*
 * Settles on which computers a run takes place and which build, log folder and log receive it.
 * Opening adds the local computer and resolves the build and folder by key, then by name, then by
 * making them. The Change handlers rewrite the computer rows or the three names, and
 * UpdateControls derives the state of OK from both. At OK the derived dialogs call
 * CollectComputers and then PrepareLog. The asset pointers and the edits belong together: a null
 * build or folder pointer tells PrepareLog to make one under the name in the edit.
 */
#include "launch/dialogs/runtargetdialog.h"

#include "app/controls/computerandlistctrl.h"
#include "app/zandorapp.h"
#include "launch/logreplace.h"
#include "platform/vex/vexerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/winapp.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include <functional>

namespace {

// A name shorter than count comes back whole.
QString FirstOf(const QString& name, int count) { return name.left(count); }

} // namespace

BEGIN_MESSAGE_MAP(CRunTargetDialog, CDialog)
    ON_BN_CLICKED(IDC_CHANGE_LOG, OnChangeLog)
    ON_BN_CLICKED(IDC_COMPUTER_PROPERTIES, OnComputerProperties)
    ON_BN_CLICKED(IDC_CHANGE_COMPUTERS, OnChangeComputers)
    ON_BN_CLICKED(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CRunTargetDialog::CRunTargetDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CRunTargetDialog::~CRunTargetDialog()
{
    // UpdateOn uses the sender as context object, so Qt itself would drop these connections only
    // when the sender goes. The lambdas hold this dialog's pointer and must be cut off before it
    // becomes invalid.
    for (const QMetaObject::Connection& c : m_connections)
        QObject::disconnect(c);
}

CComputerAndListCtrl* CRunTargetDialog::ComputerList() const
{
    return dynamic_cast<CComputerAndListCtrl*>(GetDlgItemWidget(IDC_COMPUTERS));
}

vex::IVexServerPtr CRunTargetDialog::Server() const
{
    CZandorApp* app = AfxGetZandorApp();
    // Null when neither the application nor the dialog has a connection; ResolveBuildAndLogFolder
    // and PrepareLog test for that.
    return app && app->m_spServer ? app->m_spServer : m_spProject;
}

void CRunTargetDialog::ShowComError(const vex::_com_error& e) const
{
    if (CZandorApp* app = AfxGetZandorApp())
        app->DisplayComError(e);
    else
        AfxMessageBox(e.Description(), MB_OK | MB_ICONEXCLAMATION);
}

void CRunTargetDialog::ReplaceControl(int nID, QWidget* control)
{
    QWidget* place = GetDlgItemWidget(nID);
    if (place) {
        // Parent and geometry are taken over before the placeholder is deleted, so the new control
        // appears in the same spot. Without a placeholder the control is still registered under
        // nID.
        control->setParent(place->parentWidget());
        control->setGeometry(place->geometry());
        delete place;
    }
    AddControl(nID, control);
}

void CRunTargetDialog::BuildControls(QDialog* pDialog)
{
    CDialog::BuildControls(pDialog);
    auto* list = new CComputerAndListCtrl(pDialog);
    // SelectedComputer answers for exactly one selected row, which this mode fits.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    ReplaceControl(IDC_COMPUTERS, list);
    UpdateOn(list, &QTreeWidget::itemSelectionChanged);
    // OK depends on the number of rows, and QTreeWidget reports row changes only through its
    // model.
    UpdateOn(list->model(), &QAbstractItemModel::rowsInserted);
    UpdateOn(list->model(), &QAbstractItemModel::rowsRemoved);
    UpdateOn(list->model(), &QAbstractItemModel::modelReset);
    // The coverage choice and its label are not offered.
    for (int id : {IDC_CODE_COVERAGE, IDC_CODE_COVERAGE_LABEL})
        if (QWidget* w = GetDlgItemWidget(id))
            w->hide();
}

bool CRunTargetDialog::InitRunTarget(const QString& logName)
{
    if (CComputerAndListCtrl* list = ComputerList()) {
        list->InitImagesAndColumn();
        list->AddEntry(AfxLoadString(IDS_LOCAL_COMPUTER), QLatin1String(vex::type::Computer),
                       QLatin1String(kMasterKey));
    }
    if (CWinApp* app = AfxGetApp()) {
        // The entry name has two blanks before UID. With one blank it would be a different entry
        // and the last build would not be found.
        m_strLastBuildUID = app->GetProfileString("Run Info", "Last Build  UID", QString());
        m_strLastLogFolderUID = app->GetProfileString("Run Info", "Last Log Folder UID", QString());
    }
    const bool resolved = ResolveBuildAndLogFolder(m_strLastBuildUID, AfxLoadString(IDS_DEFAULT_BUILD),
                                                   m_strLastLogFolderUID, AfxLoadString(IDS_DEFAULT_LOG_FOLDER),
                                                   logName);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CODE_COVERAGE))) {
        // Index, item data and string ID run in step: row 2 shows string 5336 + 2 = 5338 and
        // carries 2, the value CollectComputers reads back.
        for (int i = 0; i < 3; ++i)
            combo->addItem(AfxLoadString(IDS_ALWAYS + UINT(i)), i);
        combo->setCurrentIndex(2);
    }
    return resolved;
}

bool CRunTargetDialog::ResolveBuildAndLogFolder(const QString& buildUID, const QString& defaultBuild,
                                                const QString& logFolderUID, const QString& defaultLogFolder,
                                                const QString& logName)
{
    const vex::IVexServerPtr server = Server();
    if (!server)
        return false;
    // Each lookup by itself: a failed one leaves its object null.
    auto attempt = [](const std::function<vex::IVexAssetPtr()>& find) -> vex::IVexAssetPtr {
        try {
            return find();
        } catch (const vex::_com_error&) {
            return nullptr;
        }
    };
    const QString buildType = QLatin1String(vex::type::Build), folderType = QLatin1String(vex::type::LogFolder);
    // Cleared before the build is looked up, so that an early return cannot leave a folder of some
    // earlier build behind.
    m_spLogFolder.reset();
    // Three attempts, each made only if the one before gave null: the stored key, the default
    // name, a new build under the default name. If the last build was deleted, for example, "Build
    // 1" is looked up, and made if it is missing too.
    m_spBuild = buildUID.isEmpty() ? nullptr : attempt([&] { return server->AssetByKey(buildType, buildUID); });
    if (!m_spBuild && !defaultBuild.isEmpty())
        m_spBuild = attempt([&] { return server->AssetByName(buildType, defaultBuild); });
    if (!m_spBuild && !defaultBuild.isEmpty())
        m_spBuild = attempt([&] {
            vex::IVexAssetPtr build = server->NewAsset(buildType);
            // If Create throws, attempt returns null and the unfinished asset is not kept in
            // m_spBuild.
            build->Create(defaultBuild);
            return build;
        });
    if (!m_spBuild)
        return false;
    QString buildName;
    try {
        // A build whose name cannot be read counts as not found, and its pointer is dropped.
        buildName = m_spBuild->Name();
    } catch (const vex::_com_error&) {
        m_spBuild.reset();
        return false;
    }
    if (!logFolderUID.isEmpty())
        m_spLogFolder = attempt([&]() -> vex::IVexAssetPtr {
            // Only a log folder of this build is taken.
            vex::IVexAssetPtr folder = server->AssetByKey(folderType, logFolderUID);
            const vex::IVexAssetPtr parent = folder ? folder->Parent() : nullptr;
            // Keys are compared because the build may have changed above: after falling back to
            // "Build 1", the stored folder still has the old build as parent and is refused, so
            // the default folder is tried next.
            return parent && parent->Key() == m_spBuild->Key() ? folder : nullptr;
        });
    if (!m_spLogFolder && !defaultLogFolder.isEmpty())
        m_spLogFolder = attempt([&] { return m_spBuild->ChildByName(folderType, defaultLogFolder); });
    if (!m_spLogFolder && !defaultLogFolder.isEmpty())
        m_spLogFolder = attempt([&] {
            vex::IVexAssetPtr folder = m_spBuild->NewChild(folderType);
            folder->Create(defaultLogFolder);
            return folder;
        });
    if (!m_spLogFolder)
        return false;
    QString folderName;
    try {
        folderName = m_spLogFolder->Name();
    } catch (const vex::_com_error&) {
        m_spLogFolder.reset();
        return false;
    }
    // The edits are written only after both names were read, so a failure cannot leave a new build
    // name beside an old folder name.
    SetDlgItemText(IDC_BUILD, buildName);
    SetDlgItemText(IDC_LOG_FOLDER, folderName);
    SetDlgItemText(IDC_LOG, FirstOf(logName, kMaxLogName));
    return true;
}

bool CRunTargetDialog::SelectedComputer(QString& key, QString& type) const
{
    // Both results are cleared first, so callers get empty strings when there is no list or not
    // exactly one selected row.
    key.clear();
    type.clear();
    const CComputerAndListCtrl* list = ComputerList();
    if (!list)
        return false;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.size() != 1)
        return false;
    return list->GetEntry(list->indexOfTopLevelItem(selected.first()), key, type);
}

bool CRunTargetDialog::CanEditSelectedComputer() const
{
    QString key, type;
    // Case does not matter here: "MASTER" is taken for the local computer as well.
    return SelectedComputer(key, type) && key.compare(QLatin1String(kMasterKey), Qt::CaseInsensitive) != 0;
}

void CRunTargetDialog::UpdateControls()
{
    const CComputerAndListCtrl* list = ComputerList();
    // OK needs at least one computer row and all three names, since PrepareLog makes assets under
    // these names.
    const bool names = !GetDlgItemText(IDC_BUILD).isEmpty() && !GetDlgItemText(IDC_LOG_FOLDER).isEmpty() &&
                       !GetDlgItemText(IDC_LOG).isEmpty();
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(list && list->topLevelItemCount() > 0 && names);
    if (QWidget* properties = GetDlgItemWidget(IDC_COMPUTER_PROPERTIES))
        properties->setEnabled(CanEditSelectedComputer());
}

void CRunTargetDialog::CollectComputers()
{
    // A second OK after a failed PrepareLog collects again, so the old rows must go first.
    m_computers.clear();
    if (const CComputerAndListCtrl* list = ComputerList())
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            QString key, type;
            list->GetEntry(row, key, type);
            m_computers.append(CObjectInfo(list->topLevelItem(row)->text(0), key, type));
        }
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CODE_COVERAGE)))
        m_nCodeCoverage = combo->currentIndex() >= 0 ? combo->currentData().toInt() : 2;
}

void CRunTargetDialog::OnChangeComputers()
{
    CComputerAndListCtrl* list = ComputerList();
    try {
        CVexAssetSelector selector;
        selector.SetParent(GetDialog());
        selector.SetCaption(AfxLoadString(IDS_SELECT_COMPUTERS));
        selector.SetOption(4);
        QStringList computers, lists;
        // The present rows are split by type to preselect them in the selector. Anything that is
        // not a computer list goes in as a computer, the local one included.
        for (int row = 0; list && row < list->topLevelItemCount(); ++row) {
            QString key, type;
            list->GetEntry(row, key, type);
            (type == QLatin1String(vex::type::ComputerList) ? lists : computers) << key;
        }
        selector.SetPreselection(computers, lists);
        if (selector.ShowComputerSelection(Server()) == 1 && list) {
            // The choice replaces the rows and is not added to them. An empty choice leaves an
            // empty list, and UpdateControls then turns OK off.
            list->clear();
            for (const vex::IVexAssetPtr& c : selector.ChosenComputers())
                list->AddEntry(c->Name(), QLatin1String(vex::type::Computer), c->Key());
            for (const vex::IVexAssetPtr& l : selector.ChosenComputerLists())
                list->AddEntry(l->Name(), QLatin1String(vex::type::ComputerList), l->Key());
        }
    } catch (const vex::_com_error& e) {
        ShowComError(e);
    }
    UpdateControls();
}

void CRunTargetDialog::OnChangeLog()
{
    const vex::IVexServerPtr server = Server();
    try {
        CVexAssetSelector selector;
        selector.SetParent(GetDialog());
        selector.SetCaption(AfxLoadString(IDS_CHANGE_LOG));
        selector.SetLogNames(GetDlgItemText(IDC_BUILD), GetDlgItemText(IDC_LOG_FOLDER), GetDlgItemText(IDC_LOG));
        selector.SetLogOptions(0, 0);
        // On cancel the pointers and edits are left as they were.
        if (selector.ShowLogLocation(server) != 1)
            return;
        // A failed lookup is no error to report here: the user may have typed a new name. The null
        // pointer makes PrepareLog create the build later.
        try {
            m_spBuild = server->AssetByName(QLatin1String(vex::type::Build), selector.BuildName());
        } catch (const vex::_com_error&) {
            m_spBuild.reset();
        }
        // A build that is not stored yet is made at OK, and so is its log
        // folder: the folder of the old build does not belong to it.
        m_spLogFolder.reset();
        if (m_spBuild) {
            try {
                m_spLogFolder = m_spBuild->ChildByName(QLatin1String(vex::type::LogFolder), selector.LogFolderName());
            } catch (const vex::_com_error&) {
                m_spLogFolder.reset();
            }
        }
        m_spLog.reset();
        // The edits take the chosen names even when nothing was found under them, because
        // PrepareLog reads the names of new assets from here.
        SetDlgItemText(IDC_BUILD, selector.BuildName());
        SetDlgItemText(IDC_LOG_FOLDER, selector.LogFolderName());
        SetDlgItemText(IDC_LOG, selector.LogName());
    } catch (const vex::_com_error& e) {
        ShowComError(e);
    }
    // UpdateOn ties only the computer list to UpdateControls in this class, so changed names need
    // this direct call.
    UpdateControls();
}

void CRunTargetDialog::OnComputerProperties()
{
    QString key, type;
    // The local computer is not tested for here; UpdateControls keeps the button disabled for that
    // row.
    if (!SelectedComputer(key, type))
        return;
    const vex::IVexServerPtr server = Server();
    try {
        if (type == QLatin1String(vex::type::ComputerList))
            CVexAssetEditor::EditComputerList(GetDialog(), QString(),
                                              server->AssetByKey(QLatin1String(vex::type::ComputerList), key), server);
        else
            CVexAssetEditor::EditComputer(GetDialog(), QString(),
                                          server->AssetByKey(QLatin1String(vex::type::Computer), key));
    } catch (const vex::_com_error& e) {
        ShowComError(e);
    }
}

void CRunTargetDialog::OnHelp() { SendMessage(WM_COMMANDHELP, 0, 0); }

int CRunTargetDialog::PrepareLog()
{
    const vex::IVexServerPtr server = Server();
    const QString buildName = GetDlgItemText(IDC_BUILD);
    const QString folderName = GetDlgItemText(IDC_LOG_FOLDER);
    const QString logName = GetDlgItemText(IDC_LOG);
    try {
        // Throwing sends a missing connection down the same path as a server error: a message,
        // then -1.
        if (!server)
            vex::ThrowError(vex::err::NotLoggedIn);
        if (!m_spBuild) {
            vex::IVexAssetPtr build = server->NewAsset(QLatin1String(vex::type::Build));
            build->Create(buildName);
            // The member is set only after Create has succeeded. If it throws, m_spBuild stays
            // null and the next OK tries again; if only the folder fails, the build is kept and
            // not made twice.
            m_spBuild = std::move(build);
        }
        if (!m_spLogFolder) {
            vex::IVexAssetPtr folder = m_spBuild->NewChild(QLatin1String(vex::type::LogFolder));
            folder->Create(folderName);
            m_spLogFolder = std::move(folder);
        }
    } catch (const vex::_com_error& e) {
        ShowComError(e);
        return -1;
    }
    vex::IVexAssetPtr existing;
    try {
        existing = m_spLogFolder->ChildByName(QLatin1String(vex::type::Log), logName);
    } catch (const vex::_com_error& e) {
        // NotFound is the ordinary case of a new log name and leaves existing null. Any other
        // error ends the attempt, since it is then unknown whether a log would be replaced.
        if (e.Number() != vex::err::NotFound) {
            ShowComError(e);
            return -1;
        }
    }
    try {
        if (existing) {
            // Answering No returns -1, so the dialog stays open and another name can be chosen.
            if (AfxMessageBox(IDS_LOG_EXISTS, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return -1;
            // The new log is made before the old one goes; an old log that
            // another session holds open stays, and so does everything else.
            m_spLog = ReplaceLog(m_spLogFolder, existing, logName);
        } else {
            m_spLog = CreateLog(m_spLogFolder, logName);
        }
    } catch (const vex::_com_error& e) {
        // Log() must not hand out a log from an earlier attempt after this one failed.
        m_spLog.reset();
        if (existing && e.Number() == vex::err::InUse)
            AfxMessageBox(IDS_LOG_IN_USE, MB_OK | MB_ICONEXCLAMATION);
        else
            ShowComError(e);
        return -1;
    }
    return 1;
}

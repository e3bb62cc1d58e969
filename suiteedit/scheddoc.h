#pragma once
// The document of a suite window: binds one suite asset of the datastore to
// one in-memory suite, takes the asset's edit lock (a suite that another
// session holds opens read-only), saves the suite to the asset's file and
// releases the lock on every way the window closes.

#include "app/suiteviewtag.h"
#include "platform/vex/vexasset.h"
#include "platform/vex/vexserver.h"
#include "platform/win/document.h"
#include "suite/suite.h"

#include <QString>

class CDlgSaveSched;
class CScheduleView;

class CSchedDoc : public CDocument, public CSuiteDocTag
{

  public:
    // The path the run monitor's windows open for the suite of the run in
    // progress.
    static constexpr const char* kLaunchedSuitePath = "__SUITE_UID_OPEN_LAUNCHED_SUITE";

    CSchedDoc();
    ~CSchedDoc() override;

    BOOL OnNewDocument() override;
    // path is the suite asset's name.
    BOOL OnOpenDocument(const QString& path) override;
    BOOL OnSaveDocument(const QString& path) override;
    void OnCloseDocument() override;
    BOOL SaveModified() override;
    void SetTitle(const QString& title) override;

    bool IsReadOnly() const;
    bool IsUserGroupMode() const { return m_suite.GetMode() == CSuite::ModeUserGroups; }
    bool IsComputerGroupMode() const { return m_suite.GetMode() == CSuite::ModeComputerGroups; }
    void SetGroupMode(int mode) { m_suite.SetGroupMode(mode); }
    QString GetSuiteName() const { return m_suite.name; }
    vex::IVexAssetPtr GetSuiteAsset() const { return m_spSuiteAsset; }
    void SetSuiteAsset(vex::IVexAssetPtr asset) { m_spSuiteAsset = std::move(asset); }
    CSuite& GetSuite() { return m_suite; }
    const CSuite& GetSuite() const { return m_suite; }

    bool LockSuiteAsset();
    void ReleaseSuiteAsset();
    bool IsLocked() const { return m_bLocked; }
    // The first save of a suite whose name is fixed.
    BOOL SaveNewSuiteAs();
    // Creates (or refreshes) the document's suite asset; false after a message.
    bool CopySuiteAssetProperties(const QString& name, const QString& notes, const QString& description);

    // The opener's last steps: the modified mark and the read-only title,
    // with message 654 unless quiet.
    void AfterOpenedByOpener(bool quiet) override;

    CScheduleView* GetScheduleView() const;

    // Flags of the document (public as the editor's commands set them).
    int m_bNamed = 0;
    QString m_strAssetName;
    bool m_bDeleted = false;
    int m_bInUseElsewhere = 0;
    // Why the last save failed (empty after a successful one).
    QString m_strLastSaveError;

  private:
    // Saves the suite under the name chosen in dlg, taking over an existing
    // suite of that name when takeOver, else making a new asset for it;
    // false after a message.
    bool SaveUnderName(const CDlgSaveSched& dlg, bool takeOver);
    // Clears the modified mark (the view's, which keeps the document's).
    void MarkSaved();
    // Writes the suite file and keeps the asset's "Resourceful" in line.
    bool WriteSuite();
    void SyncResourceful();

    CSuite m_suite;
    vex::IVexAssetPtr m_spSuiteAsset;
    bool m_bLocked = false;
};

// The suite asset of that name wherever it lives in the project (suites
// may sit in suite folders); throws error 9 when there is none.
vex::IVexAssetPtr SuiteAssetNamed(const vex::IVexServerPtr& server, const QString& name);
// The suite asset's "FilePath".
QString GetSuiteFilePath(const vex::IVexAssetPtr& asset);
// True when an open suite window shows that suite (case aside).
bool IsSuiteOpenInEditor(const QString& name);

#pragma once
// What the Run Test Cases and Run Test Script dialogs share: the computers
// to run on (a computer list that starts with the local computer), the
// build, log folder and log that receive the results, the hidden
// code-coverage choice, and at OK a fresh log in the chosen log folder.
//
// The build and log folder last used ("Run Info" "Last Build  UID" and
// "Last Log Folder UID") are found again when the dialog opens; when they
// are gone the dialog falls back to the build "Build 1" and its log folder
// "Default", finding or making them. A build or log folder the user names
// that is not stored yet is made at OK.

#include "launch/objectinfo.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vexasset.h"
#include "platform/vex/vexserver.h"
#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"

#include <QList>
#include <QObject>
#include <QString>

#include <vector>

class CComputerAndListCtrl;

class CRunTargetDialog : public CDialog
{
  public:
    static constexpr int IDC_COMPUTERS = 10070, IDC_CHANGE_COMPUTERS = 8245, IDC_COMPUTER_PROPERTIES = 10076,
                         IDC_BUILD = 10071, IDC_LOG_FOLDER = 10072, IDC_LOG = 10073, IDC_CHANGE_LOG = 10102,
                         IDC_CODE_COVERAGE = 8205, IDC_CODE_COVERAGE_LABEL = 8204;
    static constexpr UINT IDS_LOCAL_COMPUTER = 4209, IDS_DEFAULT_BUILD = 867, IDS_DEFAULT_LOG_FOLDER = 868,
                          IDS_SELECT_COMPUTERS = 5330, IDS_CHANGE_LOG = 5339, IDS_ALWAYS = 5336,
                          IDS_LOG_EXISTS = 676, IDS_LOG_IN_USE = 5358;
    static constexpr int kMaxLogName = 40;
    static constexpr const char* kMasterKey = "Master";

    // The server connection the dialog works with (the application's).
    void SetProject(vex::IVexServerPtr project) { m_spProject = std::move(project); }

    const QList<CObjectInfo>& Computers() const { return m_computers; }
    vex::IVexAssetPtr Build() const { return m_spBuild; }
    vex::IVexAssetPtr LogFolder() const { return m_spLogFolder; }
    vex::IVexAssetPtr Log() const { return m_spLog; }
    int GetCodeCoverage() const { return m_nCodeCoverage; }

    CComputerAndListCtrl* ComputerList() const;

    // Finds (or makes) the build and its log folder and fills the three
    // edits; the log edit gets the first 40 characters of logName. Server
    // errors are absorbed: then the edits keep their text. True when both
    // were found.
    bool ResolveBuildAndLogFolder(const QString& buildUID, const QString& defaultBuild,
                                  const QString& logFolderUID, const QString& defaultLogFolder,
                                  const QString& logName);
    // Makes the build and log folder when they are not stored yet and a new
    // log under the log edit's name; an existing log of that name is
    // replaced only when the user agrees and no session holds it open (the
    // new log is made before the old one goes). 1, or -1 after a message.
    int PrepareLog();

  protected:
    CRunTargetDialog(UINT nIDTemplate, CWnd* pParent);
    ~CRunTargetDialog() override;

    void BuildControls(QDialog* pDialog) override;
    // The computer list with its local computer row, the last build and
    // log folder, the coverage choices. logName: the proposed log name.
    // True when the build and log folder were found.
    bool InitRunTarget(const QString& logName);
    // OK, computer Properties and whatever the dialog adds.
    virtual void UpdateControls();
    // The computer rows, top to bottom; the coverage choice.
    void CollectComputers();

    void OnChangeComputers();
    void OnChangeLog();
    void OnComputerProperties();
    void OnHelp();
    // Whether exactly one row is selected and it is not the local computer.
    bool CanEditSelectedComputer() const;
    // The key of the selected computer row ("" when none); its type.
    bool SelectedComputer(QString& key, QString& type) const;

    // The application's server connection (the dialog's own when the
    // application has none).
    vex::IVexServerPtr Server() const;
    void ShowComError(const vex::_com_error& e) const;
    // Replaces the placeholder control nID of the resource by control.
    void ReplaceControl(int nID, QWidget* control);
    // Calls UpdateControls on the signal of sender, for as long as this
    // dialog object lives (its window goes later, and its controls send
    // signals while they are destroyed).
    template <class Sender, class Signal>
    void UpdateOn(Sender* sender, Signal signal)
    {
        m_connections.push_back(QObject::connect(sender, signal, sender, [this] { UpdateControls(); }));
    }

    vex::IVexServerPtr m_spProject;
    vex::IVexAssetPtr m_spLog;
    vex::IVexAssetPtr m_spLogFolder;
    vex::IVexAssetPtr m_spBuild;
    QList<CObjectInfo> m_computers;
    int m_nCodeCoverage = 2;        // 0 "Always", 1 "Never", 2 "Only when specified"
    QString m_strLastBuildUID;      // "Run Info" "Last Build  UID"
    QString m_strLastLogFolderUID;  // "Run Info" "Last Log Folder UID"

  private:
    std::vector<QMetaObject::Connection> m_connections;

    DECLARE_MESSAGE_MAP()
};

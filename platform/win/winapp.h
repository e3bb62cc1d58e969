// The application object base. One instance exists (AfxGetApp); the program
// derives from it and overrides InitInstance / ExitInstance / OnIdle.
//
//   int main(int argc, char** argv) {
//       QApplication qt(argc, argv);
//       CMyApp app;
//       return AfxWinMain(&app, argc, argv);   // InitInstance, Run, ExitInstance
//   }
#pragma once

#include "platform/win/cmdtarget.h"
#include "platform/win/docmanager.h"
#include "platform/win/profile.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace secret {
class NoCoreDumps;
}

class CWnd;
class CDocTemplate;
class CDocument;
class CCommandLineInfo;

class CWinApp : public CCmdTarget {
public:
    // Without a name the name is string 57344 (the application title).
    explicit CWinApp(const QString& appName = QString());
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance();
    // Idle processing after the message queue empties: called with 0, 1, 2
    // ... while it answers TRUE; counting restarts after the next event.
    // The base updates the main frame's toolbars at count 0.
    virtual BOOL OnIdle(LONG lCount);
    // The message loop; answers ExitInstance().
    virtual int Run();
    virtual void WinHelp(DWORD dwData, UINT nCmd = HELP_CONTEXT);
    // Thread messages posted to the UI thread (PostThreadMessage).
    virtual void DispatchThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Profile values: "<root>\<application name>" in the profile file.
    void SetRegistryKey(const QString& root);
    const QString& GetRegistryKey() const { return m_strRegistryKey; }
    CProfile& GetProfile();
    // Points the profile at another file (tests use a temporary one).
    void SetProfilePath(const QString& path);
    int GetProfileInt(const QString& section, const QString& entry, int nDefault);
    QString GetProfileString(const QString& section, const QString& entry, const QString& strDefault = QString());
    BOOL GetProfileBinary(const QString& section, const QString& entry, QByteArray& data);
    BOOL WriteProfileInt(const QString& section, const QString& entry, int nValue);
    BOOL WriteProfileString(const QString& section, const QString& entry, const QString& value);
    BOOL WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& data);

    // The command line (arguments after the program name). Switches start
    // with "-", or with "/" when no further "/" follows (else it is a path).
    QStringList m_argv;
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Switches whose value is a secret (a password): AfxWinMain overwrites
    // the value in the process's own argv as it reads it, and no core dump
    // is written until ReleaseSecretArguments.
    virtual BOOL IsSecretSwitch(const QString& name) const { return FALSE; }
    // Wipes the secret values from m_argv (and every copy sharing them) once
    // they have been used.
    void ReleaseSecretArguments();
    // Reads argv as AfxWinMain does: the values of secret switches are
    // overwritten in place once read.
    QStringList TakeArguments(int argc, char** argv);

    // Documents.
    void AddDocTemplate(CDocTemplate* pTemplate);
    CDocManager* GetDocManager() { return &m_docManager; }
    const std::vector<CDocTemplate*>& GetDocTemplates() const { return m_docManager.GetTemplates(); }
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    int GetOpenDocumentCount() const { return m_docManager.GetOpenDocumentCount(); }

    void DoWaitCursor(int nCode); // 1 begin, -1 end, 0 restore

    // True while Run() is in its message loop.
    BOOL IsRunning() const { return m_bRunning; }
    // Runs the idle chain at once (for tests and after modal loops).
    void RunIdleNow();

    QString m_strAppName;
    QString m_strHelpFilePath;
    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    int m_nExitCode = 0;

    // The requests WinHelp was asked to show, in order.
    struct HelpRequest {
        DWORD data = 0;
        UINT command = 0;
        QString file;
    };
    std::vector<HelpRequest> m_helpRequests;
    // Whether WinHelp shows anything: the help file names a manual the help
    // viewer shows (CHelpViewer); without one the commands that only open it
    // are disabled.
    virtual bool HasHelpViewer() const;

protected:
    void OnAppExit();

private:
    class IdleDriver;
    friend class IdleDriver;
    QString m_strRegistryKey;
    std::unique_ptr<CProfile> m_pProfile;
    QString m_strProfilePath;
    CDocManager m_docManager;
    std::unique_ptr<IdleDriver> m_pIdle;
    BOOL m_bRunning = FALSE;
    std::unique_ptr<secret::NoCoreDumps> m_pSecretHeld;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
QString AfxGetAppName();
// Runs the application: InitInstance, then Run (or ExitInstance when
// InitInstance answered FALSE). Answers the exit code.
int AfxWinMain(CWinApp* pApp, int argc, char** argv);
int AfxWinMain(CWinApp* pApp, const QStringList& arguments);

#pragma once
// The check requests of Check Suite and Check Agents, and the launch side
// that receives them. The launch thread reads the saved suite file and
// reports to the launch window; until it exists, a launcher is plugged in
// here. Without one (this edition) no launch window opens and no request
// is sent. The full client plugs in the recorder, which keeps every request
// it is handed so that the harness can show what would have been checked.

#include "platform/win/wintypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

enum : qint32 { SuiteCheckModeSuite = 1, SuiteCheckModeAgents = 2, SuiteCheckModeRun = 3 };

// The thread message that carries a request to the launch thread.
constexpr UINT kWmSuiteCheckRequest = 0x424;

struct SuiteCheckRequest {
    // Asset names hold at most 40 characters; the record keeps 43.
    static constexpr int kMaxName = 43;
    HWND launchWindow = nullptr; // where the launch thread reports
    QString suiteName;
    qint32 mode = SuiteCheckModeSuite;
    // A run's datastore objects made for this request only (keys; empty
    // when none): a failed launch deletes these and nothing else.
    QString createdLogKey;
    QString createdSuiteKey;
};

class CSuiteCheckLauncher
{
  public:
    virtual ~CSuiteCheckLauncher() = default;

    // Readies the survey library an agent check needs; false when it
    // cannot be loaded.
    virtual bool LoadSurveyLibrary() = 0;
    // The launch window for a request titled title: with reuse, the window
    // of the last request while it is still open (its results emptied),
    // otherwise a new one. Null when no launch window can be opened.
    virtual HWND OpenLaunchWindow(const QString& title, bool reuse) = 0;
    // The launch block's fields of an agent check: its number of virtual
    // testers, and the window that gets its reply.
    virtual void SetAgentCheckUsers(qint32 users) = 0;
    virtual void SetAgentReplyWindow(HWND replyWindow) = 0;
    // Hands the request to the launch thread, which owns it from now on.
    virtual void Post(std::unique_ptr<SuiteCheckRequest> request) = 0;
};

// The launcher in use; null when none is plugged in.
CSuiteCheckLauncher* GetSuiteCheckLauncher();
// Installs a launcher (not owned; null removes it); the previous one.
CSuiteCheckLauncher* SetSuiteCheckLauncher(CSuiteCheckLauncher* launcher);

// A launcher that runs nothing: it keeps the windows it was asked for and
// the requests it was handed, in order.
class CSuiteCheckRecorder : public CSuiteCheckLauncher
{
  public:
    struct Window {
        HWND handle = nullptr;
        QString title;
        int emptied = 0; // times its results were emptied for a reuse
        bool open = true;
    };

    bool LoadSurveyLibrary() override { return m_bSurveyLoads; }
    HWND OpenLaunchWindow(const QString& title, bool reuse) override;
    void SetAgentCheckUsers(qint32 users) override { m_nAgentUsers = users; }
    void SetAgentReplyWindow(HWND replyWindow) override { m_hAgentReply = replyWindow; }
    void Post(std::unique_ptr<SuiteCheckRequest> request) override;

    const std::vector<SuiteCheckRequest>& Requests() const { return m_requests; }
    const std::vector<Window>& Windows() const { return m_windows; }
    qint32 AgentUsers() const { return m_nAgentUsers; }
    HWND AgentReplyWindow() const { return m_hAgentReply; }
    // The user closes the last launch window.
    void CloseLastWindow();
    void Clear();
    bool m_bSurveyLoads = true;

  private:
    std::vector<Window> m_windows;
    std::vector<SuiteCheckRequest> m_requests;
    qint32 m_nAgentUsers = 0;
    HWND m_hAgentReply = nullptr;
    quintptr m_nNextHandle = 0x4240;
};

// The full client's recorder (one per process).
CSuiteCheckRecorder& SuiteCheckRecorder();

#pragma once
// The test script view: follows one virtual tester through its test script.
// It shows the script's source read-only, marks the line the tester plays
// and keeps it in sight, and offers six buttons that act on the tester
// (Single Step, Multi-Step, Suspend, Resume, Terminate, Break Out), enabled
// by the tester's type and state. The tester is the one its monitor child
// frame holds (or the first watched tester without a window); the window
// closes itself when there is none and once the tester has exited.
//
// While the shown script file is newer than the run's copy of the suite
// file the frame's tester flag is set, and the main frame shows its
// "may have been modified" notice while this frame is the active child.
//
// Line ends: a line feed without a carriage return before it gets one, so a
// file with bare line feeds shows one line per line feed; a carriage return
// without a line feed after it is kept (shown as a visible mark, not as a
// line break).

#include "monitor/monitorscriptedit.h"
#include "platform/win/formview.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>

#include <array>

class CMonitorChildFrame;
class CMonitorUserData;
class QPushButton;

// A script file that cannot be opened or read; the cause numbers are the
// class library's file-exception causes.
class CMonitorScriptFileError
{
public:
    enum Cause : int {
        None = 0,
        Generic = 1,
        FileNotFound = 2,
        BadPath = 3,
        TooManyOpenFiles = 4,
        AccessDenied = 5,
        InvalidFile = 6,
        RemoveCurrentDir = 7,
        DirectoryFull = 8,
        BadSeek = 9,
        HardIO = 10,
        SharingViolation = 11,
        LockViolation = 12,
        DiskFull = 13,
        EndOfFile = 14,
    };
    explicit CMonitorScriptFileError(int cause) : m_cause(cause) {}
    // The cause of an errno value.
    static int CauseOfErrno(int error);

    int m_cause = Generic;
};

class CMonitorScriptForm : public CFormView
{
public:
    static constexpr UINT IDD = 2043;
    static constexpr int IDC_SCRIPT_EDIT = 2070;
    static constexpr int ID_SINGLE_STEP = 2079;
    static constexpr int ID_BREAK_OUT = 2080;
    static constexpr int ID_SUSPEND = 2081;
    static constexpr int ID_RESUME = 2082;
    static constexpr int ID_TERMINATE = 2083;
    static constexpr int ID_MULTI_STEP = 2084;
    static constexpr UINT ID_VIEW_RESET = 35442;
    static constexpr UINT kMsgTileCountdown = WM_USER + 17; // to the main window
    static constexpr UINT kMsgRefresh = WM_USER + 19;
    static constexpr UINT kMsgNoticeLine = WM_USER + 31; // to the main window, wParam 13
    static constexpr WPARAM kNoticeKind = 13;
    // The buttons from the left, as they stand in their row.
    static constexpr std::array<int, 6> kButtonOrder{ID_SINGLE_STEP, ID_MULTI_STEP, ID_SUSPEND,
                                                    ID_RESUME,      ID_TERMINATE,  ID_BREAK_OUT};

    CMonitorScriptForm();
    ~CMonitorScriptForm() override;

    // Every line feed not already preceded by a carriage return gets one.
    static QByteArray ConvertLineEnds(const QByteArray& bytes);
    // What the edit control shows of converted text: one line per CR LF, a
    // lone carriage return as a visible mark.
    static QString DisplayText(const QByteArray& converted);
    // The two notice lines of a script file that cannot be shown.
    static QStringList ScriptFileErrorTexts(const QString& path, int cause);
    // The text shown instead of a script.
    static QString NoScriptText(const QString& stateName);

    // Shows a file in the edit control; throws CMonitorScriptFileError when
    // it cannot be opened or read.
    void LoadScriptFile(const QString& path);
    // Reports a file that cannot be shown (two notice lines to the main
    // window) and shows the no-script text.
    void ReportScriptFileError(const QString& path, const CMonitorScriptFileError& error);

    CMonitorScriptEdit& GetScriptEdit() { return m_edit; }
    int GetMultiStepCount() const { return m_nMultiStepCount; }
    int GetMarkedLine() const { return m_nMarkedLine; }
    BOOL IsScriptLoaded() const { return m_bScriptLoaded; }
    const QString& GetScriptPath() const { return m_strScriptPath; }
    BOOL IsInitialised() const { return m_bInitialised; }
    CMonitorUserData* GetTester() const;
    // The notice lines this window sent, in order (what the main window got).
    const QStringList& GetNoticeLines() const { return m_noticeLines; }

    BOOL DestroyWindow() override;

protected:
    void OnInitialUpdate() override;
    void OnSize(UINT nType, int cx, int cy) override;

    LRESULT OnRefresh(WPARAM, LPARAM);
    void OnAutoScroll();
    void OnUpdateReset(CCmdUI* pCmdUI);
    void OnSingleStep();
    void OnMultiStep();
    void OnSuspend();
    void OnResume();
    void OnTerminate();
    void OnBreakOut();
    // The number of steps for Multi-Step (0: cancelled).
    virtual int AskMultiStepCount(int nCurrent);

    CMonitorChildFrame* Frame() const;
    QPushButton* Button(int nID) const;
    void EnableButton(int nID, bool bEnable);
    void SetStartingButtonState();
    void ApplyButtonRules(bool bOpening);
    void Layout(int cx, int cy);
    void DisplayScript();
    void ShowNoScript();
    void MarkLine(bool bOpening);
    void SendNotice(const QString& text);
    void SetEditText(const QString& text);
    void UpdateTesterFlag(const QString& path);
    // A window opened before it was laid out centres its marked line once
    // the text area has its height.
    void CentreMarkedLine();

    int m_nMultiStepCount = 0;
    int m_nButtonWidth = 0;
    int m_nButtonHeight = 0;
    QFont m_font;
    CMonitorScriptEdit m_edit;
    QString m_strScriptPath;
    BOOL m_bScriptLoaded = FALSE;
    int m_nMarkedLine = -1;
    BOOL m_bInitialised = FALSE;
    QStringList m_noticeLines;
    bool m_bCentrePending = false;

    DECLARE_MESSAGE_MAP()
};

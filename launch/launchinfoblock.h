#pragma once
// The launch-info block: the one process-wide record through which run
// preparation hands a run, an agent check or a script compile to the launch
// library (our stand-in in platform/vxlaunch). Its layout is fixed: 3992
// bytes, byte-packed, little-endian integers, texts NUL-terminated and
// NUL-padded inside their field. See docs/launch.md for the layout and how
// the two 32-bit handle fields are kept on a 64-bit build.
//
// Threads: the launch worker writes the block while it handles a request;
// the user-interface thread reads only the launch state (an aligned 32-bit
// value, read and written through LaunchState()/SetLaunchState()), and the
// Check Suite / Check Agents commands write the progress window and the
// agent-check user count before they post a request to the worker.
//
// Login for the execution side: no password is ever put in this block, in
// the launch file or in any option file. The run entry issues a short-lived
// login token for the run (IVexServer::IssueLoginToken) and puts it in
// `runToken`; the launch library stand-in hands it to the execution engine
// over its private channel and nothing else reads it. Writers of the launch
// and option files (including the "_CW_PASSWORD" option row) write no
// password and never copy the token to a file: the execution side logs in
// with LoginWithToken. ClearRunToken() wipes it when the run ends or fails.

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the launch-info block is little-endian");

// Launch states (field `launchState`).
enum : qint32 {
    LaunchIdle = 0,
    LaunchCheckingSuite = 1,
    LaunchCheckingAgents = 2,
    LaunchClosable = 4, // accepted by the launch window as closable; never set by the launch steps
    LaunchRunning = 12,
};

// The progress-line message: sent synchronously (SendMessage) to a window;
// wParam = one of the codes below, lParam = a NUL-terminated UTF-8 text or 0.
inline constexpr unsigned int kProgressLineMessage = 0x41F; // WM_USER+31
enum : qint32 {
    ProgressCompileErrors = 5, // the compile step found errors (no text)
    ProgressMayClose = 8,      // the launch window may close (no text)
    ProgressLine = 13,
    ProgressWarning = 18,
    ProgressError = 19,
};

#pragma pack(push, 1)
struct LaunchInfoBlock {
    static constexpr std::size_t kNameSize = 41;  // names and identifiers: 40 bytes + NUL
    static constexpr std::size_t kPathSize = 260; // folders and paths: 259 bytes + NUL

    quint32 progressWindow;       //    0 handle (HWND number) of the window for compile progress lines
    qint32 agentCheckUserCount;   //    4 users chosen in the Check Agents dialog
    qint32 launchState;           //    8 LaunchIdle / LaunchCheckingSuite / LaunchCheckingAgents / LaunchRunning
    char runToken[268];           //   12 the run's login token (see above); never written to a file
    char scriptFolder[kPathSize]; //  280 compiler working folder, folder of compiled scripts
    char buildName[kNameSize];    //  540
    char buildId[kNameSize];      //  581
    char logFolderName[kNameSize];//  622
    char logFolderId[kNameSize];  //  663
    char testLogName[kNameSize];  //  704
    char testLogId[kNameSize];    //  745 read by CScheduleComponent::CloseRunLog
    char suiteFilePath[kPathSize];//  786 the copy of the suite file that is checked and run
    char suiteName[kNameSize];    // 1046
    char runFolder[kPathSize];    // 1087 folder of the suite copy and of the launch file
    char projectPath[kPathSize];  // 1347
    char projectPath2[kPathSize]; // 1607 second copy of the project path
    char reserved2[260];          // 1867 not used
    char scriptToCompile[kNameSize]; // 2127 name handed to CheckScriptAndCompile
    quint32 compilerCommandLine;  // 2168 handle of the command line during a CheckScriptAndCompile call, else 0
    qint32 temporarySuite;        // 2172 nonzero: delete the suite after a failed launch
    qint32 suiteMode;             // 2176 1 user groups, 2 computer groups
    qint32 logOpen;               // 2180 nonzero: the run's test log is open on the server
    char userOptionMembers[1024]; // 2184 the suite's user-option member names
    qint32 auxiliary;             // 3208 1 asks the launch file for its auxiliary record
    char logDirectory[kPathSize]; // 3212 second field of the launch file's log record
    char logPath[kPathSize];      // 3472 first field of the launch file's log record
    char auxiliaryPath[kPathSize];// 3732 first field of the auxiliary record

    // ---- texts (UTF-8 on this platform, see suite/suitetext.h)
    // Stores `text` in `field` (of size N): false, and the field left as it
    // was, when the text with its NUL does not fit.
    template <std::size_t N>
    static bool SetText(char (&field)[N], const QString& text) { return StoreText(field, N, text); }
    template <std::size_t N>
    static QString Text(const char (&field)[N]) { return LoadText(field, N); }
    static bool StoreText(char* field, std::size_t size, const QString& text);
    static QString LoadText(const char* field, std::size_t size);

    // ---- launch state: safe to read from any thread.
    qint32 LaunchState() const;
    void SetLaunchState(qint32 state);

    // ---- the compiler command line. The field holds a handle, not an
    // address (see docs/launch.md): SetCommandLine registers a copy and
    // stores its handle, CommandLine() reads it back ("" when none), and
    // ClearCommandLine frees it and sets the field to 0.
    void SetCommandLine(const QString& commandLine);
    QString CommandLine() const;
    void ClearCommandLine();

    // Wipes the run token (called when a run ends, fails or is stopped).
    void ClearRunToken();
    // Every field back to zero; frees a registered command line.
    void Reset();
};
#pragma pack(pop)

static_assert(sizeof(LaunchInfoBlock) == 3992);
static_assert(offsetof(LaunchInfoBlock, progressWindow) == 0);
static_assert(offsetof(LaunchInfoBlock, agentCheckUserCount) == 4);
static_assert(offsetof(LaunchInfoBlock, launchState) == 8);
static_assert(offsetof(LaunchInfoBlock, runToken) == 12);
static_assert(offsetof(LaunchInfoBlock, scriptFolder) == 280);
static_assert(offsetof(LaunchInfoBlock, buildName) == 540);
static_assert(offsetof(LaunchInfoBlock, buildId) == 581);
static_assert(offsetof(LaunchInfoBlock, logFolderName) == 622);
static_assert(offsetof(LaunchInfoBlock, logFolderId) == 663);
static_assert(offsetof(LaunchInfoBlock, testLogName) == 704);
static_assert(offsetof(LaunchInfoBlock, testLogId) == 745);
static_assert(offsetof(LaunchInfoBlock, suiteFilePath) == 786);
static_assert(offsetof(LaunchInfoBlock, suiteName) == 1046);
static_assert(offsetof(LaunchInfoBlock, runFolder) == 1087);
static_assert(offsetof(LaunchInfoBlock, projectPath) == 1347);
static_assert(offsetof(LaunchInfoBlock, projectPath2) == 1607);
static_assert(offsetof(LaunchInfoBlock, reserved2) == 1867);
static_assert(offsetof(LaunchInfoBlock, scriptToCompile) == 2127);
static_assert(offsetof(LaunchInfoBlock, compilerCommandLine) == 2168);
static_assert(offsetof(LaunchInfoBlock, temporarySuite) == 2172);
static_assert(offsetof(LaunchInfoBlock, suiteMode) == 2176);
static_assert(offsetof(LaunchInfoBlock, logOpen) == 2180);
static_assert(offsetof(LaunchInfoBlock, userOptionMembers) == 2184);
static_assert(offsetof(LaunchInfoBlock, auxiliary) == 3208);
static_assert(offsetof(LaunchInfoBlock, logDirectory) == 3212);
static_assert(offsetof(LaunchInfoBlock, logPath) == 3472);
static_assert(offsetof(LaunchInfoBlock, auxiliaryPath) == 3732);

// The application's block, every field zero at start.
LaunchInfoBlock& TheLaunchInfoBlock();

// Sends one progress line (kProgressLineMessage) to the window with handle
// number `window` and waits until it has been taken; nothing when window is
// 0 or gone. The text travels as NUL-terminated UTF-8 (none when empty).
void SendProgressLine(quint32 window, qint32 code, const QString& text = {});

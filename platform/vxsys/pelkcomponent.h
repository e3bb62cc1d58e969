#pragma once
// A tool's registration with the system library: one running instance per
// user and component, the window that comes to the top when the tool is
// started again, and the channel on which other tools send it requests.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/vxsys/pelkipcframe.h"

#include <functional>
#include <memory>
#include <optional>

class CPelkIpcServer;
class QLockFile;

class CPelkComponent
{
public:
    // Component ids the program knows.
    enum : int { GuiRecorder = 1, AdminTool = 7, ManualTool = 9, Casewright = 10 };

    // Raises the registered instance's main window.
    using RaiseHandler = std::function<void()>;
    // Handles an inter-tool request (code, request block as received) and
    // answers non-zero when it was accepted. Runs on the registering thread.
    using RequestHandler = std::function<bool(quint32 code, const QByteArray& block)>;

    explicit CPelkComponent(int id);
    virtual ~CPelkComponent();
    CPelkComponent(const CPelkComponent&) = delete;
    CPelkComponent& operator=(const CPelkComponent&) = delete;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }

    // Answers true when an instance of this component runs for this user and
    // has been asked to bring its window to the top. With start true and no
    // running instance, starts the component's program when it is installed,
    // with startArguments (answers true when it started).
    bool BringWindowToTop(bool start, const QStringList& startArguments = {});

    // Registers this process as the component's running instance: opens its
    // channel. False when another instance holds it or it cannot be opened.
    bool Register(int flags1 = 1, int flags2 = 1);
    bool IsRegistered() const;

    // The window side: what raises the main window, and who handles requests.
    void SetWindow(RaiseHandler raise, int flags = 0);
    void SetRequestHandler(RequestHandler handler) { m_request = std::move(handler); }

    // Ends the registration (closes the channel).
    void UnRegister();

    // Sends frame to the running instance of component id. When that
    // instance is registered by this process and this is its thread, the
    // frame is handled here and now (a blocking send to oneself could never
    // be answered); otherwise it goes through the channel. nullopt when no
    // instance answered.
    static std::optional<quint32> Send(int id, const PelkIpcFrame& frame, int timeoutMs = 3000);

    // Whether the component with id is installed: the "Components/<id>"
    // setting, default true for this program and for a component whose
    // program of ours lies in PelkExecutablesDir() (the administration
    // tool: casewright-adminui).
    static bool IsAvailable(int id);
    // The program that starts component id ("Programs/<id>", default that
    // program of ours), or empty.
    static QString ProgramOf(int id);

private:
    quint32 HandleFrame(const PelkIpcFrame& frame);

    int m_id;
    // Held while registered: whoever holds it owns the component's socket.
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<CPelkIpcServer> m_server;
    RaiseHandler m_raise;
    RequestHandler m_request;
};

// Ends the registration of the component with id made by this process; id 0
// does nothing.
void PelkSys_UnRegisterComponent(int id);

// True when a running instance of component id listens on its channel.
bool FindPelkWindow(int id);

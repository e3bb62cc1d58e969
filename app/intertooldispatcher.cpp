/*
 * Takes requests of other tools from a CPelkComponent and turns them into calls on the handler.
 * Receive decodes the block, OnIpcCommand compares the project and answers the sender, and Carry
 * does the work later from the event loop of this object's thread. The answer true therefore means
 * accepted, not finished.
 */
#include "app/intertooldispatcher.h"

#include "app/intertoolhandler.h"
#include "platform/vxsys/pelkcomponent.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcInterTool, "casewright.intertool")

CInterToolDispatcher::CInterToolDispatcher(CInterToolHandler* handler, QObject* parent)
    : QObject(parent), m_handler(handler)
{
}

void CInterToolDispatcher::Attach(CPelkComponent& component)
{
    // The stored function holds a bare this, so the dispatcher must exist for as long as the
    // component may call it.
    component.SetRequestHandler([this](quint32 code, const QByteArray& block) { return Receive(code, block); });
}

bool CInterToolDispatcher::Receive(quint32 code, const QByteArray& block)
{
    const std::optional<CInterToolRequest> request = CInterToolRequest::FromChannel(code, block);
    if (!request) {
        // Logs the code and the size only, not the block's content.
        qCWarning(lcInterTool) << "refused request with code" << code << "and" << block.size() << "bytes";
        return false;
    }
    return OnIpcCommand(*request);
}

bool CInterToolDispatcher::CheckProjectPath(const QString& project) const
{
    const QString open = m_handler->GetProjectPath();
    // The paths must match exactly, letter case included. With no project open nothing matches,
    // not even a request with an empty path.
    return !open.isEmpty() && open == project;
}

bool CInterToolDispatcher::OnIpcCommand(const CInterToolRequest& request)
{
    if (!CheckProjectPath(request.project)) {
        // Queued, so the sender gets its refusal without waiting for the message to be shown.
        QMetaObject::invokeMethod(this, [this] { m_handler->ShowProjectMismatch(); }, Qt::QueuedConnection);
        return false;
    }
    // The request is a value copy: nothing of the sender's is kept.
    QMetaObject::invokeMethod(this, [this, request] { Carry(request); }, Qt::QueuedConnection);
    return true;
}

void CInterToolDispatcher::Carry(const CInterToolRequest& request)
{
    switch (request.code) {
    case CInterToolRequest::OpenSuite:
        // A name takes precedence; the key counts only when the name is empty.
        if (!request.name.isEmpty())
            m_handler->OpenSuiteByName(request.name);
        else
            m_handler->OpenSuiteByKey(request.key);
        break;
    case CInterToolRequest::NewSuiteFromTestScript:
        if (!request.name.isEmpty())
            m_handler->NewSuiteFromTestScript(request.name);
        else
            m_handler->NewSuiteFromTestScriptKey(request.key);
        break;
    case CInterToolRequest::RunSuite:
        m_handler->RunSuiteFromDialog(request.name);
        break;
    case CInterToolRequest::NewSuite:
        m_handler->NewSuite();
        break;
    case CInterToolRequest::OpenTestLog:
    case CInterToolRequest::OpenTestLogToo:
        m_handler->OpenTestLogByName(request.name, request.key, request.log);
        break;
    default:
        break;
    }
}

#pragma once
// Takes the requests that arrive on the program's channel, checks them and
// hands them to the handler.
//
// A request is checked at once: its code and block (CInterToolRequest) and
// its project (field 1 against the open project, exactly). The sender is
// answered at once, accepted or refused, and the work itself runs
// afterwards from the event loop, so that no sender waits on a window or a
// dialog of this program. A request for another project shows message 741
// (also afterwards) and does nothing else.

#include "app/intertoolrequest.h"

#include <QObject>

class CInterToolHandler;
class CPelkComponent;

class CInterToolDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit CInterToolDispatcher(CInterToolHandler* handler, QObject* parent = nullptr);

    // Makes this dispatcher the request handler of the program's component.
    void Attach(CPelkComponent& component);

    // A request as it arrived: answers true when it was accepted.
    bool Receive(quint32 code, const QByteArray& block);

    // A checked request: the project check, then the work is queued.
    bool OnIpcCommand(const CInterToolRequest& request);

    bool CheckProjectPath(const QString& project) const;

private:
    void Carry(const CInterToolRequest& request);

    CInterToolHandler* m_handler;
};

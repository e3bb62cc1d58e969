// Base of every object that takes commands: documents, windows, threads and
// the application. Commands are looked up in the class's message map.
#pragma once

#include "platform/win/messagemap.h"
#include "platform/win/object.h"

// Filled by OnCmdMsg when the caller only asks whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    static const CMessageMap* GetThisMessageMap();
    virtual const CMessageMap* GetMessageMap() const;

    // nCode CN_COMMAND runs the handler of nID; CN_UPDATE_COMMAND_UI calls the
    // update handler with pExtra (a CCmdUI*). With pHandlerInfo set nothing is
    // called: the answer only says whether a handler exists. TRUE = handled.
    // Derived classes override this to route the command to other targets.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Looks up a numbered (or registered) message in the message map chain;
    // returns TRUE and sets *pResult when a handler ran.
    // Whether anything in this target's routing would carry out nID.
    BOOL HasCommandHandler(UINT nID);

    BOOL DispatchMapMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    void BeginWaitCursor();
    void EndWaitCursor();
};

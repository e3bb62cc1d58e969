// Message maps: per-class tables that bind command ids, update handlers and
// numbered messages to member functions. The tables chain to the base class,
// and command routing (CCmdTarget::OnCmdMsg) walks them.
//
//   class CMyView : public CView { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyView, CView)
//       ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
//       ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateFilePrint)
//       ON_COMMAND_RANGE(2048, 2111, OnNewScript)      // void OnNewScript(UINT id)
//       ON_MESSAGE(WM_USER + 41, OnHeartbeat)         // LRESULT OnHeartbeat(WPARAM, LPARAM)
//       ON_REGISTERED_MESSAGE(g_msgInterTool, OnTool) // g_msgInterTool is a UINT variable
//   END_MESSAGE_MAP()
#pragma once

#include "platform/win/wintypes.h"

#include <initializer_list>
#include <vector>

class CCmdTarget;
class CCmdUI;

struct CMessageMapEntry {
    enum Kind { Command, CommandEx, Update, Message, RegisteredMessage, Notify };
    Kind kind;
    UINT first;            // command id or message number
    UINT last;             // last command id of a range
    const UINT* pMessage;  // registered messages: the variable holding the number
    void (*pfnCommand)(CCmdTarget*, UINT id);
    BOOL (*pfnCommandEx)(CCmdTarget*, UINT id);
    void (*pfnUpdate)(CCmdTarget*, CCmdUI*);
    LRESULT (*pfnMessage)(CCmdTarget*, WPARAM, LPARAM);
    UINT code = 0; // control notification code (Notify)
};

struct CMessageMap {
    const CMessageMap* pBaseMap;
    std::vector<CMessageMapEntry> entries;
};

#define DECLARE_MESSAGE_MAP()                                  \
public:                                                        \
    static const CMessageMap* GetThisMessageMap();             \
    const CMessageMap* GetMessageMap() const override;         \
                                                               \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
    const CMessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }     \
    const CMessageMap* theClass::GetThisMessageMap()                                       \
    {                                                                                      \
        using ThisClass = theClass;                                                        \
        static const CMessageMap s_map{baseClass::GetThisMessageMap(), {

#define END_MESSAGE_MAP()  \
        }};                \
        return &s_map;     \
    }

#define CW_MM_ENTRY(kind, first, last, pmsg, cmd, cmdex, upd, msg) \
    CMessageMapEntry{CMessageMapEntry::kind, UINT(first), UINT(last), pmsg, cmd, cmdex, upd, msg},

#define ON_COMMAND(id, fn) \
    CW_MM_ENTRY(Command, id, id, nullptr, [](CCmdTarget* t, UINT) { static_cast<ThisClass*>(t)->fn(); }, nullptr, nullptr, nullptr)
#define ON_COMMAND_RANGE(idFirst, idLast, fn) \
    CW_MM_ENTRY(Command, idFirst, idLast, nullptr, [](CCmdTarget* t, UINT id) { static_cast<ThisClass*>(t)->fn(id); }, nullptr, nullptr, nullptr)
// The handler returns FALSE to let routing go on to the next target.
#define ON_COMMAND_EX(id, fn) \
    CW_MM_ENTRY(CommandEx, id, id, nullptr, nullptr, [](CCmdTarget* t, UINT i) -> BOOL { return static_cast<ThisClass*>(t)->fn(i); }, nullptr, nullptr)
#define ON_COMMAND_EX_RANGE(idFirst, idLast, fn) \
    CW_MM_ENTRY(CommandEx, idFirst, idLast, nullptr, nullptr, [](CCmdTarget* t, UINT i) -> BOOL { return static_cast<ThisClass*>(t)->fn(i); }, nullptr, nullptr)
#define ON_UPDATE_COMMAND_UI(id, fn) \
    CW_MM_ENTRY(Update, id, id, nullptr, nullptr, nullptr, [](CCmdTarget* t, CCmdUI* u) { static_cast<ThisClass*>(t)->fn(u); }, nullptr)
#define ON_UPDATE_COMMAND_UI_RANGE(idFirst, idLast, fn) \
    CW_MM_ENTRY(Update, idFirst, idLast, nullptr, nullptr, nullptr, [](CCmdTarget* t, CCmdUI* u) { static_cast<ThisClass*>(t)->fn(u); }, nullptr)
#define ON_MESSAGE(message, fn) \
    CW_MM_ENTRY(Message, message, message, nullptr, nullptr, nullptr, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT { return static_cast<ThisClass*>(t)->fn(w, l); })
#define ON_REGISTERED_MESSAGE(var, fn) \
    CW_MM_ENTRY(RegisteredMessage, 0, 0, &(var), nullptr, nullptr, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT { return static_cast<ThisClass*>(t)->fn(w, l); })
// Control notifications (WM_COMMAND with a code in the high word).
#define ON_CONTROL(code, id, fn)                                                                                   \
    CMessageMapEntry{CMessageMapEntry::Notify, UINT(id), UINT(id), nullptr,                                       \
                     [](CCmdTarget* t, UINT) { static_cast<ThisClass*>(t)->fn(); }, nullptr, nullptr, nullptr, \
                     UINT(code)},
#define ON_BN_CLICKED(id, fn) ON_COMMAND(id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
// Thread messages of a CWinThread use the same entry kind as window messages.
#define ON_THREAD_MESSAGE(message, fn) ON_MESSAGE(message, fn)

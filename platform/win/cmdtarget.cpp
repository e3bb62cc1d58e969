/*
 * Finds the handler for a command or message by walking the message maps from the object's own
 * class towards its bases, so a derived class's entry is met before a base's. The virtual
 * GetMessageMap picks the starting map, and pBaseMap leads on until it is null. OnCmdMsg serves
 * commands, update requests and notifications, and can also just report that a handler exists;
 * DispatchMapMessage does the same walk for messages.
 */
#include "platform/win/cmdtarget.h"

#include "platform/win/cmdui.h"
#include "platform/win/waitcursor.h"

const CMessageMap* CCmdTarget::GetThisMessageMap()
{
    // Empty and without a base: a chain that reaches this map ends here.
    static const CMessageMap s_map{nullptr, {}};
    return &s_map;
}

const CMessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    for (const CMessageMap* map = GetMessageMap(); map; map = map->pBaseMap) {
        for (const CMessageMapEntry& e : map->entries) {
            // Both ends belong to the range: first 100 and last 110 take 100, 110 and the ids
            // between.
            if (nID < e.first || nID > e.last)
                continue;
            if (nCode == CN_UPDATE_COMMAND_UI && e.kind == CMessageMapEntry::Update) {
                // A query returns before pExtra is touched, so it may pass null there.
                if (pHandlerInfo) {
                    pHandlerInfo->pTarget = this;
                    return TRUE;
                }
                auto* ui = static_cast<CCmdUI*>(pExtra);
                // Cleared so that afterwards the flag tells whether this handler called Enable.
                ui->m_bEnableChanged = FALSE;
                e.pfnUpdate(this, ui);
                ui->m_bHandled = TRUE;
                return TRUE;
            }
            if (nCode == CN_COMMAND && e.kind == CMessageMapEntry::Command) {
                if (pHandlerInfo) {
                    pHandlerInfo->pTarget = this;
                    return TRUE;
                }
                e.pfnCommand(this, nID);
                return TRUE;
            }
            // The sign is tested before the cast, so a negative nCode cannot turn into a large
            // code and match. The handler receives the id only, not pExtra.
            if (nCode > 0 && e.kind == CMessageMapEntry::Notify && UINT(nCode) == e.code) {
                if (pHandlerInfo) {
                    pHandlerInfo->pTarget = this;
                    return TRUE;
                }
                e.pfnCommand(this, nID);
                return TRUE;
            }
            if (nCode == CN_COMMAND && e.kind == CMessageMapEntry::CommandEx) {
                if (pHandlerInfo) {
                    pHandlerInfo->pTarget = this;
                    return TRUE;
                }
                // A FALSE answer passes the command on: the search continues with the later
                // entries and the base maps. A query above counts such an entry as a handler
                // without knowing what it would answer.
                if (e.pfnCommandEx(this, nID))
                    return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL CCmdTarget::DispatchMapMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    for (const CMessageMap* map = GetMessageMap(); map; map = map->pBaseMap) {
        for (const CMessageMapEntry& e : map->entries) {
            // A registered message's number is read through the pointer at each dispatch, since it
            // is not fixed in the map. While it is still 0 the entry matches nothing.
            const bool match = (e.kind == CMessageMapEntry::Message && e.first == message) ||
                               (e.kind == CMessageMapEntry::RegisteredMessage && e.pMessage && *e.pMessage != 0 &&
                                *e.pMessage == message);
            if (match) {
                const LRESULT r = e.pfnMessage(this, wParam, lParam);
                // The caller may pass null when only the TRUE or FALSE matters.
                if (pResult)
                    *pResult = r;
                return TRUE;
            }
        }
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor() { CWaitCursor::Push(); }
void CCmdTarget::EndWaitCursor() { CWaitCursor::Pop(); }

BOOL CCmdTarget::HasCommandHandler(UINT nID)
{
    AFX_CMDHANDLERINFO info;
    // A non-null info turns the call into a query, so no handler in the maps runs. OnCmdMsg is
    // virtual, so a derived class's routing takes part.
    return OnCmdMsg(nID, CN_COMMAND, nullptr, &info);
}

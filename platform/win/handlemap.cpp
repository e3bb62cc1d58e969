/*
 * Issues numbers as window handles and finds the window behind a number, with one mutex around
 * each access to the map.
 */
#include "platform/win/handlemap.h"

#include <mutex>
#include <unordered_map>

namespace {
std::mutex g_mutex;
// Built on first use, so it is ready even for a caller that runs during static initialization.
std::unordered_map<std::uintptr_t, CWnd*>& Map()
{
    static std::unordered_map<std::uintptr_t, CWnd*> map;
    return map;
}
std::uintptr_t g_next = 0x10000;
} // namespace

HWND CHandleMap::Add(CWnd* pWnd)
{
    std::lock_guard lock(g_mutex);
    // The first handle is 0x10004, the next 0x10008.
    const std::uintptr_t h = (g_next += 4);
    Map()[h] = pWnd;
    return reinterpret_cast<HWND>(h);
}

void CHandleMap::Remove(HWND hWnd)
{
    std::lock_guard lock(g_mutex);
    Map().erase(reinterpret_cast<std::uintptr_t>(hWnd));
}

bool CHandleMap::Exists(HWND hWnd)
{
    if (!hWnd)
        return false;
    std::lock_guard lock(g_mutex);
    return Map().count(reinterpret_cast<std::uintptr_t>(hWnd)) != 0;
}

CWnd* CHandleMap::Lookup(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    // The lock covers the search, not the later use of the returned window.
    std::lock_guard lock(g_mutex);
    auto it = Map().find(reinterpret_cast<std::uintptr_t>(hWnd));
    return it == Map().end() ? nullptr : it->second;
}

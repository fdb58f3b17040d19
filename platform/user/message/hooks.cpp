// The message-filter hook chain.
//
// SetWindowsHook returns the hook that was installed before (the next link); a hook
// passes a message on with DefHookProc and the address where it keeps that link. When
// a hook in the middle of the chain is removed, a hook still holding it as its link is
// pointed past it the next time it calls DefHookProc.
#include "user/message/message_filter.h"
#include "user/user_state.h"

#include <algorithm>

namespace user {

LRESULT CallMessageFilter(MSG* message, int code) {
    auto& hooks = S().filterHooks;
    if (hooks.empty() || !message) return 0;
    return hooks.back()(code, 0, LPARAM(message));
}

} // namespace user

HHOOK SetWindowsHook(int hookType, HOOKPROC proc) {
    if (hookType != WH_MSGFILTER || !proc) return nullptr;
    auto& s = user::S();
    HOOKPROC previous = s.filterHooks.empty() ? nullptr : s.filterHooks.back();
    s.filterHooks.push_back(proc);
    s.removedHooks.erase(proc);
    return previous;
}

BOOL UnhookWindowsHook(int hookType, HOOKPROC proc) {
    auto& s = user::S();
    if (hookType != WH_MSGFILTER) return FALSE;
    auto it = std::find(s.filterHooks.begin(), s.filterHooks.end(), proc);
    if (it == s.filterHooks.end()) return FALSE;
    HOOKPROC next = it == s.filterHooks.begin() ? nullptr : *(it - 1);
    s.filterHooks.erase(it);
    s.removedHooks[proc] = next;
    return TRUE;
}

LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HHOOK* nextHook) {
    if (!nextHook) return 0;
    auto& s = user::S();
    // Skip links that were removed since the caller stored them.
    for (int guard = 0; *nextHook && guard < 64; ++guard) {
        if (std::find(s.filterHooks.begin(), s.filterHooks.end(), *nextHook) != s.filterHooks.end())
            return (*nextHook)(code, wParam, lParam);
        auto removed = s.removedHooks.find(*nextHook);
        *nextHook = removed == s.removedHooks.end() ? nullptr : removed->second;
    }
    return 0;
}

// What the password prompt and its notice look like from outside, for the tests that drive
// them through the whole module.
#pragma once

#include "support/module_run.h"

#include "host/host.h"
#include "resources/resource.h"

#include <string>

namespace support {

// The windows of the program on the screen with the prompt's caption: the prompt and, over
// it, the notice.
inline int DialogsShown(Child& child) {
    int count = 0;
    for (const auto& window : child.backend.windows())
        if (window.spec.title == "Zandorine" && window.spec.visible) ++count;
    return count;
}

// What has the activation: "saver", "prompt" (with the length of its field and whether the
// field has the focus), "notice", or "other".
inline std::string Active() {
    HWND active = GetActiveWindow();
    if (active == SaverWindow) return "saver";
    if (!active) return "none";
    if (HWND field = GetDlgItem(active, IDC_PROMPT_PASSWORD_EDIT)) {
        char text[64];
        int length = GetWindowText(field, text, sizeof text);
        return "prompt " + std::to_string(length) + (GetFocus() == field ? " focused" : "");
    }
    if (GetDlgItem(active, IDC_PROMPT_ICON)) return "notice";
    return "other";
}

} // namespace support

/*
 * Strips mnemonic marks, measures text and sets up a DC for drawing it; measuring uses the font
 * currently selected, so prepare the DC first.
 */
#include "user/look/text_draw.h"

#include "user/controls/controls.h"
#include "user/look/look.h"

namespace user::controls {

std::string WithoutMnemonic(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // A doubled mark yields one '&' and skips its partner; a single one, even at the end,
            // is dropped.
            if (i + 1 < text.size() && text[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

int TextWidth(HDC dc, const std::string& text) {
    if (text.empty()) return 0;
    // The extent packs the width in the low word and the height in the high word.
    return LOWORD(GetTextExtent(dc, text.data(), int(text.size())));
}

int TextHeight(HDC dc) {
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    return metrics.tmHeight;
}

HGDIOBJ PrepareText(HDC dc, HFONT font, COLORREF colour) {
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    return old;
}

HGDIOBJ PrepareControlText(HDC dc, HFONT font, bool enabled, COLORREF ink) {
    return PrepareText(dc, FontOrDefault(font), enabled ? ink : look::kGrayText);
}

} // namespace user::controls

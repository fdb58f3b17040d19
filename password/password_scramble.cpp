// NormalizePassword, ScramblePassword, TryMixByte.
#include "password/password_scramble.h"

// Mixed into the first position of each pass. Changing it invalidates every stored password.
static const char ScrambleEdgeChar = '%';

// Whether a mixed byte may replace the old one: no control character, space or NUL, none of
// DEL and 0x80 to 0x9F except the two single quotation marks, and none of the three
// characters that carry meaning in a settings line.
static BOOL IsAcceptedMix(BYTE r) {
    if (r <= 0x20) return FALSE;
    if (r >= 0x7F && r <= 0x90) return FALSE;
    if (r >= 0x93 && r <= 0x9F) return FALSE;
    if (r == '=' || r == '[' || r == ']') return FALSE;
    return TRUE;
}

BOOL TryMixByte(BYTE* byte, WORD value) {
    BYTE r = (BYTE)(*byte ^ (value & 0xFF));
    if (!IsAcceptedMix(r)) return 0;
    *byte = r;
    return 1;
}

void ScramblePassword(LPSTR text) {
    int n = lstrlen(text);
    int passes = n >= 2 ? 2 : n;
    BYTE* bytes = (BYTE*)text;

    for (int pass = 1; pass <= passes; pass++) {
        int first = pass == 1 ? 0 : n - 1;
        int step = pass == 1 ? 1 : -1;
        for (int k = 0; k < n; k++) {
            int i = first + step * k;
            BYTE c = bytes[i];
            if (i == first) {
                TryMixByte(&c, (WORD)n);
                TryMixByte(&c, (WORD)(BYTE)ScrambleEdgeChar);
            } else {
                // The neighbour visited just before, already mixed by this pass.
                BYTE m = bytes[i - step];
                TryMixByte(&c, (WORD)n);
                TryMixByte(&c, (WORD)i);
                TryMixByte(&c, (WORD)m);
            }
            bytes[i] = c;
        }
    }
}

void NormalizePassword(LPSTR text) {
    AnsiUpper(text);
    ScramblePassword(text);
}

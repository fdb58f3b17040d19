// The normalised form of a password: upper-cased, then scrambled in place by a fixed, keyless
// byte mix that keeps the length and only produces characters that can stand in a settings
// value. The stored password is in this form, and a typed one is brought into it before the
// two are compared; nothing turns a normalised form back into the typed text.
#pragma once

#include "win16.h"

// Upper-cases the text in place (AnsiUpper), then scrambles it (ScramblePassword).
void NormalizePassword(LPSTR text);

// Scrambles the text in place: one pass forward and, for two characters or more, one pass
// back over the output of the first.
void ScramblePassword(LPSTR text);

// Mixes *byte with the low 8 bits of value when the result is an accepted character; gives
// 1 when the byte was changed, 0 when it was left as it was.
BOOL TryMixByte(BYTE* byte, WORD value);

// The string operations of win16.h: lengths, comparisons, copies and ANSI
// letter case.
#include "win16.h"

#include "kernel/ansi_case.h"

#include <cstdint>
#include <cstring>

namespace {

// The platform's calling convention for a single character: a "pointer"
// whose high word is 0 carries the character in its low byte.
bool IsSingleCharacter(LPCSTR text) {
    return (reinterpret_cast<uintptr_t>(text) >> 16) == 0;
}

template <char (*Convert)(char)> LPSTR ConvertCase(LPSTR text) {
    if (IsSingleCharacter(text)) {
        auto value = reinterpret_cast<uintptr_t>(text);
        char converted = Convert(static_cast<char>(value & 0xFF));
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<uint8_t>(converted)));
    }
    for (char* c = text; *c; ++c)
        *c = Convert(*c);
    return text;
}

} // namespace

extern "C" {

int lstrlen(LPCSTR text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// Orders by the upper-cased bytes; equal texts (without regard to case) give 0.
int lstrcmpi(LPCSTR a, LPCSTR b) {
    int order = kernel::ansi::CompareNoCase(a ? a : "", b ? b : "");
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int lstrcmp(LPCSTR a, LPCSTR b) {
    int order = std::strcmp(a ? a : "", b ? b : "");
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

LPSTR lstrcpy(LPSTR to, LPCSTR from) {
    if (!to) return nullptr;
    std::memmove(to, from ? from : "", lstrlen(from) + 1);
    return to;
}

LPSTR AnsiUpper(LPSTR text) {
    return ConvertCase<kernel::ansi::ToUpper>(text);
}

LPSTR AnsiLower(LPSTR text) {
    return ConvertCase<kernel::ansi::ToLower>(text);
}

} // extern "C"

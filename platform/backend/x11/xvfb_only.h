// For unit tests that need an X server of their own: tests/xvfb/sdl_backend_test.sh
// starts one and runs them with ZANDORINE_XVFB_TEST=1; anywhere else (a desktop, a
// machine without X) they are skipped rather than opening windows.
#pragma once

#include <cstdlib>
#include <cstring>

namespace backend::sdl {

inline bool XvfbTestWanted() {
    const char* wanted = std::getenv("ZANDORINE_XVFB_TEST");
    return wanted && std::strcmp(wanted, "1") == 0;
}

} // namespace backend::sdl

// A window's WM_PAINT drawing: BeginPaint on construction, EndPaint when it goes out of
// scope, with the client rectangle at hand. The platform's own windows (controls, the
// help viewer, the system menu) paint their whole client area this way.
#pragma once

#include "win16.h"

namespace user {

class PaintScope {
  public:
    explicit PaintScope(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &ps_)) {
        GetClientRect(hwnd, &client_);
    }
    ~PaintScope() { EndPaint(hwnd_, &ps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC dc() const { return dc_; }
    const RECT& client() const { return client_; }

  private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
    RECT client_{};
};

} // namespace user

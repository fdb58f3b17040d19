// Windows and window classes as the window manager keeps them.
#pragma once

#include "backend/backend.h"
#include "gdi/geometry.h"
#include "gdi/surface.h"
#include "user/window/draw_target.h"
#include "win16.h"

#include <memory>
#include <string>
#include <vector>

namespace user {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    int windowExtra = 0;
    std::vector<uint8_t> classExtra;
};

struct Window {
    HWND handle = 0;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0, exStyle = 0;
    std::string text;
    HWND parent = 0; // the parent of a child window
    HWND owner = 0;  // the owner of a top-level window
    WORD id = 0;     // a child's control id (the menu argument of CreateWindow)
    HINSTANCE instance = 0;
    // The window rectangle: in the parent's client coordinates for a child, on the
    // screen for a top-level window.
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> extra;
    std::vector<HWND> children; // in creation order, the later on top

    // Top-level windows only: the native window and its drawing surface.
    backend::NativeWindowId native = 0;
    std::unique_ptr<gdi::Surface> surface;
    bool activeLook = false; // caption drawn active (WM_NCACTIVATE)

    // Painting: the part of the client area to paint, in client coordinates.
    gdi::Rect update;
    bool updateErase = false;
    bool frameDirty = false; // the non-client area needs painting

    bool destroying = false;

    // Its client size and where its DCs draw, worked out again only after some window's
    // place, size, style, visibility or surface changed (State::layoutGeneration): an
    // animation asks for both every frame. Kept by geometry.cpp.
    struct Layout {
        uint64_t generation = 0; // of the client size and target; 0: never worked out
        int clientWidth = 0, clientHeight = 0;
        DrawTarget client;
        uint64_t wholeGeneration = 0;
        DrawTarget whole; // the window's frame included
    } layout;

    bool isChild() const { return (style & WS_CHILD) != 0; }
    bool visibleBit() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
};

Window* Find(HWND hwnd);
// The top-level window that a window belongs to (itself for a top-level one).
Window* TopLevelOf(HWND hwnd);
// Whether `hwnd` is `ancestor` or lies within it.
bool IsWithin(HWND hwnd, HWND ancestor);
// The window and all its parents have WS_VISIBLE.
bool IsShown(const Window& window);

// The client area inside the window rectangle.
struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
};
Insets FrameOf(const Window& window);
int ClientWidth(const Window& window);
// Both at once, the frame worked out once.
void ClientSize(const Window& window, int& width, int& height);
int ClientHeight(const Window& window);
// Screen position of the window's client corner and of its window corner.
void ClientOrigin(const Window& window, int& x, int& y);
void WindowOrigin(const Window& window, int& x, int& y);

} // namespace user

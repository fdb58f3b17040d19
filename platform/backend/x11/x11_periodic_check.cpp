#include "backend/x11/x11_periodic_check.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <time.h>

namespace backend::sdl {

namespace {

// The server writes each answer as it goes: a wait on the socket would wake for each of
// them. The program sleeps this long instead, a few times at most, until the last answer
// is there; then all of them are read in one go.
constexpr long kAnswerSleepNs = 1000000;
constexpr int kAnswerSleeps = 20;

// Takes an answer (or the error that came in its place, which is dropped: a window that
// went meanwhile is the guard's to see, not a fault) and frees it when done.
template <typename Reply> struct Answer {
    Reply* reply = nullptr;
    explicit Answer(Reply* got, xcb_generic_error_t* error) : reply(got) { std::free(error); }
    ~Answer() { std::free(reply); }
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;
};

} // namespace

PeriodicAnswers AskPeriodicQuestions(Display* display, ::Window saver, ::Window keyboardWindow,
                                     long pointerEvents) {
    // What Xlib holds back goes first, so the server sees every request in the order made:
    // XCB has Xlib write it as it takes the socket for the first of these.
    xcb_connection_t* connection = XGetXCBConnection(display);
    const auto attributesAsked = xcb_get_window_attributes(connection, saver);
    const auto geometryAsked = xcb_get_geometry(connection, saver);
    const auto treeAsked = xcb_query_tree(connection, saver);
    const auto keyboardAsked = xcb_grab_keyboard(connection, 1, keyboardWindow, XCB_CURRENT_TIME,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    const auto pointerAsked = xcb_grab_pointer(
        connection, 1, saver, static_cast<uint16_t>(pointerEvents), XCB_GRAB_MODE_ASYNC,
        XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);

    xcb_flush(connection);
    void* lastReply = nullptr;
    xcb_generic_error_t* lastError = nullptr;
    bool last = false;
    for (int sleep = 0; sleep < kAnswerSleeps && !last; ++sleep) {
        const timespec pause{0, kAnswerSleepNs};
        nanosleep(&pause, nullptr);
        last = xcb_poll_for_reply(connection, pointerAsked.sequence, &lastReply, &lastError) != 0;
    }

    PeriodicAnswers answers;
    xcb_generic_error_t* error = nullptr;
    Answer attributes(xcb_get_window_attributes_reply(connection, attributesAsked, &error), error);
    error = nullptr;
    Answer geometry(xcb_get_geometry_reply(connection, geometryAsked, &error), error);
    error = nullptr;
    Answer tree(xcb_query_tree_reply(connection, treeAsked, &error), error);
    error = nullptr;
    Answer keyboard(xcb_grab_keyboard_reply(connection, keyboardAsked, &error), error);
    error = nullptr;
    // Taken by the poll above, or else waited for here, as a slow server needs.
    Answer pointer(last ? static_cast<xcb_grab_pointer_reply_t*>(lastReply)
                        : xcb_grab_pointer_reply(connection, pointerAsked, &error),
                   last ? lastError : error);

    if (keyboard.reply) answers.keyboard = keyboard.reply->status;
    if (pointer.reply) answers.pointer = pointer.reply->status;
    if (!attributes.reply || !geometry.reply || !tree.reply) return answers;
    answers.alive = true;
    answers.overrideRedirect = attributes.reply->override_redirect != 0;
    answers.viewable = attributes.reply->map_state == XCB_MAP_STATE_VIEWABLE;
    answers.parent = tree.reply->parent;
    answers.x = geometry.reply->x;
    answers.y = geometry.reply->y;
    answers.width = geometry.reply->width;
    answers.height = geometry.reply->height;
    return answers;
}

} // namespace backend::sdl

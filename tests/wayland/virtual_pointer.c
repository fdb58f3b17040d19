// Moves the compositor's pointer the way a mouse would, through a virtual pointer device
// (zwlr_virtual_pointer_manager_v1), and returns once the compositor has taken every step.
//
//   wl_virtual_pointer STEP...
//
// Steps, run in order, each one pointer frame:
//   move DX DY                 relative motion, in the compositor's logical pixels
//   to X Y WIDTH HEIGHT        absolute motion to X,Y of a WIDTH x HEIGHT space (the whole
//                              output layout)
//   click BUTTON               press and release (1 left, 2 middle, 3 right)
//   wait MILLISECONDS          a pause between steps
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

// Turns the command line into events from one virtual pointer. After binding the globals, main
// walks the arguments from left to right, each branch checking its keyword and operands, sending
// its requests and moving the index past them. Every motion or click waits for a roundtrip, so the
// compositor has handled it before the next step starts. Steps are checked only when reached: a
// malformed one ends the run with status 2, but those before it have already taken effect.
static struct wl_seat* seat;
static struct zwlr_virtual_pointer_manager_v1* manager;

static void registry_global(void* data, struct wl_registry* registry, uint32_t name,
                            const char* interface, uint32_t version) {
    (void)data, (void)version;
    // Only the manager is required later on; the seat may stay NULL.
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
}
static void registry_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registry_listener = {registry_global,
                                                              registry_global_remove};

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    // 12 s and 345678901 ns give 12345. The cast wraps after about 49.7 days, which suits event
    // times, as only their differences matter.
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static int number(const char* text, long* out) {
    char* end;
    *out = strtol(text, &end, 10);
    // True only if the text is not empty and was read to its end: "-5" passes, "12px" and "" do
    // not. The output is written even on failure, so use it only after a true result.
    return *text && !*end;
}

static int usage(void) {
    fprintf(stderr, "usage: wl_virtual_pointer {move DX DY | to X Y WIDTH HEIGHT | click BUTTON"
                    " | wait MS}...\n");
    return 2;
}

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wl_virtual_pointer: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!manager) {
        fprintf(stderr, "wl_virtual_pointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    // The protocol lets the seat be NULL, which leaves the choice to the compositor.
    struct zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    // The unused entry 0 lets BUTTON serve directly as the index; the click branch admits only 1
    // to 3.
    static const uint32_t buttons[] = {0, BTN_LEFT, BTN_MIDDLE, BTN_RIGHT};
    int status = 0;
    // There is no increment here, so each branch must advance i by its own length.
    for (int i = 1; i < argc && status == 0;) {
        long v[4];
        const char* step = argv[i];
        // The bound is tested before any operand is read: for "move 10 -5" alone, argc is 4 and i
        // + 2 is 3, which just fits.
        if (strcmp(step, "move") == 0 && i + 2 < argc && number(argv[i + 1], &v[0]) &&
            number(argv[i + 2], &v[1])) {
            zwlr_virtual_pointer_v1_motion(pointer, now_ms(), wl_fixed_from_int(v[0]),
                                           wl_fixed_from_int(v[1]));
            i += 3;
        } else if (strcmp(step, "to") == 0 && i + 4 < argc && number(argv[i + 1], &v[0]) &&
                   number(argv[i + 2], &v[1]) && number(argv[i + 3], &v[2]) &&
                   number(argv[i + 4], &v[3]) && v[0] >= 0 && v[1] >= 0 && v[2] > 0 && v[3] > 0) {
            // The compositor scales by X/WIDTH and Y/HEIGHT, so "to 960 540 1920 1080" lands in
            // the middle, and zero extents are refused above.
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), v[0], v[1], v[2], v[3]);
            i += 5;
        } else if (strcmp(step, "click") == 0 && i + 1 < argc && number(argv[i + 1], &v[0]) &&
                   v[0] >= 1 && v[0] <= 3) {
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), buttons[v[0]],
                                           WL_POINTER_BUTTON_STATE_PRESSED);
            // Closes the press in a frame of its own; the shared call after the branches closes
            // the release.
            zwlr_virtual_pointer_v1_frame(pointer);
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), buttons[v[0]],
                                           WL_POINTER_BUTTON_STATE_RELEASED);
            i += 2;
        } else if (strcmp(step, "wait") == 0 && i + 1 < argc && number(argv[i + 1], &v[0]) &&
                   v[0] >= 0) {
            // Sends anything still queued before sleeping. If wait is the first step, this is what
            // makes the new device exist during the pause.
            wl_display_roundtrip(display);
            // 1500 splits into 1 s and 500000000 ns, as nanosleep takes only nanoseconds below one
            // second.
            struct timespec pause = {v[0] / 1000, (v[0] % 1000) * 1000000};
            nanosleep(&pause, NULL);
            i += 2;
            // No pointer event was sent, so there is no frame to close.
            continue;
        } else {
            status = usage();
            break;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        // A lost connection or protocol error sets status 1, which also ends the loop.
        if (wl_display_roundtrip(display) < 0) status = 1;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    if (seat) wl_seat_destroy(seat);
    wl_registry_destroy(registry);
    // The destroy requests are only queued until now; this roundtrip gets them handled before the
    // connection closes.
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return status;
}

// A plain native Wayland window that writes down every keyboard and pointer event it
// gets, one line each, flushed at once: the tests start it, let it take the keyboard focus,
// and read afterwards what reached it.
//
//   wl_key_victim LOGFILE [RRGGBB]
//
// Lines: "enter" / "leave" (keyboard focus), "key NAME down|up" (the keysym the
// compositor's keymap gives the key, e.g. "h", "Return"),
// "modifiers DEPRESSED LATCHED LOCKED GROUP", "pointer-enter X Y", "motion X Y",
// "button CODE down|up". The window fills itself with the colour (default 00A050) so that
// screenshots show where it is.
#define _GNU_SOURCE
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "xdg-shell-client-protocol.h"

// Logs the input that one Wayland window receives. The first roundtrip fills the globals below
// through registry_global; main then attaches the listeners, creates the window and dispatches
// events until the window is closed or the connection fails. A configure sequence stores a size,
// acknowledges it and draws through fill_buffer, while seat_capabilities creates the keyboard and
// pointer whose handlers write their lines through note. Listeners get NULL as their data, so the
// handlers share state through these file-level variables, and they run one after another inside
// the dispatch calls, without locks.
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm_base;
static struct wl_seat* seat;
static struct wl_keyboard* keyboard;
static struct wl_pointer* pointer;
static struct wl_surface* surface;
static struct wl_buffer* buffer;
static int buffer_width, buffer_height;
// The pixel format is XRGB8888, so the top byte is padding and the lower three hold red, green and
// blue.
static uint32_t colour = 0xFF00A050;
static FILE* log_file;
static struct xkb_context* xkb;
// Both stay NULL until a first keymap has compiled, which is why the key and modifier handlers
// test key_state. They are replaced together, because a state belongs to the keymap it was made
// from.
static struct xkb_keymap* keymap;
static struct xkb_state* key_state;
static int running = 1;

static void note(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void note(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vfprintf(log_file, format, arguments);
    va_end(arguments);
    fputc('\n', log_file);
    // Without the flush, lines would sit in the stdio buffer, where a reader could not see them
    // yet and a killed process would lose them.
    fflush(log_file);
}

// A shared-memory buffer of one colour, WIDTH x HEIGHT, replacing the last one.
static void fill_buffer(int width, int height) {
    // A configure event often repeats the current size. The pixels depend only on size and colour,
    // and the colour is fixed before the first buffer, so the old buffer can be attached again.
    if (buffer && width == buffer_width && height == buffer_height) return;
    if (buffer) wl_buffer_destroy(buffer);
    // Four bytes a pixel with no row padding: 320 x 240 gives a stride of 1280 and a size of
    // 307200 bytes.
    int stride = width * 4, size = stride * height;
    int fd = memfd_create("wl_key_victim", MFD_CLOEXEC);
    // A new memfd is empty, so it must be given its length before the mapping below is written to.
    if (fd < 0 || ftruncate(fd, size) < 0) {
        perror("wl_key_victim: shared memory");
        exit(1);
    }
    uint32_t* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        perror("wl_key_victim: mmap");
        exit(1);
    }
    for (int i = 0; i < width * height; ++i)
        pixels[i] = colour;
    // The pixels live in the memfd, not in this mapping, so the compositor still sees them through
    // the descriptor it is sent.
    munmap(pixels, size);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland duplicates the descriptor when it
    // queues the request, so both the pool and fd can go at once.
    wl_shm_pool_destroy(pool);
    close(fd);
    buffer_width = width;
    buffer_height = height;
}

// Each virtual keyboard (wtype makes one per run) brings a keymap of its own.
static void keyboard_keymap(void* data, struct wl_keyboard* k, uint32_t format, int32_t fd,
                            uint32_t size) {
    (void)data, (void)k;
    // The descriptor belongs to this handler from the moment the event arrives, so every path has
    // to close it, including this one for a format that cannot be parsed.
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    char* text = mmap(NULL, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // A mapping outlives its descriptor, so closing here covers both the failed and the successful
    // mmap.
    close(fd);
    if (text == MAP_FAILED) return;
    struct xkb_keymap* next = xkb_keymap_new_from_string(xkb, text, XKB_KEYMAP_FORMAT_TEXT_V1,
                                                         XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    // A keymap that does not compile leaves the previous keymap and state in use.
    if (!next) return;
    // On the first keymap both old pointers are NULL, which the unref functions accept. The new
    // state starts with no modifiers held until a modifiers event sets them.
    xkb_state_unref(key_state);
    xkb_keymap_unref(keymap);
    keymap = next;
    key_state = xkb_state_new(keymap);
}
static void keyboard_enter(void* data, struct wl_keyboard* k, uint32_t serial, struct wl_surface* s,
                           struct wl_array* keys) {
    (void)data, (void)k, (void)serial, (void)s, (void)keys;
    note("enter");
}
static void keyboard_leave(void* data, struct wl_keyboard* k, uint32_t serial,
                           struct wl_surface* s) {
    (void)data, (void)k, (void)serial, (void)s;
    note("leave");
}
static void keyboard_key(void* data, struct wl_keyboard* k, uint32_t serial, uint32_t time,
                         uint32_t key, uint32_t state) {
    (void)data, (void)k, (void)serial, (void)time;
    char name[64] = "?";
    // Wayland sends evdev key codes, and XKB codes are 8 higher: the h key is 35 in evdev and 43
    // here. The current modifiers count, so with Shift held the name is "H". Before any keymap is
    // loaded the name stays "?".
    if (key_state)
        xkb_keysym_get_name(xkb_state_key_get_one_sym(key_state, key + 8), name, sizeof name);
    note("key %s %s", name, state == WL_KEYBOARD_KEY_STATE_PRESSED ? "down" : "up");
}
static void keyboard_modifiers(void* data, struct wl_keyboard* k, uint32_t serial,
                               uint32_t depressed, uint32_t latched, uint32_t locked,
                               uint32_t group) {
    (void)data, (void)k, (void)serial;
    // Modifiers come from the compositor ready-made, so key events never update the state
    // themselves. The single group it sends is passed as the locked layout, with the depressed and
    // latched layouts left at 0. The line is logged even when there is no state to update.
    if (key_state) xkb_state_update_mask(key_state, depressed, latched, locked, 0, 0, group);
    note("modifiers %u %u %u %u", depressed, latched, locked, group);
}
// Repeating a held key is the client's job in this protocol version. Nothing here does it, so a
// held key logs a single "down".
static void keyboard_repeat_info(void* data, struct wl_keyboard* k, int32_t rate, int32_t delay) {
    (void)data, (void)k, (void)rate, (void)delay;
}
// libwayland aborts when an event arrives whose handler is NULL, so events of no interest still
// need an empty function. The seat is bound at version 5 at most, and the tables here and for the
// pointer cover the events up to that version.
static const struct wl_keyboard_listener keyboard_listener = {
    .keymap = keyboard_keymap,
    .enter = keyboard_enter,
    .leave = keyboard_leave,
    .key = keyboard_key,
    .modifiers = keyboard_modifiers,
    .repeat_info = keyboard_repeat_info,
};

static void pointer_enter(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s,
                          wl_fixed_t x, wl_fixed_t y) {
    (void)data, (void)p, (void)serial, (void)s;
    // Coordinates are relative to the window's surface and arrive in fixed point with 256 steps to
    // the unit: a raw 2688 is logged as 10.50.
    note("pointer-enter %.2f %.2f", wl_fixed_to_double(x), wl_fixed_to_double(y));
}
static void pointer_leave(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s) {
    (void)data, (void)p, (void)serial, (void)s;
    note("pointer-leave");
}
static void pointer_motion(void* data, struct wl_pointer* p, uint32_t time, wl_fixed_t x,
                           wl_fixed_t y) {
    (void)data, (void)p, (void)time;
    note("motion %.2f %.2f", wl_fixed_to_double(x), wl_fixed_to_double(y));
}
static void pointer_button(void* data, struct wl_pointer* p, uint32_t serial, uint32_t time,
                           uint32_t button, uint32_t state) {
    (void)data, (void)p, (void)serial, (void)time;
    // The code is the Linux input event code, so the left button is logged as 272, not 1.
    note("button %u %s", button, state == WL_POINTER_BUTTON_STATE_PRESSED ? "down" : "up");
}
static void pointer_axis(void* data, struct wl_pointer* p, uint32_t time, uint32_t axis,
                         wl_fixed_t value) {
    (void)data, (void)p, (void)time, (void)axis, (void)value;
}
static void pointer_frame(void* data, struct wl_pointer* p) {
    (void)data, (void)p;
}
static void pointer_axis_source(void* data, struct wl_pointer* p, uint32_t source) {
    (void)data, (void)p, (void)source;
}
static void pointer_axis_stop(void* data, struct wl_pointer* p, uint32_t time, uint32_t axis) {
    (void)data, (void)p, (void)time, (void)axis;
}
static void pointer_axis_discrete(void* data, struct wl_pointer* p, uint32_t axis,
                                  int32_t discrete) {
    (void)data, (void)p, (void)axis, (void)discrete;
}
static const struct wl_pointer_listener pointer_listener = {
    .enter = pointer_enter,
    .leave = pointer_leave,
    .motion = pointer_motion,
    .button = pointer_button,
    .axis = pointer_axis,
    .frame = pointer_frame,
    .axis_source = pointer_axis_source,
    .axis_stop = pointer_axis_stop,
    .axis_discrete = pointer_axis_discrete,
};

static void seat_capabilities(void* data, struct wl_seat* s, uint32_t capabilities) {
    (void)data;
    // This event comes again whenever the seat's devices change, for instance when a virtual
    // keyboard joins a seat that had none. The NULL tests let a device be picked up late without
    // creating a second object and logging its events twice.
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard) {
        keyboard = wl_seat_get_keyboard(s);
        wl_keyboard_add_listener(keyboard, &keyboard_listener, NULL);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
        pointer = wl_seat_get_pointer(s);
        wl_pointer_add_listener(pointer, &pointer_listener, NULL);
    }
}
static void seat_name(void* data, struct wl_seat* s, const char* name) {
    (void)data, (void)s, (void)name;
}
static const struct wl_seat_listener seat_listener = {seat_capabilities, seat_name};

static void wm_base_ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
    (void)data;
    // The serial must be the one from the ping, or the compositor may take the window for
    // unresponsive.
    xdg_wm_base_pong(base, serial);
}
static const struct xdg_wm_base_listener wm_base_listener = {wm_base_ping};

static int configured_width, configured_height;
static void toplevel_configure(void* data, struct xdg_toplevel* t, int32_t width, int32_t height,
                               struct wl_array* states) {
    (void)data, (void)t, (void)states;
    // Only remembered here: the xdg_surface configure event that follows ends the sequence and
    // applies the size.
    configured_width = width;
    configured_height = height;
}
static void toplevel_close(void* data, struct xdg_toplevel* t) {
    (void)data, (void)t;
    running = 0;
}
static const struct xdg_toplevel_listener toplevel_listener = {
    .configure = toplevel_configure,
    .close = toplevel_close,
};

static void surface_configure(void* data, struct xdg_surface* s, uint32_t serial) {
    (void)data;
    // The acknowledgement has to precede the commit below, which then counts as the answer to this
    // configure.
    xdg_surface_ack_configure(s, serial);
    // A zero means the client may choose, and each dimension falls back separately: 800 x 0
    // becomes 800 x 240.
    fill_buffer(configured_width > 0 ? configured_width : 320,
                configured_height > 0 ? configured_height : 240);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, buffer_width, buffer_height);
    wl_surface_commit(surface);
}
static const struct xdg_surface_listener surface_listener = {surface_configure};

static void registry_global(void* data, struct wl_registry* registry, uint32_t name,
                            const char* interface, uint32_t version) {
    (void)data;
    // The first seat announced is kept. Its version is the lower of the offer and 5, as binding
    // above the offer is a protocol error: an offer of 7 binds 5, an offer of 3 binds 3.
    if (strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
        wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
    else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, version < 5 ? version : 5);
}
static void registry_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registry_listener = {registry_global,
                                                              registry_global_remove};

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: wl_key_victim LOGFILE [RRGGBB]\n");
        return 2;
    }
    // Append mode keeps the lines of earlier runs that used the same file.
    log_file = fopen(argv[1], "a");
    if (!log_file) {
        perror(argv[1]);
        return 1;
    }
    // FF0000 becomes 0xFFFF0000.
    if (argc == 3) colour = 0xFF000000u | (uint32_t)strtoul(argv[2], NULL, 16);
    xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wl_key_victim: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    // Returns once the compositor has announced its globals, so a pointer still NULL afterwards
    // means that global was not offered.
    wl_display_roundtrip(display);
    if (!compositor || !shm || !wm_base || !seat) {
        fprintf(stderr,
                "wl_key_victim: the compositor lacks a compositor, shm, xdg_wm_base or seat\n");
        return 1;
    }
    // Events for an object without a listener are dropped when dispatched, so the listeners go on
    // before the next dispatch.
    xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
    wl_seat_add_listener(seat, &seat_listener, NULL);
    surface = wl_compositor_create_surface(compositor);
    struct xdg_surface* xsurface = xdg_wm_base_get_xdg_surface(wm_base, surface);
    xdg_surface_add_listener(xsurface, &surface_listener, NULL);
    struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xsurface);
    xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
    xdg_toplevel_set_title(toplevel, "wl_key_victim");
    xdg_toplevel_set_app_id(toplevel, "wl_key_victim");
    // xdg-shell wants a first commit without a buffer. The compositor answers it with a configure,
    // and only then may surface_configure attach one.
    wl_surface_commit(surface);
    // Written before the requests above are sure to have been sent, so it does not mean that the
    // window is visible or focused; "enter" tells of focus.
    note("started");
    while (running && wl_display_dispatch(display) != -1) {
    }
    return 0;
}

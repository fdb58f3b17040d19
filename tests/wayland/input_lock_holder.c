// Holds the compositor's input lock (zwlr_input_inhibit_manager_v1) as a screen locker
// would, until it is ended: while it holds it, no other client can take it.
//
//   wl_input_lock_holder READYFILE
//
// READYFILE is created once the compositor has granted the lock.
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"

static struct zwlr_input_inhibit_manager_v1* manager;

static void registry_global(void* data, struct wl_registry* registry, uint32_t name,
                            const char* interface, uint32_t version) {
    (void)data, (void)version;
    if (strcmp(interface, zwlr_input_inhibit_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_input_inhibit_manager_v1_interface, 1);
}
static void registry_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registry_listener = {registry_global,
                                                              registry_global_remove};

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: wl_input_lock_holder READYFILE\n");
        return 2;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wl_input_lock_holder: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!manager) {
        fprintf(stderr, "wl_input_lock_holder: the compositor offers no input lock\n");
        return 1;
    }
    zwlr_input_inhibit_manager_v1_get_inhibitor(manager);
    // A refused lock is a protocol error, which ends the connection here.
    if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "wl_input_lock_holder: the compositor refused the input lock\n");
        return 1;
    }
    FILE* ready = fopen(argv[1], "w");
    if (ready) fclose(ready);
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}

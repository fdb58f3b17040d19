#include "guard/wayland_cover.h"

#include <wlr-input-inhibitor-unstable-v1-client-protocol.h>
// The protocol names an argument "namespace", which C++ keeps for itself.
#define namespace layer_namespace
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#undef namespace

#include <wayland-client.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

namespace guard {

struct WaylandCover::Output {
    WaylandCover* owner = nullptr;
    uint32_t name = 0;
    wl_output* output = nullptr;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    bool configured = false;
    bool shown = false;
    int width = 0, height = 0; // as configured, in the output's logical units
    wl_buffer* black = nullptr;
    int blackWidth = 0, blackHeight = 0;
};

namespace {

// Between two tries of an input lock that the compositor has not yet taken from an ended
// saver.
constexpr long kRetryPauseMs = 2;

long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// libwayland's own line about a refused request: the guard says what it means itself,
// where it matters (a refused input lock is an answer the guard waits for, not a fault).
void QuietLog(const char*, va_list) {}

[[noreturn]] void ScreenLost() {
    std::fputs("zandorine: the connection to the display was lost\n", stderr);
    _exit(1);
}

// A buffer of the size, black: the memory of a new shared file reads as zeros, which is
// black in XRGB. The guard never maps it itself, so it costs the guard nothing.
wl_buffer* BlackBuffer(wl_shm* shm, int width, int height) {
    const int stride = width * 4;
    const int fd = memfd_create("zandorine-guard-black", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, static_cast<off_t>(stride) * height) != 0) {
        close(fd);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, stride * height);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

void GlobalEvent(void* data, wl_registry* registry, uint32_t name, const char* interface,
                 uint32_t version) {
    static_cast<WaylandCover*>(data)->Global(registry, name, interface, version);
}
void GlobalRemoveEvent(void* data, wl_registry*, uint32_t name) {
    static_cast<WaylandCover*>(data)->GlobalRemoved(name);
}
const wl_registry_listener kRegistryListener = {GlobalEvent, GlobalRemoveEvent};

void LayerConfigureEvent(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width,
                         uint32_t height) {
    auto* output = static_cast<WaylandCover::Output*>(data);
    output->owner->Configured(*output, serial, width, height);
}
void LayerClosedEvent(void* data, zwlr_layer_surface_v1*) {
    auto* output = static_cast<WaylandCover::Output*>(data);
    output->owner->Closed(*output);
}
const zwlr_layer_surface_v1_listener kLayerListener = {LayerConfigureEvent, LayerClosedEvent};

} // namespace

WaylandCover::WaylandCover() = default;

WaylandCover::~WaylandCover() {
    DropInputConnection();
    for (auto& [name, output] : outputs_) {
        DropSurface(*output);
        if (output->black) wl_buffer_destroy(output->black);
        wl_output_destroy(output->output);
    }
    outputs_.clear();
    if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
    if (wait_ >= 0) close(wait_);
}

bool WaylandCover::Open(std::string& why) {
    wl_log_set_handler_client(QuietLog);
    display_ = wl_display_connect(nullptr);
    if (!display_) {
        why = "cannot reach the Wayland compositor to lock the screen";
        return false;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    if (wl_display_roundtrip(display_) < 0) {
        why = "the Wayland compositor did not answer";
        return false;
    }
    if (!compositor_ || !shm_ || !layerShell_) {
        why = "the Wayland compositor offers no overlay layer (zwlr_layer_shell_v1)";
        return false;
    }
    if (!inhibitName_) {
        why = "the Wayland compositor offers no input lock (zwlr_input_inhibit_manager_v1)";
        return false;
    }
    wait_ = epoll_create1(EPOLL_CLOEXEC);
    epoll_event watch{};
    watch.events = EPOLLIN;
    if (wait_ < 0 || epoll_ctl(wait_, EPOLL_CTL_ADD, wl_display_get_fd(display_), &watch) != 0) {
        why = "cannot wait for the Wayland compositor";
        return false;
    }
    // The outputs' surfaces, configured and ready to show.
    for (auto& [name, output] : outputs_)
        MakeSurface(*output);
    if (wl_display_roundtrip(display_) < 0) {
        why = "the Wayland compositor did not answer";
        return false;
    }
    return true;
}

void WaylandCover::Global(wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t version) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        compositor_ = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        layerShell_ = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
    } else if (std::strcmp(interface, zwlr_input_inhibit_manager_v1_interface.name) == 0) {
        inhibitName_ = name;
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto output = std::make_unique<Output>();
        output->owner = this;
        output->name = name;
        output->output =
            static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
        Output& made = *output;
        outputs_[name] = std::move(output);
        // Before the first round trip the layer shell may not be known yet: Open makes
        // the surfaces of the outputs that were there at start.
        if (wait_ >= 0) MakeSurface(made);
    }
    (void)version;
}

void WaylandCover::GlobalRemoved(uint32_t name) {
    auto it = outputs_.find(name);
    if (it == outputs_.end()) return;
    Output& output = *it->second;
    DropSurface(output);
    if (output.black) wl_buffer_destroy(output.black);
    wl_output_destroy(output.output);
    outputs_.erase(it);
}

// An overlay surface over all of the output and over everything on it, committed without
// a buffer: the compositor configures it and it stays unmapped until it gets its black
// buffer.
void WaylandCover::MakeSurface(Output& output) {
    if (output.surface || !compositor_ || !layerShell_) return;
    output.surface = wl_compositor_create_surface(compositor_);
    output.layer =
        zwlr_layer_shell_v1_get_layer_surface(layerShell_, output.surface, output.output,
                                              ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "zandorine-guard");
    zwlr_layer_surface_v1_add_listener(output.layer, &kLayerListener, &output);
    zwlr_layer_surface_v1_set_anchor(
        output.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                          ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(output.layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(output.layer, -1);
    // The input lock keeps every other client from the keyboard and the pointer. The
    // cover itself takes neither, so that a saver's surfaces, which come up with it still
    // there, get both at once.
    zwlr_layer_surface_v1_set_keyboard_interactivity(output.layer, 0);
    wl_region* nothing = wl_compositor_create_region(compositor_);
    wl_surface_set_input_region(output.surface, nothing);
    wl_region_destroy(nothing);
    output.configured = false;
    output.shown = false;
    wl_surface_commit(output.surface);
}

void WaylandCover::DropSurface(Output& output) {
    if (output.layer) zwlr_layer_surface_v1_destroy(output.layer);
    if (output.surface) wl_surface_destroy(output.surface);
    output.layer = nullptr;
    output.surface = nullptr;
    output.configured = false;
    output.shown = false;
}

void WaylandCover::Configured(Output& output, uint32_t serial, uint32_t width, uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(output.layer, serial);
    output.configured = width > 0 && height > 0;
    output.width = static_cast<int>(width);
    output.height = static_cast<int>(height);
    if (!output.configured) return;
    if (output.blackWidth != output.width || output.blackHeight != output.height) {
        if (output.black) wl_buffer_destroy(output.black);
        output.black = BlackBuffer(shm_, output.width, output.height);
        output.blackWidth = output.black ? output.width : 0;
        output.blackHeight = output.black ? output.height : 0;
        output.shown = false; // a shown surface gets the buffer of its new size
    }
    if (holding_ && black_) Show(output);
}

// The compositor will not show the surface again (it refused it, or its output goes): a
// fresh one, which the output's removal takes away if that is why.
void WaylandCover::Closed(Output& output) {
    DropSurface(output);
    MakeSurface(output);
}

void WaylandCover::Show(Output& output) {
    if (!output.layer || !output.configured || output.shown || !output.black) return;
    wl_surface_attach(output.surface, output.black, 0, 0);
    wl_surface_damage(output.surface, 0, 0, output.width, output.height);
    wl_surface_commit(output.surface);
    output.shown = true;
}

void WaylandCover::Cover(bool black, int tryMs) {
    holding_ = true;
    black_ = black_ || black;
    // The first lock: the input first, so that a compositor that refuses it leaves
    // nothing on the screen that looks locked.
    if (!everHeld_ && !TakeInputLock()) {
        std::fputs("zandorine: another program holds the compositor's input lock; the saver "
                   "cannot lock the screen\n",
                   stderr);
        _exit(1);
    }
    if (black_) {
        bool waiting = false;
        for (auto& [name, output] : outputs_) {
            Show(*output);
            waiting = waiting || (output->layer && !output->configured);
        }
        // A surface made anew since the last cover has its configure on the way.
        if (waiting && wl_display_roundtrip(display_) < 0) ScreenLost();
        if (wl_display_flush(display_) < 0 && errno != EAGAIN) ScreenLost();
    }
    const long until = NowMs() + tryMs;
    while (!inhibitor_ && !TakeInputLock() && NowMs() < until) {
        const timespec pause{0, kRetryPauseMs * 1000000L};
        nanosleep(&pause, nullptr);
    }
    if (!inhibitor_ && !toldRefused_) {
        toldRefused_ = true;
        std::fputs("zandorine: another program holds the compositor's input lock: the screen "
                   "is covered but not locked yet\n",
                   stderr);
    }
}

void WaylandCover::TryGrabs() {
    if (!inhibitor_) TakeInputLock();
}

bool WaylandCover::TakeInputLock() {
    if (inhibitor_) return true;
    if (!input_) {
        input_ = wl_display_connect(nullptr);
        if (!input_) return false;
        // Globals keep their names across connections: bound without waiting for the list.
        wl_registry* registry = wl_display_get_registry(input_);
        inhibitManager_ = static_cast<zwlr_input_inhibit_manager_v1*>(
            wl_registry_bind(registry, inhibitName_, &zwlr_input_inhibit_manager_v1_interface, 1));
        wl_registry_destroy(registry);
        epoll_event watch{};
        watch.events = EPOLLIN;
        epoll_ctl(wait_, EPOLL_CTL_ADD, wl_display_get_fd(input_), &watch);
    }
    inhibitor_ = zwlr_input_inhibit_manager_v1_get_inhibitor(inhibitManager_);
    // Refused, the connection ends: known by the end of this round trip.
    if (wl_display_roundtrip(input_) < 0) {
        DropInputConnection();
        return false;
    }
    everHeld_ = true;
    toldRefused_ = false;
    return true;
}

void WaylandCover::DropInputConnection() {
    if (!input_) return;
    epoll_ctl(wait_, EPOLL_CTL_DEL, wl_display_get_fd(input_), nullptr);
    if (inhibitor_) zwlr_input_inhibitor_v1_destroy(inhibitor_);
    if (inhibitManager_) zwlr_input_inhibit_manager_v1_destroy(inhibitManager_);
    inhibitor_ = nullptr;
    inhibitManager_ = nullptr;
    wl_display_disconnect(input_);
    input_ = nullptr;
}

void WaylandCover::LetGoOfGrabs() {
    holding_ = false;
    if (!inhibitor_) return;
    zwlr_input_inhibitor_v1_destroy(inhibitor_);
    inhibitor_ = nullptr;
    if (wl_display_roundtrip(input_) < 0) DropInputConnection();
}

void WaylandCover::Release() {
    LetGoOfGrabs();
    holding_ = false;
    black_ = false;
    for (auto& [name, output] : outputs_) {
        if (!output->shown) continue;
        // A layer surface once unmapped must be configured again before it maps: the
        // next cover gets a fresh one, configured meanwhile.
        DropSurface(*output);
        MakeSurface(*output);
    }
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) ScreenLost();
}

void WaylandCover::HandleEvents() {
    Pump(display_, true);
    if (input_) Pump(input_, false);
}

// Reads what waits on the connection without blocking, and handles it.
void WaylandCover::Pump(wl_display* display, bool screen) {
    auto lost = [&] {
        if (screen) ScreenLost();
        DropInputConnection();
    };
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0) return lost();
    wl_display_flush(display);
    pollfd ready{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&ready, 1, 0) > 0) {
        if (wl_display_read_events(display) < 0) return lost();
    } else {
        wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0) lost();
}

} // namespace guard

// The Wayland backend (see wayland_backend.h). The program's screen is the outputs laid
// side by side in buffer pixels (output_layout.h); each platform window keeps its pixels in
// memory, and each output's buffer is composed from them where they changed.
#include "backend/wayland/wayland_backend.h"

#include "backend/compose/damage_list.h"
#include "backend/compose/tile_damage.h"
#include "backend/compose/window_composer.h"
#include "backend/guard_link.h"
#include "backend/common/display_scale.h"
#include "backend/audio/sdl_audio.h"
#include "backend/wayland/desktop_shot.h"
#include "backend/wayland/key_repeat.h"
#include "backend/wayland/output_layout.h"
#include "backend/wayland/shm_buffer.h"
#include "backend/wayland/wayland_seat.h"

#include <wlr-input-inhibitor-unstable-v1-client-protocol.h>
// The protocol names an argument "namespace", which C++ keeps for itself.
#define namespace layer_namespace
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#undef namespace
#include <wlr-screencopy-unstable-v1-client-protocol.h>
#include <xdg-output-unstable-v1-client-protocol.h>

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace backend {

namespace {

using wayland::ShmBuffer;

uint32_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000ull + now.tv_nsec / 1000000);
}

// The end of a run whose compositor went away: the same as on X11, at once and with 1,
// so that nothing that waits for the saver takes it for an unlock.
[[noreturn]] void ConnectionLost(wl_display* display) {
    const wl_interface* interface = nullptr;
    uint32_t code = 0;
    if (wl_display_get_error(display) == EPROTO)
        code = wl_display_get_protocol_error(display, &interface, nullptr);
    if (interface && std::strcmp(interface->name, "zwlr_input_inhibit_manager_v1") == 0)
        std::fputs("zandorine: another program holds the compositor's input lock; the saver "
                   "cannot lock the screen\n",
                   stderr);
    else if (interface)
        std::fprintf(stderr,
                     "zandorine: the connection to the display was lost (the compositor "
                     "refused a request of %s, error %u)\n",
                     interface->name, code);
    else
        std::fputs("zandorine: the connection to the display was lost\n", stderr);
    std::fflush(stderr);
    _exit(1);
}

class WaylandBackend;
extern const zxdg_output_v1_listener kXdgOutputListener;

// One monitor, and while the program shows anything, the overlay surface on it.
struct Output {
    WaylandBackend* owner = nullptr;
    uint32_t name = 0; // the registry's
    wl_output* output = nullptr;
    // Its place in the compositor's layout: wl_output leaves that to xdg-output.
    zxdg_output_v1* xdgOutput = nullptr;
    int x = 0, y = 0, modeWidth = 0, modeHeight = 0, scale = 1, transform = 0;
    bool done = false; // the compositor told all about it at least once
    PixelRect place;   // on the program's screen
    // The overlay surface.
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    bool configured = false;
    int logicalWidth = 0, logicalHeight = 0;
    wl_callback* frame = nullptr; // a frame asked for and not yet shown
    ShmBuffer buffers[2];
    // A see-through first frame: the surface is mapped (and so holds the pointer, which it
    // hides) before the desktop's picture is taken.
    ShmBuffer clear;
    bool painted = false;         // a frame of the program's own was committed
    compose::TileDamage stale[2]; // what each buffer lacks (output pixels)
    compose::DamageList fresh;    // what changed since the last commit, for the compositor

    int pixelWidth() const { return transform % 2 ? modeHeight : modeWidth; }
    int pixelHeight() const { return transform % 2 ? modeWidth : modeHeight; }
    void damage(const PixelRect& rect) {
        fresh.add(rect);
        for (compose::TileDamage& lacking : stale) {
            if (lacking.width() != place.width || lacking.height() != place.height)
                lacking.resize(place.width, place.height); // all of it
            else
                lacking.add(rect);
        }
    }
    void damageAll() { damage({0, 0, place.width, place.height}); }
};

struct Native {
    NativeWindowSpec spec; // x, y, width, height: where the platform put it
    int scale = 1;
    int screenX = 0, screenY = 0; // its top-left corner on the screen
    std::vector<uint32_t> pixels;
    PixelRect onScreen() const {
        return {screenX, screenY, spec.width * scale, spec.height * scale};
    }
};

class WaylandBackend final : public Backend, public wayland::SeatSink {
  public:
    WaylandBackend(wl_display* display) : display_(display) {}
    ~WaylandBackend() override;
    bool start(std::string& why);

    int screenWidth() override { return layout_.width; }
    int screenHeight() override { return layout_.height; }
    uint32_t nowMs() override { return MonotonicMs() - startMs_; }
    // The outputs, in the screen's pixels.
    std::vector<PixelRect> monitors() override {
        std::vector<PixelRect> places;
        for (auto& [name, output] : outputs_)
            if (output->done && output->place.width > 0) places.push_back(output->place);
        return places;
    }

    NativeWindowId createWindow(const NativeWindowSpec& spec) override;
    void destroyWindow(NativeWindowId id) override;
    void setWindowTitle(NativeWindowId id, const std::string& title) override {
        if (Native* n = find(id)) n->spec.title = title;
    }
    void moveWindow(NativeWindowId id, int x, int y, int width, int height) override;
    void showWindow(NativeWindowId id, bool visible) override;
    void raiseWindow(NativeWindowId id) override;
    Framebuffer framebuffer(NativeWindowId id) override {
        Native* n = find(id);
        if (!n) return {};
        return {n->pixels.data(), n->spec.width, n->spec.height, n->spec.width};
    }
    void present(NativeWindowId id, const std::vector<PixelRect>& changed) override;

    bool waitEvent(Event& out, uint32_t deadlineMs) override;
    void cursorPos(int& x, int& y) override {
        x = pointerX_;
        y = pointerY_;
    }
    // Wayland lets no client move the pointer: the position is only remembered.
    void setCursorPos(int x, int y) override {
        pointerX_ = x;
        pointerY_ = y;
    }
    // The overlay surfaces show no cursor at all (a null cursor on every entry).
    void showCursor(bool) override {}
    NativeWindowId activeWindow() override { return focused_; }

    void playAudio(const AudioClip& clip) override { audio_->play(clip); }
    void stopAudio() override { audio_->stop(); }
    bool audioPlaying() override { return audio_->playing(); }

    // ---- wayland::SeatSink
    void keyEvent(EventType type, int vk, bool repeat, unsigned modifiers,
                  const std::string& text) override;
    void pointerEntered(wl_surface* surface, double x, double y) override;
    void pointerMoved(double x, double y) override;
    void pointerButton(int button, bool down) override;
    uint32_t clockMs() override { return nowMs(); }

    // ---- registry and outputs
    void global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void globalRemoved(uint32_t name);
    void watchPlace(Output& output) {
        if (!xdgOutputs_ || output.xdgOutput) return;
        output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, output.output);
        zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
    }
    void outputDone(Output& output);
    void configured(Output& output, uint32_t serial, uint32_t width, uint32_t height);
    void closed(Output& output);
    void frameDone(Output& output);

  private:
    Native* find(NativeWindowId id) {
        auto it = windows_.find(id);
        return it == windows_.end() ? nullptr : &it->second;
    }
    bool anyVisible() const;
    bool topmostVisible() const;
    void focusTopmostVisible();
    void damageScreen(const PixelRect& rect);
    void relayout();
    void showSurfaces();
    void hideSurfaces();
    void makeSurface(Output& output);
    void dropSurface(Output& output);
    void reap();
    void commit(Output& output);
    void showSeeThrough();
    std::vector<compose::Layer> layers() const;
    void holdInput();
    void releaseInput();
    void tellGuardShown();
    void post(Event event) {
        event.timeMs = nowMs();
        queue_.push_back(std::move(event));
    }
    void pointerEvent(EventType type, int button);
    void movePointer(double x, double y, bool entered);

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    zwlr_input_inhibit_manager_v1* inhibitManager_ = nullptr;
    zwlr_screencopy_manager_v1* screencopy_ = nullptr;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    zwlr_input_inhibitor_v1* inhibitor_ = nullptr;
    // Under a guard: the input lock was taken from it, and its cover waits for our
    // surfaces to show.
    bool guardCovering_ = false;
    std::unique_ptr<wayland::Seat> seat_;
    std::map<uint32_t, std::unique_ptr<Output>> outputs_; // by registry name
    wayland::ScreenLayout layout_;
    bool surfacesShown_ = false;

    std::map<NativeWindowId, Native> windows_;
    std::vector<NativeWindowId> stacking_; // bottom to top
    NativeWindowId nextId_ = 1;
    NativeWindowId focused_ = 0;
    std::deque<Event> queue_;
    int dialogScale_ = 1;
    std::vector<PixelRect> lacking_; // scratch space of commit()
    std::vector<wl_surface*> retiredSurfaces_;
    std::vector<wl_output*> retiredOutputs_;

    Output* pointerOutput_ = nullptr;
    int pointerX_ = 0, pointerY_ = 0; // the platform's screen coordinates

    const uint32_t startMs_ = MonotonicMs();
    std::unique_ptr<sdl::AudioOutput> audio_ = std::make_unique<sdl::AudioOutput>();
};

// ---- listeners: plain functions that hand each event to its object

void OutputGeometryEvent(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                         const char*, const char*, int32_t transform) {
    auto* output = static_cast<Output*>(data);
    if (!output->xdgOutput) {
        output->x = x;
        output->y = y;
    }
    output->transform = transform;
}
void OutputModeEvent(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                     int32_t) {
    auto* output = static_cast<Output*>(data);
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    output->modeWidth = width;
    output->modeHeight = height;
}
void OutputDoneEvent(void* data, wl_output*) {
    auto* output = static_cast<Output*>(data);
    output->owner->outputDone(*output);
}
void OutputScaleEvent(void* data, wl_output*, int32_t factor) {
    static_cast<Output*>(data)->scale = std::max(1, factor);
}
void OutputNameEvent(void*, wl_output*, const char*) {}

void XdgPositionEvent(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    auto* output = static_cast<Output*>(data);
    output->x = x;
    output->y = y;
}
void XdgSizeEvent(void*, zxdg_output_v1*, int32_t, int32_t) {}
void XdgDoneEvent(void* data, zxdg_output_v1*) {
    auto* output = static_cast<Output*>(data);
    if (output->done) output->owner->outputDone(*output);
}
void XdgNameEvent(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {XdgPositionEvent, XdgSizeEvent, XdgDoneEvent,
                                                    XdgNameEvent, XdgNameEvent};
const wl_output_listener kOutputListener = {OutputGeometryEvent, OutputModeEvent, OutputDoneEvent,
                                            OutputScaleEvent,    OutputNameEvent, OutputNameEvent};

void LayerConfigureEvent(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width,
                         uint32_t height) {
    auto* output = static_cast<Output*>(data);
    output->owner->configured(*output, serial, width, height);
}
void LayerClosedEvent(void* data, zwlr_layer_surface_v1*) {
    auto* output = static_cast<Output*>(data);
    output->owner->closed(*output);
}
const zwlr_layer_surface_v1_listener kLayerListener = {LayerConfigureEvent, LayerClosedEvent};

void FrameDoneEvent(void* data, wl_callback*, uint32_t) {
    auto* output = static_cast<Output*>(data);
    output->owner->frameDone(*output);
}
const wl_callback_listener kFrameListener = {FrameDoneEvent};

void GlobalEvent(void* data, wl_registry* registry, uint32_t name, const char* interface,
                 uint32_t version) {
    static_cast<WaylandBackend*>(data)->global(registry, name, interface, version);
}
void GlobalRemoveEvent(void* data, wl_registry*, uint32_t name) {
    static_cast<WaylandBackend*>(data)->globalRemoved(name);
}
const wl_registry_listener kRegistryListener = {GlobalEvent, GlobalRemoveEvent};

// ---- start and end

WaylandBackend::~WaylandBackend() {
    audio_.reset();
    releaseInput();
    for (auto& [name, output] : outputs_) {
        dropSurface(*output);
        if (output->xdgOutput) zxdg_output_v1_destroy(output->xdgOutput);
        wl_output_destroy(output->output);
    }
    outputs_.clear();
    reap();
    if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
    seat_.reset();
    if (screencopy_) zwlr_screencopy_manager_v1_destroy(screencopy_);
    if (inhibitManager_) zwlr_input_inhibit_manager_v1_destroy(inhibitManager_);
    if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

void WaylandBackend::global(wl_registry* registry, uint32_t name, const char* interface,
                            uint32_t version) {
    auto bind = [&](const wl_interface* type, uint32_t highest) {
        return wl_registry_bind(registry, name, type, std::min(version, highest));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4) {
        compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 3));
    } else if (std::strcmp(interface, zwlr_input_inhibit_manager_v1_interface.name) == 0) {
        inhibitManager_ = static_cast<zwlr_input_inhibit_manager_v1*>(
            bind(&zwlr_input_inhibit_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
        screencopy_ = static_cast<zwlr_screencopy_manager_v1*>(
            bind(&zwlr_screencopy_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat_) {
        seat_ = std::make_unique<wayland::Seat>(static_cast<wl_seat*>(bind(&wl_seat_interface, 5)),
                                                *this);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
        auto output = std::make_unique<Output>();
        output->owner = this;
        output->name = name;
        output->output = static_cast<wl_output*>(bind(&wl_output_interface, 2));
        wl_output_add_listener(output->output, &kOutputListener, output.get());
        watchPlace(*output);
        outputs_[name] = std::move(output);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && version >= 2) {
        xdgOutputs_ =
            static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 2));
        for (auto& [known, output] : outputs_)
            watchPlace(*output);
    }
}

void WaylandBackend::globalRemoved(uint32_t name) {
    auto it = outputs_.find(name);
    if (it == outputs_.end()) return;
    Output& output = *it->second;
    if (pointerOutput_ == &output) pointerOutput_ = nullptr;
    dropSurface(output);
    if (output.xdgOutput) zxdg_output_v1_destroy(output.xdgOutput);
    retiredOutputs_.push_back(output.output);
    outputs_.erase(it);
    relayout();
}

// Proxies that events already read may name as an argument (the surface a keyboard or
// pointer leaves, the output a surface leaves) are destroyed only once those events have
// been dispatched: libwayland 1.21 forgets its hold on such an argument when the proxy is
// destroyed while the event waits, and never frees the proxy.
void WaylandBackend::reap() {
    for (wl_surface* surface : retiredSurfaces_)
        wl_surface_destroy(surface);
    retiredSurfaces_.clear();
    for (wl_output* output : retiredOutputs_)
        wl_output_destroy(output);
    retiredOutputs_.clear();
}

bool WaylandBackend::start(std::string& why) {
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The globals, then what each output and the seat say about themselves.
    if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) {
        why = "the Wayland compositor did not answer";
        return false;
    }
    if (!compositor_ || !shm_) {
        why = "the Wayland compositor offers no shared-memory surfaces";
        return false;
    }
    if (!layerShell_) {
        why = "the Wayland compositor offers no overlay layer (zwlr_layer_shell_v1)";
        return false;
    }
    // Without a way to keep input from other clients the saver would look locked and not
    // be: it does not run natively at all.
    if (!inhibitManager_) {
        why = "the Wayland compositor offers no input lock (zwlr_input_inhibit_manager_v1)";
        return false;
    }
    if (outputs_.empty()) {
        why = "the Wayland compositor has no output";
        return false;
    }
    int highest = 1;
    for (auto& [name, output] : outputs_)
        highest = std::max(highest, output->scale);
    dialogScale_ = sdl::ChooseScale(std::getenv("ZANDORINE_SCALE"), 96 * highest);
    relayout();
    return layout_.width > 0 && layout_.height > 0;
}

// ---- outputs and their surfaces

void WaylandBackend::outputDone(Output& output) {
    const bool first = !output.done;
    output.done = true;
    relayout();
    if (first && surfacesShown_) makeSurface(output);
}

// The outputs' places, and the screen, follow what the compositor says of them. A screen
// of another size (an output came or went) makes the full-screen windows follow it: their
// old pixels are gone, and the platform learns of the new size at once.
void WaylandBackend::relayout() {
    std::vector<Output*> known;
    std::vector<wayland::OutputGeometry> geometry;
    for (auto& [name, output] : outputs_) {
        if (!output->done) continue;
        int width = output->pixelWidth(), height = output->pixelHeight();
        if (output->configured) {
            width = output->logicalWidth * output->scale;
            height = output->logicalHeight * output->scale;
        }
        if (width <= 0 || height <= 0) continue;
        known.push_back(output.get());
        geometry.push_back({output->x, output->y, width, height, output->scale});
    }
    const wayland::ScreenLayout layout = wayland::LayOutOutputs(geometry);
    const bool resized = layout.width != layout_.width || layout.height != layout_.height;
    layout_ = layout;
    for (size_t i = 0; i < known.size(); ++i) {
        const PixelRect& place = layout_.places[i];
        Output& output = *known[i];
        if (place.x != output.place.x || place.y != output.place.y ||
            place.width != output.place.width || place.height != output.place.height) {
            output.place = place;
            output.damageAll();
        }
    }
    if (!resized || layout_.width <= 0) return;
    for (auto& [id, native] : windows_) {
        if (!native.spec.fullScreenTopmost) continue;
        native.spec.width = layout_.width;
        native.spec.height = layout_.height;
        native.pixels.assign(size_t(layout_.width) * layout_.height, 0);
        Event resized;
        resized.type = EventType::Resized;
        resized.window = id;
        resized.width = layout_.width;
        resized.height = layout_.height;
        resized.contentsLost = true;
        post(resized);
    }
}

void WaylandBackend::makeSurface(Output& output) {
    if (output.surface || !output.done) return;
    output.surface = wl_compositor_create_surface(compositor_);
    output.layer = zwlr_layer_shell_v1_get_layer_surface(
        layerShell_, output.surface, output.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "zandorine");
    zwlr_layer_surface_v1_add_listener(output.layer, &kLayerListener, &output);
    zwlr_layer_surface_v1_set_anchor(
        output.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                          ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(output.layer, 0, 0);
    // Over panels and bars too, and the keyboard for itself.
    zwlr_layer_surface_v1_set_exclusive_zone(output.layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(output.layer, 1);
    wl_surface_set_buffer_scale(output.surface, output.scale);
    output.configured = false;
    wl_surface_commit(output.surface); // no buffer: asks for the first configure
}

void WaylandBackend::dropSurface(Output& output) {
    if (output.frame) wl_callback_destroy(output.frame);
    output.frame = nullptr;
    output.buffers[0].destroy();
    output.buffers[1].destroy();
    output.clear.destroy();
    if (output.layer) zwlr_layer_surface_v1_destroy(output.layer);
    if (output.surface) retiredSurfaces_.push_back(output.surface); // see reap()
    output.layer = nullptr;
    output.surface = nullptr;
    output.configured = false;
    output.painted = false;
}

void WaylandBackend::configured(Output& output, uint32_t serial, uint32_t width, uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(output.layer, serial);
    output.logicalWidth = static_cast<int>(width);
    output.logicalHeight = static_cast<int>(height);
    output.configured = true;
    relayout();
    output.damageAll();
}

// The compositor will not show the surface again (its output went away, or it refused
// the surface): a new one when the output is still there.
void WaylandBackend::closed(Output& output) {
    dropSurface(output);
    if (surfacesShown_) makeSurface(output);
}

void WaylandBackend::frameDone(Output& output) {
    if (output.frame) wl_callback_destroy(output.frame);
    output.frame = nullptr;
}

void WaylandBackend::showSurfaces() {
    if (surfacesShown_) return;
    surfacesShown_ = true;
    for (auto& [name, output] : outputs_)
        makeSurface(*output);
}

void WaylandBackend::hideSurfaces() {
    if (!surfacesShown_) return;
    surfacesShown_ = false;
    for (auto& [name, output] : outputs_)
        dropSurface(*output);
}

std::vector<compose::Layer> WaylandBackend::layers() const {
    std::vector<compose::Layer> list;
    for (NativeWindowId id : stacking_) {
        const Native& n = windows_.at(id);
        if (!n.spec.visible) continue;
        list.push_back({n.pixels.data(), n.spec.width, n.spec.height, n.spec.width, n.screenX,
                        n.screenY, n.scale});
    }
    return list;
}

// Puts what changed on the output since its last frame into a buffer the compositor is
// not reading, and commits it with its damage. Nothing while a frame is still on its way:
// the damage waits for the next one.
void WaylandBackend::commit(Output& output) {
    if (output.clear.buffer() && !output.clear.busy) output.clear.destroy();
    if (!output.surface || !output.configured || output.frame || output.fresh.empty()) return;
    const int width = output.logicalWidth * output.scale;
    const int height = output.logicalHeight * output.scale;
    if (width <= 0 || height <= 0) return;
    int chosen = -1;
    for (int i = 0; i < 2 && chosen < 0; ++i)
        if (!output.buffers[i].busy) chosen = i;
    if (chosen < 0) return; // both on the screen still: the compositor releases one soon
    ShmBuffer& buffer = output.buffers[chosen];
    if (buffer.width() != width || buffer.height() != height) {
        if (!buffer.create(shm_, width, height, WL_SHM_FORMAT_XRGB8888)) return;
        output.stale[chosen].resize(width, height);
    }
    const std::vector<compose::Layer> list = layers();
    const compose::Target target{buffer.pixels(), width,          height,
                                 buffer.pitch(),  output.place.x, output.place.y};
    output.stale[chosen].collect(lacking_);
    for (const PixelRect& r : lacking_)
        compose::Compose(list, r, target);
    output.stale[chosen].clear();
    wl_surface_attach(output.surface, buffer.buffer(), 0, 0);
    for (const PixelRect& r : output.fresh.rects())
        wl_surface_damage_buffer(output.surface, r.x, r.y, r.width, r.height);
    output.fresh.clear();
    output.frame = wl_surface_frame(output.surface);
    wl_callback_add_listener(output.frame, &kFrameListener, &output);
    wl_surface_commit(output.surface);
    buffer.busy = true;
    output.painted = true;
}

// Maps the overlay surfaces with nothing to see, so that the compositor gives them the
// pointer and they hide it: a compositor that draws the pointer into the output's pixels
// itself (no cursor plane: headless outputs, many virtual machines) would otherwise leave
// it in the desktop's picture.
void WaylandBackend::showSeeThrough() {
    showSurfaces();
    auto configuring = [this] {
        for (auto& [name, output] : outputs_)
            if (output->surface && !output->configured) return true;
        return false;
    };
    for (int round = 0; round < 4 && configuring(); ++round)
        if (wl_display_roundtrip(display_) < 0) ConnectionLost(display_);
    for (auto& [name, o] : outputs_) {
        Output& output = *o;
        if (!output.surface || !output.configured) continue;
        const int width = output.logicalWidth * output.scale;
        const int height = output.logicalHeight * output.scale;
        if (!output.clear.create(shm_, width, height, WL_SHM_FORMAT_ARGB8888)) continue;
        wl_surface_attach(output.surface, output.clear.buffer(), 0, 0);
        wl_surface_damage_buffer(output.surface, 0, 0, width, height);
        wl_surface_commit(output.surface);
        output.clear.busy = true;
    }
    // The compositor maps them and tells of the pointer; the null cursor is set as that
    // arrives, and the next frame, the one copied, has no pointer.
    for (int round = 0; round < 2; ++round)
        if (wl_display_roundtrip(display_) < 0) ConnectionLost(display_);
}

// ---- the input lock

// While the saver's window shows, the compositor sends input to nobody else and runs no
// shortcut of its own, where it offers the input inhibitor.
void WaylandBackend::holdInput() {
    if (inhibitor_ || !inhibitManager_) return;
    // The compositor has one input lock to give: under a guard it is the guard's until
    // the guard lets go of it, at our word, for us to take at once. Taken before any
    // surface of ours maps, so that the surfaces get the keyboard and the pointer.
    if (GuardLinked() && !GuardHandedOver()) {
        TakeScreenFromGuard();
        guardCovering_ = true;
    }
    inhibitor_ = zwlr_input_inhibit_manager_v1_get_inhibitor(inhibitManager_);
    // A compositor that refuses (another client holds the inhibitor) ends the connection:
    // known at once, before anything is shown that would look locked.
    if (wl_display_roundtrip(display_) < 0) ConnectionLost(display_);
}

// Under a guard the saver's surfaces come up over the guard's black cover, and only once
// every output shows a frame of ours may the cover go.
void WaylandBackend::tellGuardShown() {
    if (!topmostVisible()) return;
    bool any = false;
    for (auto& [name, output] : outputs_) {
        if (!output->done) continue;
        if (!output->surface || !output->painted) return;
        any = true;
    }
    if (!any) return;
    guardCovering_ = false;
    // The compositor has our frames before the guard's cover goes.
    if (wl_display_roundtrip(display_) < 0) ConnectionLost(display_);
    ReportShownToGuard();
}

// With the protocol's own request, so the compositor gives input back at once.
void WaylandBackend::releaseInput() {
    if (!inhibitor_) return;
    zwlr_input_inhibitor_v1_destroy(inhibitor_);
    inhibitor_ = nullptr;
    wl_display_flush(display_);
}

// ---- windows

bool WaylandBackend::anyVisible() const {
    for (const auto& [id, n] : windows_)
        if (n.spec.visible) return true;
    return false;
}

bool WaylandBackend::topmostVisible() const {
    for (const auto& [id, n] : windows_)
        if (n.spec.visible && n.spec.fullScreenTopmost) return true;
    return false;
}

void WaylandBackend::focusTopmostVisible() {
    focused_ = 0;
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it)
        if (windows_.at(*it).spec.visible) {
            focused_ = *it;
            return;
        }
}

void WaylandBackend::damageScreen(const PixelRect& rect) {
    for (auto& [name, output] : outputs_) {
        const PixelRect common = compose::Intersect(rect, output->place);
        if (common.width <= 0 || common.height <= 0) continue;
        output->damage(
            {common.x - output->place.x, common.y - output->place.y, common.width, common.height});
    }
}

NativeWindowId WaylandBackend::createWindow(const NativeWindowSpec& spec) {
    if (spec.width <= 0 || spec.height <= 0) return 0;
    const NativeWindowId id = nextId_++;
    Native& n = windows_[id];
    n.spec = spec;
    n.spec.visible = false;
    if (spec.fullScreenTopmost) {
        // The saver's window: the whole screen, one screen pixel per pixel.
        n.spec.x = n.spec.y = 0;
        n.spec.width = layout_.width;
        n.spec.height = layout_.height;
    } else if (dialogScale_ > 1) {
        n.scale = dialogScale_;
        wayland::PlaceDoubled({spec.x, spec.y, spec.width, spec.height}, n.scale, monitors(),
                              n.screenX, n.screenY);
    }
    if (n.scale == 1) {
        n.screenX = n.spec.x;
        n.screenY = n.spec.y;
    }
    n.pixels.assign(size_t(n.spec.width) * n.spec.height, 0);
    stacking_.push_back(id);
    if (spec.startWithDesktopImage) {
        // The desktop as it is under our see-through surfaces, where the compositor lets a
        // client take its picture; else the window starts black. (The saver's window holds
        // the input from its first surface on.)
        if (spec.fullScreenTopmost) holdInput();
        if (screencopy_) showSeeThrough();
        std::vector<wayland::ShotPlace> places;
        for (auto& [name, output] : outputs_)
            if (output->done) places.push_back({output->output, output->place});
        if (!wayland::TakeDesktopShot(
                display_, shm_, screencopy_, places,
                {n.pixels.data(), n.spec.width, n.spec.height, n.spec.width})) {
            static bool told = false;
            if (!told) {
                told = true;
                std::fprintf(stderr, "zandorine: the desktop image cannot be read here; "
                                     "starting on black\n");
            }
        }
    }
    if (spec.visible) showWindow(id, true);
    return id;
}

void WaylandBackend::destroyWindow(NativeWindowId id) {
    Native* n = find(id);
    if (!n) return;
    if (n->spec.visible) damageScreen(n->onScreen());
    windows_.erase(id);
    std::erase(stacking_, id);
    if (focused_ == id) focusTopmostVisible();
    if (!topmostVisible()) releaseInput();
    if (!anyVisible()) hideSurfaces();
    // Input still queued for the window goes nowhere.
    for (Event& e : queue_)
        if (e.window == id) e.window = 0;
}

void WaylandBackend::moveWindow(NativeWindowId id, int x, int y, int width, int height) {
    Native* n = find(id);
    if (!n || width <= 0 || height <= 0) return;
    if (n->spec.visible) damageScreen(n->onScreen());
    if (n->scale > 1 && !n->spec.visible) {
        // Not seen yet (a dialog centred before it shows): placed as if made there.
        wayland::PlaceDoubled({x, y, width, height}, n->scale, monitors(), n->screenX, n->screenY);
    } else {
        // A doubled window that shows moves twice as far on the screen as the platform
        // moved it, so that it stays under the pointer that drags it.
        n->screenX = sdl::ToScreen(x, n->spec.x, n->screenX, n->scale);
        n->screenY = sdl::ToScreen(y, n->spec.y, n->screenY, n->scale);
    }
    if (width != n->spec.width || height != n->spec.height) {
        std::vector<uint32_t> pixels(size_t(width) * height, 0);
        for (int row = 0; row < std::min(height, n->spec.height); ++row)
            std::copy_n(&n->pixels[size_t(row) * n->spec.width], std::min(width, n->spec.width),
                        &pixels[size_t(row) * width]);
        n->pixels = std::move(pixels);
    }
    n->spec.x = x;
    n->spec.y = y;
    n->spec.width = width;
    n->spec.height = height;
    if (n->spec.visible) damageScreen(n->onScreen());
}

void WaylandBackend::showWindow(NativeWindowId id, bool visible) {
    Native* n = find(id);
    if (!n || n->spec.visible == visible) return;
    n->spec.visible = visible;
    damageScreen(n->onScreen());
    if (visible) {
        std::erase(stacking_, id);
        stacking_.push_back(id);
        focused_ = id;
        if (n->spec.fullScreenTopmost) holdInput();
        showSurfaces();
        // The pointer already over our surfaces: where it stands when the window comes is
        // what later motion is measured from.
        if (pointerOutput_) pointerEvent(EventType::MouseMove, 0);
        return;
    }
    if (focused_ == id) focusTopmostVisible();
    if (!topmostVisible()) releaseInput();
    if (!anyVisible()) hideSurfaces();
}

void WaylandBackend::raiseWindow(NativeWindowId id) {
    Native* n = find(id);
    if (!n) return;
    std::erase(stacking_, id);
    stacking_.push_back(id);
    if (!n->spec.visible) return;
    focused_ = id;
    damageScreen(n->onScreen());
}

void WaylandBackend::present(NativeWindowId id, const std::vector<PixelRect>& changed) {
    Native* n = find(id);
    if (!n || !n->spec.visible) return;
    if (changed.empty()) {
        damageScreen(n->onScreen());
        return;
    }
    for (const PixelRect& r : changed)
        damageScreen({n->screenX + r.x * n->scale, n->screenY + r.y * n->scale, r.width * n->scale,
                      r.height * n->scale});
}

// ---- input

void WaylandBackend::keyEvent(EventType type, int vk, bool repeat, unsigned modifiers,
                              const std::string& text) {
    if (!focused_) return;
    Event e;
    e.type = type;
    e.window = focused_;
    e.vk = vk;
    e.repeat = repeat;
    e.modifiers = modifiers;
    post(e);
    if (text.empty()) return;
    // What the key types follows its press, as a text event of its own.
    Event typed;
    typed.type = EventType::Text;
    typed.window = focused_;
    typed.text = text;
    post(std::move(typed));
}

void WaylandBackend::pointerEntered(wl_surface* surface, double x, double y) {
    pointerOutput_ = nullptr;
    for (auto& [name, output] : outputs_)
        if (output->surface == surface) pointerOutput_ = output.get();
    // Where the pointer stands when the saver comes: what later motion is measured from.
    movePointer(x, y, true);
}

// Surface coordinates (the output's logical units) to the screen's pixels, and from there
// to the platform's place of the window under the pointer.
void WaylandBackend::pointerMoved(double x, double y) {
    movePointer(x, y, false);
}

void WaylandBackend::movePointer(double x, double y, bool entered) {
    if (!pointerOutput_) return;
    const int scale = pointerOutput_->scale;
    const int screenX = pointerOutput_->place.x + static_cast<int>(x * scale);
    const int screenY = pointerOutput_->place.y + static_cast<int>(y * scale);
    int logicalX = screenX, logicalY = screenY;
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
        const Native& n = windows_.at(*it);
        const PixelRect place = n.onScreen();
        if (!n.spec.visible || screenX < place.x || screenY < place.y ||
            screenX >= place.x + place.width || screenY >= place.y + place.height)
            continue;
        logicalX = sdl::ToLogical(screenX, n.screenX, n.spec.x, n.scale);
        logicalY = sdl::ToLogical(screenY, n.screenY, n.spec.y, n.scale);
        break;
    }
    if (logicalX == pointerX_ && logicalY == pointerY_ && !entered) return;
    pointerX_ = logicalX;
    pointerY_ = logicalY;
    pointerEvent(EventType::MouseMove, 0);
}

void WaylandBackend::pointerButton(int button, bool down) {
    pointerEvent(down ? EventType::ButtonDown : EventType::ButtonUp, button);
}

void WaylandBackend::pointerEvent(EventType type, int button) {
    Event e;
    e.type = type;
    e.button = button;
    e.screenX = pointerX_;
    e.screenY = pointerY_;
    // The top window under the point (the saver's covers the whole screen).
    for (auto it = stacking_.rbegin(); it != stacking_.rend() && !e.window; ++it) {
        const Native& n = windows_.at(*it);
        if (n.spec.visible && pointerX_ >= n.spec.x && pointerY_ >= n.spec.y &&
            pointerX_ < n.spec.x + n.spec.width && pointerY_ < n.spec.y + n.spec.height)
            e.window = *it;
    }
    if (!e.window) return;
    const Native& n = windows_.at(e.window);
    e.x = pointerX_ - n.spec.x;
    e.y = pointerY_ - n.spec.y;
    post(std::move(e));
}

bool WaylandBackend::waitEvent(Event& out, uint32_t deadlineMs) {
    for (;;) {
        if (!queue_.empty()) {
            out = std::move(queue_.front());
            queue_.pop_front();
            return true;
        }
        if (seat_) seat_->repeatDue(nowMs());
        if (!queue_.empty()) continue;
        for (auto& [name, output] : outputs_)
            commit(*output);
        if (guardCovering_) tellGuardShown();
        const uint32_t now = nowMs();
        uint32_t wakeMs = deadlineMs;
        auto wakeBy = [&wakeMs](uint32_t ms) {
            if (ms != UINT32_MAX && (wakeMs == UINT32_MAX || static_cast<int32_t>(ms - wakeMs) < 0))
                wakeMs = ms;
        };
        if (seat_) wakeBy(seat_->nextRepeatMs());
        wakeBy(audio_->closeWhenIdle(now));
        int timeout = -1;
        if (wakeMs != UINT32_MAX)
            timeout = std::max<int32_t>(static_cast<int32_t>(wakeMs - now), 0);

        while (wl_display_prepare_read(display_) != 0)
            if (wl_display_dispatch_pending(display_) < 0) ConnectionLost(display_);
        reap();
        if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display_);
            ConnectionLost(display_);
        }
        pollfd watch{wl_display_get_fd(display_), POLLIN, 0};
        const int ready = poll(&watch, 1, timeout);
        if (ready > 0) {
            if (wl_display_read_events(display_) < 0) ConnectionLost(display_);
        } else {
            wl_display_cancel_read(display_);
            if (ready < 0 && errno != EINTR) ConnectionLost(display_);
        }
        if (wl_display_dispatch_pending(display_) < 0) ConnectionLost(display_);
        reap();
        if (!queue_.empty()) continue;
        if (deadlineMs != UINT32_MAX && static_cast<int32_t>(deadlineMs - nowMs()) <= 0)
            return false;
    }
}

} // namespace

// libwayland's own report of a protocol error comes before the program's, which says the
// same in its own words: one line on stderr.
static void QuietLog(const char*, va_list) {}

std::unique_ptr<Backend> createWaylandBackend(std::string& why) {
    wl_log_set_handler_client(QuietLog);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        why = "cannot reach the Wayland compositor";
        return nullptr;
    }
    auto backend = std::make_unique<WaylandBackend>(display);
    if (!backend->start(why)) return nullptr;
    return backend;
}

} // namespace backend

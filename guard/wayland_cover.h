// The guard's hold on a Wayland session while no saver shows: the compositor's input lock
// (the wlroots input inhibitor) and a black overlay surface on every output.
//
// While the saver is healthy the cover holds nothing, but stays ready: its connection
// open, the globals bound, a configured (unmapped) overlay surface and a black buffer for
// every output. Covering is then one commit per output.
//
// The input lock is taken on a second connection of its own. A compositor refuses it
// while another client holds it, and refuses by ending the asking connection: on that
// connection alone nothing else is lost, and it is made anew for the next try.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_output;
struct wl_surface;
struct wl_buffer;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwlr_input_inhibit_manager_v1;
struct zwlr_input_inhibitor_v1;

namespace guard {

class WaylandCover {
  public:
    // The saver takes the input lock before its surfaces map (so that they get the
    // keyboard and the pointer): the black surfaces stay until it says they show.
    static constexpr bool kCoversUntilShown = true;

    WaylandCover();
    ~WaylandCover();
    WaylandCover(const WaylandCover&) = delete;
    WaylandCover& operator=(const WaylandCover&) = delete;

    // Connects to the compositor named by $WAYLAND_DISPLAY and makes the cover ready;
    // false (with the reason) where it cannot lock the session.
    bool Open(std::string& why);
    // To wait on: ready when either connection has something to read.
    int Fd() const { return wait_; }

    // Holds the session. The first time, the input lock is taken first, and a compositor
    // that refuses it (another program holds it) ends the guard with 1 before anything
    // shows. Later the black surfaces come first, then the input lock, tried for up to
    // `tryMs` (the compositor lets go of an ended saver's lock as it learns of its end).
    // `black`: the outputs are covered black; else only the input is held, and the screen
    // keeps the picture it shows (the desktop that a saver without Clear Screen takes).
    void Cover(bool black, int tryMs);
    bool Covered() const { return holding_; }
    bool GrabsHeld() const { return inhibitor_ != nullptr; }
    // No X window holds a Wayland lock: the saver takes the lock when the guard lets go.
    unsigned long GrabWindow() const { return 0; }

    // Tries the input lock once, when it is not held.
    void TryGrabs();
    // Nothing to make sure of again: the compositor tells of every change of the lock.
    void Reassert() {}
    // Reads and handles what arrived on both connections: outputs that come or go, and
    // the configuring of surfaces (an output that comes while covered is covered too).
    void HandleEvents();
    // Lets go of the input lock, and returns once the compositor has done so, so that the
    // saver can take it at once. The black surfaces stay; the cover holds no more.
    void LetGoOfGrabs();
    // Lets go of the input lock and takes the black surfaces away; fresh ones are made
    // ready for the next time.
    void Release();

    // ---- for the protocol's listeners
    struct Output;
    void Global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void GlobalRemoved(uint32_t name);
    void Configured(Output& output, uint32_t serial, uint32_t width, uint32_t height);
    void Closed(Output& output);

  private:
    void MakeSurface(Output& output);
    void DropSurface(Output& output);
    void Show(Output& output);
    bool TakeInputLock();
    void DropInputConnection();
    void Pump(wl_display* display, bool screen);

    wl_display* display_ = nullptr; // the screen connection: outputs and surfaces
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    uint32_t inhibitName_ = 0; // the input lock's global, bound on the other connection
    std::map<uint32_t, std::unique_ptr<Output>> outputs_; // by registry name

    wl_display* input_ = nullptr; // the input connection: only the input lock
    zwlr_input_inhibit_manager_v1* inhibitManager_ = nullptr;
    zwlr_input_inhibitor_v1* inhibitor_ = nullptr;

    int wait_ = -1; // epoll over both connections
    bool holding_ = false;
    bool black_ = false;
    bool everHeld_ = false;
    bool toldRefused_ = false;
};

} // namespace guard

/*
 * Claims a per-module X selection over a private connection and records the outcome.
 * ClaimX11Instance opens the display and hands it to X11InstanceClaim, which owns it from then on
 * and closes it after destroying its window. Take must run once after construction: it makes the
 * owning window, tests and sets the selection, and fills in held and ownerPid. A claim that lost
 * is still returned non-null, so callers have to look at held.
 */
#include "backend/x11/x11_instance_claim.h"

#include "backend/x11/x11_error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

namespace backend::sdl {
namespace {

class X11InstanceClaim final : public InstanceClaim {
  public:
    explicit X11InstanceClaim(Display* display) : display_(display) {}
    ~X11InstanceClaim() override {
        if (window_) XDestroyWindow(display_, window_);
        XCloseDisplay(display_); // gives the selection up
    }

    bool Take(const std::string& module) {
        Atom selection = XInternAtom(display_, ("_ZANDORINE_INSTANCE_" + module).c_str(), False);
        Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
        // An unmapped window of ours owns the selection, and tells whose it is.
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), -1, -1, 1, 1, 0, 0, 0);
        // Xlib reads format-32 property data as an array of longs, 64 bits each on LP64 systems,
        // so the pid must not be narrowed to an int here.
        unsigned long pid = static_cast<unsigned long>(getpid());
        XChangeProperty(display_, window_, pidAtom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&pid), 1);
        XGrabServer(display_);
        Window owner = XGetSelectionOwner(display_, selection);
        if (owner == None) XSetSelectionOwner(display_, selection, window_, CurrentTime);
        XUngrabServer(display_);
        // XSetSelectionOwner gives no verdict of its own, so the owner is read back: held needs
        // both no earlier owner and our window there now.
        held = owner == None && XGetSelectionOwner(display_, selection) == window_;
        if (!held && owner != None) ownerPid = OwnerPid(owner, pidAtom);
        return true;
    }

  private:
    // Returns 0 when the owner is gone, has no pid property, or has one of another type or size.
    long OwnerPid(Window owner, Atom pidAtom) {
        // The owner may be gone by now; its error must not end this process.
        X11ErrorTrap trap(display_);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        int status = XGetWindowProperty(display_, owner, pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                        &format, &count, &after, &data);
        long pid = 0;
        if (status == Success && !trap.failed() && data && type == XA_CARDINAL && format == 32 &&
            count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }

    Display* display_;
    Window window_ = 0;
};

} // namespace

std::unique_ptr<InstanceClaim> ClaimX11Instance(const std::string& module) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    auto claim = std::make_unique<X11InstanceClaim>(display);
    claim->Take(module);
    return claim;
}

} // namespace backend::sdl

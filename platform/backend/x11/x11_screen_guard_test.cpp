// The saver window holds the X screen against another client on the same server: the
// rival here is a connection (or a process) of its own, as another program would be.
// Google Test comes first: Xlib's macros (None, Bool) break its headers.
#include <gtest/gtest.h>

#include "backend/x11/x11_backend.h"
#include "backend/x11/xvfb_only.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <chrono>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace backend::sdl {
namespace {

using Clock = std::chrono::steady_clock;

// Tries both grabs once; a grab it gets is let go at once.
struct GrabTry {
    int keyboard = -1;
    int pointer = -1;
};

GrabTry TryGrabs(Display* display) {
    const ::Window root = DefaultRootWindow(display);
    GrabTry result;
    result.keyboard =
        XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (result.keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    result.pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
    if (result.pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return result;
}

// A process that tries to take either grab as fast as it can for `ms` milliseconds;
// `Taken` gives how many times it got one.
class GrabbingRival {
  public:
    explicit GrabbingRival(int ms) {
        pid_ = fork();
        if (pid_ != 0) return;
        Display* display = XOpenDisplay(nullptr);
        if (!display) _exit(254);
        int taken = 0;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            const GrabTry attempt = TryGrabs(display);
            taken += (attempt.keyboard == GrabSuccess) + (attempt.pointer == GrabSuccess);
        }
        _exit(taken > 200 ? 200 : taken);
    }
    int taken() {
        int status = 0;
        waitpid(pid_, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
    }

  private:
    pid_t pid_ = -1;
};

class XvfbScreenHold : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!XvfbTestWanted()) GTEST_SKIP() << "needs an X server of its own";
        rival_ = XOpenDisplay(nullptr);
        ASSERT_TRUE(rival_);
        root_ = DefaultRootWindow(rival_);
        backend_ = createX11Backend();
        ASSERT_TRUE(backend_) << "no display";
    }
    void TearDown() override {
        backend_.reset();
        if (rival_) XCloseDisplay(rival_);
    }

    NativeWindowId showSaver() {
        NativeWindowSpec spec;
        spec.width = backend_->screenWidth();
        spec.height = backend_->screenHeight();
        spec.fullScreenTopmost = true;
        return backend_->createWindow(spec);
    }
    NativeWindowId showPopup(int x, int y) {
        NativeWindowSpec spec;
        spec.x = x;
        spec.y = y;
        spec.width = 240;
        spec.height = 120;
        spec.title = "pop-up";
        return backend_->createWindow(spec);
    }
    // Lets the backend see what the server sent for `ms` milliseconds, presenting what
    // was exposed as the platform does.
    void pump(int ms) {
        const uint32_t deadline = backend_->nowMs() + ms;
        Event event;
        while (backend_->waitEvent(event, deadline))
            if (event.type == EventType::Exposed) backend_->present(event.window, {});
    }

    // The rival's own override-redirect window, as a notification would be.
    ::Window mapRivalWindow(bool overrideRedirect) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = overrideRedirect;
        attributes.background_pixel = 0xC0FFEE;
        const ::Window window =
            XCreateWindow(rival_, root_, 100, 100, 200, 150, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(rival_, window);
        XSync(rival_, False);
        return window;
    }
    // Where the saver's windows stand: the composite overlay window, which is above every
    // child of the root, or the root where the server has none.
    ::Window oursParent() {
        int event = 0, error = 0;
        if (!XCompositeQueryExtension(rival_, &event, &error)) return root_;
        const ::Window overlay = XCompositeGetOverlayWindow(rival_, root_);
        XCompositeReleaseOverlayWindow(rival_, root_); // the saver holds it
        return overlay ? overlay : root_;
    }
    // The children of the parent of the saver's windows, bottom to top, that are viewable.
    std::vector<::Window> viewableStack() {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        std::vector<::Window> stack;
        XQueryTree(rival_, oursParent(), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(rival_, children[i], &a) && a.map_state == IsViewable &&
                a.c_class == InputOutput)
                stack.push_back(children[i]);
        }
        if (children) XFree(children);
        return stack;
    }
    unsigned long pixelAt(int x, int y) {
        XImage* image = XGetImage(rival_, root_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return ~0ul;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    Display* rival_ = nullptr;
    ::Window root_ = 0;
    std::unique_ptr<Backend> backend_;
};

TEST_F(XvfbScreenHold, NoOtherClientGetsEitherGrabWhilePopupsComeAndGo) {
    ASSERT_NE(showSaver(), 0u);
    GrabTry before = TryGrabs(rival_);
    EXPECT_EQ(before.keyboard, AlreadyGrabbed);
    EXPECT_EQ(before.pointer, AlreadyGrabbed);

    // Pop-ups shown, raised, hidden and destroyed while another process keeps trying.
    GrabbingRival rival(1200);
    const auto end = Clock::now() + std::chrono::milliseconds(1100);
    int rounds = 0;
    while (Clock::now() < end) {
        NativeWindowId popup = showPopup(100 + rounds, 100);
        pump(10);
        NativeWindowId notice = showPopup(140, 140 + rounds);
        pump(10);
        backend_->raiseWindow(popup);
        backend_->showWindow(notice, false);
        pump(10);
        backend_->destroyWindow(notice);
        backend_->destroyWindow(popup);
        pump(10);
        ++rounds;
    }
    EXPECT_EQ(rival.taken(), 0) << "over " << rounds << " rounds of pop-ups";
    const GrabTry after = TryGrabs(rival_);
    EXPECT_EQ(after.keyboard, AlreadyGrabbed);
    EXPECT_EQ(after.pointer, AlreadyGrabbed);
}

TEST_F(XvfbScreenHold, AnotherClientsWindowIsCoveredAndPopupsStayAbove) {
    ASSERT_NE(showSaver(), 0u);
    ASSERT_NE(showPopup(300, 300), 0u);
    pump(50);
    const std::vector<::Window> ours = viewableStack(); // the saver, then its pop-up
    ASSERT_GE(ours.size(), 2u);

    for (bool overrideRedirect : {true, false}) {
        const ::Window rival = mapRivalWindow(overrideRedirect);
        pump(50);
        std::vector<::Window> stack = viewableStack();
        ASSERT_GE(stack.size(), 2u);
        EXPECT_EQ(stack[stack.size() - 2], ours[ours.size() - 2]) << overrideRedirect;
        EXPECT_EQ(stack.back(), ours.back()) << overrideRedirect;
        EXPECT_NE(pixelAt(150, 150), 0xC0FFEEul) << "the rival's window shows";

        // Raised again, it is covered again.
        XRaiseWindow(rival_, rival);
        XSync(rival_, False);
        pump(50);
        stack = viewableStack();
        EXPECT_EQ(stack.back(), ours.back()) << overrideRedirect;
        EXPECT_NE(pixelAt(150, 150), 0xC0FFEEul);
        XDestroyWindow(rival_, rival);
    }
}

TEST_F(XvfbScreenHold, FocusTakenByAnotherClientComesBackAndTheGrabsStay) {
    ASSERT_NE(showSaver(), 0u);
    pump(50);
    ::Window ourFocus = 0;
    int revert = 0;
    XGetInputFocus(rival_, &ourFocus, &revert);
    const ::Window rival = mapRivalWindow(false);
    for (::Window taker : {rival, ::Window(PointerRoot), ::Window(None)}) {
        XSetInputFocus(rival_, taker, RevertToParent, CurrentTime);
        XSync(rival_, False);
        pump(50);
        ::Window focus = 0;
        XGetInputFocus(rival_, &focus, &revert);
        EXPECT_EQ(focus, ourFocus) << "focus given to " << taker;
        const GrabTry grabs = TryGrabs(rival_);
        EXPECT_EQ(grabs.keyboard, AlreadyGrabbed);
        EXPECT_EQ(grabs.pointer, AlreadyGrabbed);
    }
}

TEST_F(XvfbScreenHold, AGrabHeldAtStartIsTakenWhenItIsLetGo) {
    ASSERT_EQ(XGrabKeyboard(rival_, root_, False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(rival_, False);
    testing::internal::CaptureStderr();
    ASSERT_NE(showSaver(), 0u);
    pump(300);
    XUngrabKeyboard(rival_, CurrentTime);
    XSync(rival_, False);
    pump(300);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "zandorine: the screen is not locked yet: another program holds the keyboard; "
                    "trying again until it lets go\n");
    EXPECT_EQ(TryGrabs(rival_).keyboard, AlreadyGrabbed);
}

TEST_F(XvfbScreenHold, PointerAndScreenAreTheServersAtEveryQuestion) {
    // An absolute move by another client, which a cached idea of the pointer would miss.
    for (const auto& [x, y] : {std::pair{123, 45}, std::pair{600, 400}, std::pair{0, 0}}) {
        XWarpPointer(rival_, None, root_, 0, 0, 0, 0, x, y);
        XSync(rival_, False);
        int gotX = -1, gotY = -1;
        backend_->cursorPos(gotX, gotY);
        EXPECT_EQ(gotX, x);
        EXPECT_EQ(gotY, y);
    }
    XWindowAttributes root;
    ASSERT_TRUE(XGetWindowAttributes(rival_, root_, &root));
    EXPECT_EQ(backend_->screenWidth(), root.width);
    EXPECT_EQ(backend_->screenHeight(), root.height);
}

} // namespace
} // namespace backend::sdl

/* Starts a program and reports, in milliseconds from just before its exec, when the screen
 * is locked: both grabs refused to this client and the middle of the screen black. Used by
 * bench/guard.sh.
 *
 *   lock_start_probe PROGRAM ARG      prints "MS PID" (PID: the program's process) */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

static int Ignore(Display* display, XErrorEvent* error) {
    (void)display, (void)error;
    return 0;
}

static int Locked(Display* display) {
    Window root = DefaultRootWindow(display);
    int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    int pointer = XGrabPointer(display, root, False, 0, GrabModeAsync, GrabModeAsync, None, None,
                               CurrentTime);
    if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
    if (keyboard != AlreadyGrabbed || pointer != AlreadyGrabbed) return 0;
    XImage* image = XGetImage(display, root, DisplayWidth(display, 0) / 2,
                              DisplayHeight(display, 0) / 2, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel == 0;
}

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    Display* display = XOpenDisplay(NULL);
    if (!display) return 2;
    XSetErrorHandler(Ignore);
    double start = NowMs();
    pid_t pid = fork();
    if (pid == 0) {
        execl(argv[1], argv[1], argv[2], (char*)NULL);
        _exit(127);
    }
    /* Asked every half millisecond, not back to back: a client that sends requests without
     * a pause gets the X server's time slices (up to 20 ms each) and so would delay the
     * very program it measures. */
    const struct timespec pause = {0, 500 * 1000};
    while (!Locked(display)) {
        if (NowMs() - start > 10000) {
            printf("timeout %d\n", (int)pid);
            return 1;
        }
        nanosleep(&pause, NULL);
    }
    printf("%.1f %d\n", NowMs() - start, (int)pid);
    return 0;
}

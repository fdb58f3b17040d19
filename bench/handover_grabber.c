/* An attacker in a tight loop at the moment a protected saver's guard hands the screen to
 * the saver: it asks for the keyboard grab back to back, from the moment the guard holds
 * the screen for WATCH_MS, and counts the grabs it got (each let go at once). Used by
 * bench/handover_race.sh.
 *
 *   handover_grabber WATCH_MS     prints "won N" (N: grabs got; 0: the hand-over was never
 *                                 open to it) or "timeout" (the guard never held the screen) */
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double NowMs(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

static int Grab(Display* display) {
    int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                               GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    return status;
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Display* display = XOpenDisplay(NULL);
    if (!display) return 2;
    double until = NowMs() + 10000;
    /* Until the guard holds the keyboard: looked at now and then, so that the guard can
     * take it. */
    while (Grab(display) == GrabSuccess) {
        XSync(display, False);
        if (NowMs() > until) return puts("timeout"), 1;
        const struct timespec pause = {0, 2000000};
        nanosleep(&pause, NULL);
    }
    /* Then through the hand-over to the saver and a while after. */
    int won = 0;
    until = NowMs() + atof(argv[1]);
    while (NowMs() < until)
        if (Grab(display) == GrabSuccess) ++won;
    printf("won %d\n", won);
    return 0;
}

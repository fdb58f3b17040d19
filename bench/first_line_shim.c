/* Loaded with LD_PRELOAD into a program that draws lines with Xlib (the saver, or a
 * native hack to compare it with): at its first line request it waits until the X
 * server has the request, then prints the real time on stderr as
 *   first line request at REALTIME
 * so that a script can take the time from exec to the first picture. Built by the
 * benchmark scripts themselves: cc -shared -fPIC first_line_shim.c -ldl */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static int told;

static void Note(Display* display) {
    struct timespec now;
    if (told) return;
    told = 1;
    XSync(display, False);
    clock_gettime(CLOCK_REALTIME, &now);
    fprintf(stderr, "first line request at %lld.%06ld\n", (long long)now.tv_sec,
            now.tv_nsec / 1000);
}

int XDrawLine(Display* display, Drawable d, GC gc, int x0, int y0, int x1, int y1) {
    static int (*real)(Display*, Drawable, GC, int, int, int, int);
    int result;
    if (!real)
        real = (int (*)(Display*, Drawable, GC, int, int, int, int))dlsym(RTLD_NEXT, "XDrawLine");
    result = real(display, d, gc, x0, y0, x1, y1);
    Note(display);
    return result;
}

int XDrawLines(Display* display, Drawable d, GC gc, XPoint* points, int count, int mode) {
    static int (*real)(Display*, Drawable, GC, XPoint*, int, int);
    int result;
    if (!real)
        real = (int (*)(Display*, Drawable, GC, XPoint*, int, int))dlsym(RTLD_NEXT, "XDrawLines");
    result = real(display, d, gc, points, count, mode);
    Note(display);
    return result;
}

int XDrawSegments(Display* display, Drawable d, GC gc, XSegment* segments, int count) {
    static int (*real)(Display*, Drawable, GC, XSegment*, int);
    int result;
    if (!real)
        real = (int (*)(Display*, Drawable, GC, XSegment*, int))dlsym(RTLD_NEXT, "XDrawSegments");
    result = real(display, d, gc, segments, count);
    Note(display);
    return result;
}

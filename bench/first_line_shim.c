/* Loaded with LD_PRELOAD into a program that draws with Xlib (the saver, or a native hack
 * to compare it with). At its first line request, and at the first request that puts a
 * picture on the screen (a line, a filled rectangle, an image, or a window mapped), it
 * waits until the X server has the request, then prints on stderr
 *   first line request at REALTIME cpu MS
 *   first picture request at REALTIME cpu MS
 * with the real time in seconds and the processor time the process used so far, so that
 * a script can take the time from exec. Built by the benchmark scripts themselves:
 * cc -shared -fPIC first_line_shim.c -ldl -lX11 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <time.h>

static int toldLine, toldPicture;

static void Tell(Display* display, const char* what) {
    struct timespec now;
    struct rusage usage;
    if (display) XSync(display, False);
    clock_gettime(CLOCK_REALTIME, &now);
    getrusage(RUSAGE_SELF, &usage);
    fprintf(stderr, "first %s request at %lld.%06ld cpu %.1f\n", what, (long long)now.tv_sec,
            now.tv_nsec / 1000,
            (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0);
}

static void Picture(Display* display) {
    if (toldPicture) return;
    toldPicture = 1;
    Tell(display, "picture");
}

static void Line(Display* display) {
    Picture(display);
    if (toldLine) return;
    toldLine = 1;
    Tell(display, "line");
}

#define REAL(name)                                                                                 \
    static __typeof__(&name) real;                                                                 \
    if (!real) real = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

int XDrawLine(Display* display, Drawable d, GC gc, int x0, int y0, int x1, int y1) {
    REAL(XDrawLine);
    int result = real(display, d, gc, x0, y0, x1, y1);
    Line(display);
    return result;
}

int XDrawLines(Display* display, Drawable d, GC gc, XPoint* points, int count, int mode) {
    REAL(XDrawLines);
    int result = real(display, d, gc, points, count, mode);
    Line(display);
    return result;
}

int XDrawSegments(Display* display, Drawable d, GC gc, XSegment* segments, int count) {
    REAL(XDrawSegments);
    int result = real(display, d, gc, segments, count);
    Line(display);
    return result;
}

int XFillRectangle(Display* display, Drawable d, GC gc, int x, int y, unsigned w, unsigned h) {
    REAL(XFillRectangle);
    int result = real(display, d, gc, x, y, w, h);
    Picture(display);
    return result;
}

int XMapRaised(Display* display, Window w) {
    REAL(XMapRaised);
    int result = real(display, w);
    Picture(display);
    return result;
}

int XMapWindow(Display* display, Window w) {
    REAL(XMapWindow);
    int result = real(display, w);
    Picture(display);
    return result;
}

int XPutImage(Display* display, Drawable d, GC gc, XImage* image, int sx, int sy, int dx, int dy,
              unsigned w, unsigned h) {
    REAL(XPutImage);
    int result = real(display, d, gc, image, sx, sy, dx, dy, w, h);
    Picture(display);
    return result;
}

int XShmPutImage(Display* display, Drawable d, GC gc, XImage* image, int sx, int sy, int dx, int dy,
                 unsigned w, unsigned h, int sendEvent) {
    REAL(XShmPutImage);
    int result = real(display, d, gc, image, sx, sy, dx, dy, w, h, sendEvent);
    Picture(display);
    return result;
}

/* Requests a program puts together itself and writes with XCB's xcb_writev (the saver's
 * lines and fills do): they are looked at by their major opcode once written. There is no
 * display to wait on there, so the time is the moment the write returned, when the server
 * has the bytes but may not yet have read them. */
typedef struct xcb_connection_t xcb_connection_t;

enum { PolyLine = 65, PolySegment = 66, PolyFillRectangle = 70, PutImage = 72 };

/* 2 for a line among the requests, 1 for a picture only, 0 for neither. */
static int LookAtRequests(const struct iovec* vector, int count) {
    static unsigned char bytes[65536];
    size_t size = 0;
    for (int i = 0; i < count && size < sizeof bytes; ++i) {
        size_t n = vector[i].iov_len;
        if (n > sizeof bytes - size) n = sizeof bytes - size;
        memcpy(bytes + size, vector[i].iov_base, n);
        size += n;
    }
    int found = 0;
    for (size_t at = 0; at + 4 <= size;) {
        const unsigned opcode = bytes[at];
        uint32_t words = (uint32_t)bytes[at + 2] | (uint32_t)bytes[at + 3] << 8;
        if (words == 0) { /* a big request: its length follows */
            if (at + 8 > size) break;
            memcpy(&words, bytes + at + 4, 4);
        }
        if (opcode == PolyLine || opcode == PolySegment) found = 2;
        if ((opcode == PolyFillRectangle || opcode == PutImage) && !found) found = 1;
        if (words == 0) break;
        at += (size_t)words * 4;
    }
    return found;
}

int xcb_writev(xcb_connection_t* c, struct iovec* vector, int count, uint64_t requests) {
    REAL(xcb_writev);
    /* Looked at before the write, which uses the vector up. */
    const int found = toldLine ? 0 : LookAtRequests(vector, count);
    const int result = real(c, vector, count, requests);
    if (found == 2) Line(NULL);
    if (found == 1) Picture(NULL);
    return result;
}

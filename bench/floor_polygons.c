/* The floor of the saver's job: the least a program can do to show the same picture. It
 * covers the X screen with one window, moves three white four-sided polygons with
 * 15-copy trails by the saver's rules, and each tick sends one PolySegment per colour (the
 * newest copies in white, the oldest painted over in black) and one flush, ticking every
 * 25 ms on an absolute clock. Nothing else: no toolkit, no input handling, no sound.
 *
 * It uses the saver's random generator (state * 214013 + 2531011, bits 16 to 30), so with
 * the saver's seed it draws the same lines as `zandrin /s` with its default settings.
 *
 *   floor_polygons [-seed N] [-clear] [-ticks N]
 *
 * -seed: the generator's seed (default: the low 16 bits of the time, as the saver does);
 * -clear: a black window instead of the desktop showing through; -ticks: ends after that
 * many ticks (default: runs until killed).
 * Build: cc -O2 -o floor_polygons floor_polygons.c -lX11 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define POLYGONS 3
#define COORDINATES 8 /* xA, yA, xB, yB, xC, yC, xD, yD */
#define LINE_COUNT 15 /* the saver's default trail */
#define SLOTS (LINE_COUNT + 1)
#define TICK_NS 25000000L

static uint32_t RandomState = 1;

static int Random(void) {
    RandomState = RandomState * 214013u + 2531011u;
    return (int)((RandomState >> 16) & 0x7FFF);
}

typedef struct {
    int16_t history[COORDINATES][SLOTS];
    int16_t velocity[COORDINATES];
    int newest, oldest;
} Trail;

static Trail Trails[POLYGONS];

static void Start(int16_t width, int16_t height) {
    for (int p = 0; p < POLYGONS; p++) {
        Trail* t = &Trails[p];
        memset(t, 0, sizeof *t);
        t->newest = 0;
        t->oldest = 1;
        for (int c = 0; c < COORDINATES; c += 2) {
            t->history[c][0] = (int16_t)(Random() % width);
            t->history[c + 1][0] = (int16_t)(Random() % height);
        }
        for (int c = 0; c < COORDINATES; c++)
            t->velocity[c] = (int16_t)(Random() % 10 + 2);
    }
}

/* The four sides A-B, B-C, C-D, D-A of a trail's copy in `slot`. */
static XSegment* Outline(const Trail* t, int slot, XSegment* out) {
    for (int v = 0; v < 4; v++) {
        int w = (v + 1) % 4;
        out->x1 = t->history[2 * v][slot];
        out->y1 = t->history[2 * v + 1][slot];
        out->x2 = t->history[2 * w][slot];
        out->y2 = t->history[2 * w + 1][slot];
        out++;
    }
    return out;
}

static void Move(int16_t width, int16_t height) {
    for (int p = 0; p < POLYGONS; p++) {
        Trail* t = &Trails[p];
        for (int c = 0; c < COORDINATES; c++)
            t->history[c][t->oldest] = (int16_t)(t->history[c][t->newest] + t->velocity[c]);
    }
    for (int p = 0; p < POLYGONS; p++) {
        Trail* t = &Trails[p];
        for (int c = 0; c < COORDINATES; c++) {
            int16_t value = t->history[c][t->oldest];
            if (value < 1) t->velocity[c] = (int16_t)(Random() % 10 + 2);
            if (value >= (c % 2 == 0 ? width : height))
                t->velocity[c] = (int16_t)(Random() % 10 - 12);
        }
    }
    for (int p = 0; p < POLYGONS; p++) {
        Trail* t = &Trails[p];
        t->newest = t->newest < LINE_COUNT ? t->newest + 1 : 0;
        t->oldest = t->oldest < LINE_COUNT ? t->oldest + 1 : 0;
    }
}

static GC LineGC(Display* display, Window window, unsigned long pixel) {
    XGCValues values;
    values.foreground = pixel;
    values.line_width = 0;
    values.cap_style = CapNotLast; /* the end point is left out, as the saver's lines */
    values.graphics_exposures = False;
    return XCreateGC(display, window, GCForeground | GCLineWidth | GCCapStyle | GCGraphicsExposures,
                     &values);
}

int main(int argc, char** argv) {
    unsigned seed = (unsigned)(uint16_t)time(NULL);
    int clear = 0;
    long ticks = -1;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "-seed") && i + 1 < argc)
            seed = (unsigned)strtoul(argv[++i], NULL, 0);
        else if (!strcmp(argv[i], "-clear"))
            clear = 1;
        else if (!strcmp(argv[i], "-ticks") && i + 1 < argc)
            ticks = strtol(argv[++i], NULL, 0);
        else {
            fprintf(stderr, "usage: %s [-seed N] [-clear] [-ticks N]\n", argv[0]);
            return 2;
        }
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "floor_polygons: cannot open the display\n");
        return 1;
    }
    int screen = DefaultScreen(display);
    int16_t width = (int16_t)DisplayWidth(display, screen);
    int16_t height = (int16_t)DisplayHeight(display, screen);

    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    unsigned long mask = CWOverrideRedirect;
    if (clear) mask |= CWBackPixel; /* else no background: the desktop shows through */
    Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, (unsigned)width, (unsigned)height,
                      0, CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
    XMapRaised(display, window);
    GC white = LineGC(display, window, WhitePixel(display, screen));
    GC black = LineGC(display, window, BlackPixel(display, screen));

    RandomState = seed;
    Start(width, height);

    struct timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    XSegment draw[POLYGONS * 4], erase[POLYGONS * 4];
    for (long tick = 0; ticks < 0 || tick < ticks; tick++) {
        due.tv_nsec += TICK_NS;
        if (due.tv_nsec >= 1000000000L) {
            due.tv_nsec -= 1000000000L;
            due.tv_sec++;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, NULL);

        XSegment* d = draw;
        XSegment* e = erase;
        for (int p = 0; p < POLYGONS; p++)
            d = Outline(&Trails[p], Trails[p].newest, d);
        for (int p = 0; p < POLYGONS; p++)
            e = Outline(&Trails[p], Trails[p].oldest, e);
        XDrawSegments(display, window, white, draw, (int)(d - draw));
        XDrawSegments(display, window, black, erase, (int)(e - erase));
        XFlush(display);
        Move(width, height);
    }
    XCloseDisplay(display);
    return 0;
}

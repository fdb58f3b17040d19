/* Loaded with LD_PRELOAD into the saver by the benchmarks: time() answers the number of
 * seconds in FIXED_TIME, so that the saver seeds its random generator with a known value
 * (the low 16 bits of the time) and draws the same lines as the floor program given that
 * seed. Built by the benchmark scripts: cc -shared -fPIC fixed_time_shim.c */
#include <stdlib.h>
#include <time.h>

time_t time(time_t* out) {
    const char* fixed = getenv("FIXED_TIME");
    time_t now = fixed ? (time_t)strtoll(fixed, NULL, 10) : 0;
    if (!fixed) {
        struct timespec t;
        clock_gettime(CLOCK_REALTIME, &t);
        now = t.tv_sec;
    }
    if (out) *out = now;
    return now;
}

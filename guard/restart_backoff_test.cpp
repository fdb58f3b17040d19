/*
 * Checks the waits as running sequences, since the backoff keeps its failure count between calls.
 */
#include "guard/restart_backoff.h"

#include <gtest/gtest.h>

namespace guard {
namespace {

// Each row: whether the saver that ended had come up, and the wait that follows.
TEST(RestartBackoff, DoublesForSaversThatNeverCameUpAndStartsAgainAtOnceAfterAHealthyOne) {
    struct Step {
        bool cameUp;
        int waitMs;
    };
    // The seventh failure in a row doubles to 6400 and is cut to 5000; a healthy end resets the
    // count, so the next failure waits 100.
    const Step steps[] = {
        {true, 0},     {false, 100},  {false, 200},  {false, 400},  {false, 800},
        {false, 1600}, {false, 3200}, {false, 5000}, {false, 5000}, {true, 0},
        {false, 100},  {true, 0},     {true, 0},
    };
    RestartBackoff backoff;
    int row = 0;
    for (const Step& step : steps) {
        EXPECT_EQ(backoff.NextWaitMs(step.cameUp), step.waitMs) << "row " << row;
        ++row;
    }
}

TEST(RestartBackoff, ManyFailuresStayAtTheLongestWait) {
    RestartBackoff backoff;
    // Unbounded doubling would overflow long before the thousandth failure.
    for (int i = 0; i < 1000; ++i)
        EXPECT_LE(backoff.NextWaitMs(false), RestartBackoff::kLongestWaitMs);
    EXPECT_EQ(backoff.NextWaitMs(false), RestartBackoff::kLongestWaitMs);
}

} // namespace
} // namespace guard

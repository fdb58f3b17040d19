#include "backend/wayland/key_repeat.h"

#include <gtest/gtest.h>

#include <vector>

namespace backend::wayland {
namespace {

// The times at which repeats come when the program looks at every millisecond up to `until`.
std::vector<uint32_t> RepeatTimes(KeyRepeat& repeat, uint32_t from, uint32_t until) {
    std::vector<uint32_t> times;
    for (uint32_t now = from; now <= until; ++now) {
        uint32_t key = 0;
        while (repeat.take(now, key))
            times.push_back(now);
    }
    return times;
}

TEST(KeyRepeat, RepeatsAfterTheDelayAtTheRate) {
    KeyRepeat repeat;
    repeat.configure(25, 600); // every 40 ms after 600 ms
    repeat.press(38, 1000);
    EXPECT_EQ(repeat.nextDueMs(), 1600u);
    EXPECT_EQ(RepeatTimes(repeat, 1000, 1700), (std::vector<uint32_t>{1600, 1640, 1680}));
    repeat.release(38);
    EXPECT_EQ(repeat.nextDueMs(), UINT32_MAX);
    EXPECT_TRUE(RepeatTimes(repeat, 1700, 2000).empty());
}

TEST(KeyRepeat, OnlyTheLastKeyRepeatsAndReleasingAnotherKeyDoesNotStopIt) {
    KeyRepeat repeat;
    repeat.configure(10, 100);
    repeat.press(38, 0);
    repeat.press(39, 50);
    repeat.release(38);
    uint32_t key = 0;
    EXPECT_FALSE(repeat.take(149, key));
    ASSERT_TRUE(repeat.take(150, key));
    EXPECT_EQ(key, 39u);
}

TEST(KeyRepeat, RateZeroMeansNoRepeat) {
    KeyRepeat repeat;
    repeat.configure(0, 100);
    repeat.press(38, 0);
    EXPECT_TRUE(RepeatTimes(repeat, 0, 1000).empty());
}

// A program that looked again only long after does not get a burst of every repeat it
// missed.
TEST(KeyRepeat, FarBehindStartsAfreshInsteadOfABurst) {
    KeyRepeat repeat;
    repeat.configure(50, 100); // every 20 ms
    repeat.press(38, 0);
    uint32_t key = 0;
    int burst = 0;
    while (repeat.take(2000, key))
        ++burst;
    EXPECT_LE(burst, 2);
    EXPECT_GT(repeat.nextDueMs(), 2000u);
}

} // namespace
} // namespace backend::wayland

/*
 * Drives a fresh HeadlessBackend in each test through its public calls, with no platform above it.
 * Scripted events or explicit clock advances set the virtual time, and the results are then read
 * back as events, sound records or pixels. The order of calls within a test matters, because each
 * expectation depends on the clock and queue left by the calls before it.
 */
#include "backend/headless/headless_backend.h"
#include "win16.h"

#include <gtest/gtest.h>

namespace {

using backend::Event;
using backend::EventType;
using backend::headless::HeadlessBackend;

TEST(HeadlessBackend, ClockMovesOnlyWhenWaitingAndScriptedEventsComeInOrder) {
    HeadlessBackend b;
    backend::NativeWindowSpec spec;
    spec.x = 100;
    spec.y = 50;
    spec.width = 200;
    spec.height = 100;
    auto id = b.createWindow(spec);
    Event e;
    e.type = EventType::KeyDown;
    e.vk = 'B';
    // B is posted first but due later, so getting A first shows that due time decides, not posting
    // order. The event is passed by value, so e can be changed and reused.
    b.postAt(40, e);
    e.vk = 'A';
    b.postAt(10, e);
    // The window stands at (100, 50), so screen point (150, 70) must arrive as (50, 20) relative
    // to it.
    b.moveMouse(150, 70);

    Event got;
    ASSERT_TRUE(b.waitEvent(got, UINT32_MAX)); // due now
    EXPECT_EQ(got.type, EventType::MouseMove);
    EXPECT_EQ(got.window, id);
    EXPECT_EQ(got.x, 50);
    EXPECT_EQ(got.y, 20);
    EXPECT_EQ(b.nowMs(), 0u);

    EXPECT_FALSE(b.waitEvent(got, 5)); // nothing before the deadline: the clock jumps to it
    EXPECT_EQ(b.nowMs(), 5u);
    EXPECT_FALSE(b.waitEvent(got, 5)); // a poll does not move the clock
    ASSERT_TRUE(b.waitEvent(got, 1000));
    EXPECT_EQ(got.vk, 'A');
    EXPECT_EQ(b.nowMs(), 10u);
    EXPECT_EQ(got.window, id); // keys go to the focused window
    ASSERT_TRUE(b.waitEvent(got, UINT32_MAX));
    EXPECT_EQ(got.vk, 'B');
    EXPECT_EQ(got.timeMs, 40u);
    ASSERT_TRUE(b.waitEvent(got, UINT32_MAX)); // ran dry
    EXPECT_EQ(got.type, EventType::Quit);
}

TEST(HeadlessBackend, IdleCallbackScriptsTheRunAndCanQuit) {
    HeadlessBackend b;
    int idles = 0;
    // The first two idles each queue a down and an up. The pending up holds off the next idle, so
    // three idles yield two key presses.
    b.onIdle = [&](HeadlessBackend& h) {
        if (++idles == 3)
            h.requestQuit();
        else
            h.key(VK_SPACE);
    };
    int keys = 0;
    for (int waits = 0; waits < 100; ++waits) {
        // A fresh event each pass keeps a timed-out wait from counting the previous key again.
        Event got;
        b.waitEvent(got, b.nowMs() + 25);
        if (got.type == EventType::Quit) break;
        keys += got.type == EventType::KeyDown;
    }
    EXPECT_EQ(idles, 3);
    EXPECT_EQ(keys, 2);
}

TEST(HeadlessBackend, AudioLogKnowsWhatPlaysWhen) {
    HeadlessBackend b;
    backend::AudioClip clip;
    clip.sampleRate = 1000;
    clip.samples.assign(250, 128); // 250 ms of 8-bit mono
    b.advanceClock(100);
    b.playAudio(clip);
    b.advanceClock(500);
    b.playAudio(clip);
    b.advanceClock(50);
    b.stopAudio();
    ASSERT_EQ(b.audioLog().size(), 3u);
    EXPECT_EQ(b.audioLog()[0].timeMs, 100u);
    EXPECT_EQ(b.audioLog()[0].durationMs(), 250u);
    EXPECT_FALSE(b.audioLog()[2].play);
    EXPECT_FALSE(b.audioPlayingAt(99));
    // The first clip starts at 100 and lasts 250 ms, so 349 is its last sounding millisecond.
    EXPECT_TRUE(b.audioPlayingAt(349));
    EXPECT_FALSE(b.audioPlayingAt(350));
    // The second clip starts at 600 and would run to 850, but the stop at 650 cuts it short.
    EXPECT_TRUE(b.audioPlayingAt(620));
    EXPECT_FALSE(b.audioPlayingAt(650)); // stopped
    EXPECT_FALSE(b.audioPlaying());
}

TEST(HeadlessBackend, DesktopImageAndPng) {
    backend::headless::Options options;
    options.screenWidth = 64;
    options.screenHeight = 48;
    HeadlessBackend b(options);
    std::vector<uint32_t> desktop(64 * 48);
    // Each pixel holds its own index, so a shifted or transposed copy shows up: row 10, column 5
    // must read 645.
    for (size_t i = 0; i < desktop.size(); ++i)
        desktop[i] = uint32_t(i);
    b.setDesktopImage(desktop);
    backend::NativeWindowSpec spec;
    spec.fullScreenTopmost = true;
    spec.startWithDesktopImage = true;
    auto full = b.createWindow(spec);
    auto fb = b.framebuffer(full);
    ASSERT_EQ(fb.width, 64);
    EXPECT_EQ(fb.pixels[10 * fb.pitch + 5], uint32_t(10 * 64 + 5));
    spec = {};
    spec.width = spec.height = 8;
    auto plain = b.createWindow(spec);
    EXPECT_EQ(b.framebuffer(plain).pixels[0], 0u); // other windows start black
    std::string path = ::testing::TempDir() + "headless_png_test.png";
    EXPECT_TRUE(b.writePng(full, path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    unsigned char magic[4] = {};
    EXPECT_EQ(std::fread(magic, 1, 4, f), 4u);
    std::fclose(f);
    std::remove(path.c_str());
    // A PNG signature carries the letters PNG from its second byte on.
    EXPECT_EQ(magic[1], 'P');
    EXPECT_FALSE(b.writePng(999, path));
}

} // namespace

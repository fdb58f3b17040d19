#include "backend/audio/sdl_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace backend::sdl {
namespace {

AudioClip Tone(int bits, int channels, bool loop = false) {
    AudioClip clip;
    clip.sampleRate = 11025;
    clip.channels = channels;
    clip.bitsPerSample = bits;
    clip.loop = loop;
    for (int i = 0; i < 1526 * channels; ++i) {
        const double v = std::sin(i * 2 * M_PI * 820 / 11025.0);
        if (bits == 8) {
            clip.samples.push_back(static_cast<uint8_t>(128 + 100 * v));
        } else {
            const auto s = static_cast<int16_t>(20000 * v);
            clip.samples.push_back(static_cast<uint8_t>(s & 0xFF));
            clip.samples.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
        }
    }
    return clip;
}

// SDL's dummy driver stands in for a sound card: it consumes samples like a device
// without a sound reaching anyone.
class AudioOutputTest : public ::testing::Test {
  protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", driver(), 1); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
    virtual const char* driver() { return "dummy"; }
};

TEST_F(AudioOutputTest, ClipsPlayUntilStoppedOrReplaced) {
    AudioOutput out;
    EXPECT_FALSE(out.playing());
    for (const AudioClip& clip : {Tone(8, 1), Tone(16, 1), Tone(16, 2), Tone(8, 2, true)}) {
        out.play(clip);
        EXPECT_TRUE(out.playing())
            << clip.bitsPerSample << " bits, " << clip.channels << " channels";
        out.stop();
        EXPECT_FALSE(out.playing());
    }
    out.play(Tone(8, 1, true));
    out.play(AudioClip{}); // an empty clip replaces what plays with nothing
    EXPECT_FALSE(out.playing());
}

TEST_F(AudioOutputTest, ClipsItCannotPlayStopTheOldOne) {
    AudioOutput out;
    AudioClip odd = Tone(8, 1);
    odd.bitsPerSample = 12;
    AudioClip noRate = Tone(8, 1);
    noRate.sampleRate = 0;
    AudioClip tooShort = Tone(16, 2);
    tooShort.samples.resize(3); // less than one frame of 4 bytes
    for (const AudioClip& bad : {odd, noRate, tooShort}) {
        out.play(Tone(8, 1, true));
        out.play(bad);
        EXPECT_FALSE(out.playing());
    }
}

TEST_F(AudioOutputTest, ASilentDeviceClosesAndTheNextClipOpensItAgain) {
    AudioOutput out;
    const uint32_t start = 100000; // the caller's clock
    EXPECT_EQ(out.closeWhenIdle(start), UINT32_MAX) << "nothing open yet";
    // A looping clip sounds on however long it is left alone.
    out.play(Tone(8, 1, true));
    EXPECT_NE(out.closeWhenIdle(start + 5000), UINT32_MAX);
    EXPECT_TRUE(out.playing());
    out.stop();
    // Silent, but not for long enough yet.
    const uint32_t silentFrom = start + 5010;
    const uint32_t again = out.closeWhenIdle(silentFrom);
    ASSERT_NE(again, UINT32_MAX);
    EXPECT_GT(again, silentFrom);
    EXPECT_EQ(out.closeWhenIdle(again + 1), UINT32_MAX) << "still open after a silent second";
    out.play(Tone(16, 2, true));
    EXPECT_TRUE(out.playing()) << "the next clip did not open the device again";
}

// Each clip is converted once and played from there; a clip of other samples, even of the
// same length and format, is never taken for it.
TEST_F(AudioOutputTest, EachClipIsConvertedOnceAndNotConfusedWithAnother) {
    AudioOutput out;
    out.play(Tone(8, 1));
    const AudioClip first = Tone(8, 1);
    AudioClip sameLength = first;
    sameLength.samples[700] ^= 0x40;
    AudioClip otherRate = first;
    otherRate.sampleRate = 22050;
    const AudioOutput::Samples kept = out.convert(first);
    ASSERT_TRUE(kept);
    EXPECT_EQ(out.convert(first), kept) << "converted again";
    for (const AudioClip* other : {&sameLength, &otherRate}) {
        const AudioOutput::Samples converted = out.convert(*other);
        ASSERT_TRUE(converted);
        EXPECT_NE(converted, kept);
        EXPECT_EQ(out.convert(*other), converted);
    }
    EXPECT_NE(*out.convert(sameLength), *kept) << "other samples, other sound";
    // Many other clips later the first one is converted anew, to the same sound.
    for (int i = 0; i < 12; ++i) {
        AudioClip another = first;
        another.samples[i] ^= 0x10;
        out.convert(another);
    }
    const AudioOutput::Samples again = out.convert(first);
    ASSERT_TRUE(again);
    EXPECT_NE(again, kept);
    EXPECT_EQ(*again, *kept);
}

class NoAudioDeviceTest : public AudioOutputTest {
    const char* driver() override { return "no-such-driver"; }
};

TEST_F(NoAudioDeviceTest, MeansSilenceAndNothingSaid) {
    testing::internal::CaptureStderr();
    {
        AudioOutput out;
        out.play(Tone(8, 1));
        EXPECT_FALSE(out.playing());
        out.stop();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A device opened and not yet silent for a second stays open, whatever the caller's clock
// said before: the time of opening counts as sounding.
TEST_F(AudioOutputTest, ADeviceJustOpenedIsNotClosedAtOnce) {
    AudioOutput out;
    out.play(Tone(8, 1));
    out.stop();
    const uint32_t again = out.closeWhenIdle(777777);
    EXPECT_NE(again, UINT32_MAX) << "closed at once after opening";
    EXPECT_EQ(out.closeWhenIdle(again + 1), UINT32_MAX);
}

// Without the SDL library the sound is silence: one line says why, the first time only,
// and nothing else fails.
TEST(NoSdlLibraryTest, MeansSilenceAndOneLine) {
    testing::internal::CaptureStderr();
    {
        AudioOutput out("libzandorine-no-such-sdl.so.0");
        for (int i = 0; i < 3; ++i) {
            out.play(Tone(8, 1));
            EXPECT_FALSE(out.playing());
            EXPECT_EQ(out.closeWhenIdle(1000), UINT32_MAX);
        }
        out.stop();
        AudioOutput another("libzandorine-no-such-sdl.so.0");
        another.play(Tone(16, 2));
        EXPECT_FALSE(another.playing());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no sound"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

} // namespace
} // namespace backend::sdl

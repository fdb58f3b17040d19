/*
 * Builds WAVE images byte by byte and feeds them to the parser and to sndPlaySound, then checks
 * the results against the audio log of a headless backend. The helpers stack up: little-endian
 * numbers and tags make chunks, chunks make a RIFF image, and a good image is spoiled by patching
 * a few of its bytes. The fixture installs a new backend before each test, can serve images as
 * module resources, and unregisters the module afterwards. Other tests pass plain memory or a
 * temporary file instead.
 */
#include "win16.h"

#include "backend/headless/headless_backend.h"
#include "kernel/resources/module_image.h"
#include "kernel/resources/module_resources.h"
#include "kernel/startup.h"
#include "sound/wave_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits of v, low byte first, as RIFF stores its numbers: 0x1234 becomes 34 12.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void Tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(t[i]));
}
// The stored length counts the body alone, without the 8-byte head or the pad byte: a 9-byte body
// stores 9 and takes 18 bytes in all. With pad false an odd body stays unpadded, for an image that
// ends right after its samples.
void Chunk(Bytes& b, const char* tag, const Bytes& body, bool pad = true) {
    Tag(b, tag);
    Put32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && body.size() % 2) b.push_back(0);
}
// Byte rate and block alignment are derived from the other fields: 16-bit stereo at 44100 gives
// 176400 bytes a second and 4 bytes a frame.
Bytes Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * channels * (bits / 8));
    Put16(f, uint16_t(channels * (bits / 8)));
    Put16(f, bits);
    return f;
}
// "RIFF", the length of what follows, "WAVE" and the chunks.
Bytes Riff(const Bytes& chunks) {
    Bytes b;
    Tag(b, "RIFF");
    Put32(b, uint32_t(4 + chunks.size()));
    Tag(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}
// Alternates 88 and 168 around the 8-bit midpoint, so samples copied from one byte off do not
// compare equal.
Bytes Samples(size_t n) {
    Bytes s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = uint8_t(128 + (i % 2 ? 40 : -40));
    return s;
}
// With the 16-byte format body the samples begin at byte 44: 12 for the RIFF header, 24 for the
// format chunk and 8 for the head of the data chunk.
Bytes Wave(uint16_t channels, uint32_t rate, uint16_t bits, size_t sampleBytes) {
    Bytes chunks;
    Chunk(chunks, "fmt ", Format(1, channels, rate, bits));
    Chunk(chunks, "data", Samples(sampleBytes));
    return Riff(chunks);
}
// Takes its own copy, so the caller's image stays as it was. The checked at() throws on a wrong
// offset instead of writing past the end.
Bytes With(Bytes b, size_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t v : bytes)
        b.at(at++) = v;
    return b;
}

struct Malformed {
    const char* what;
    Bytes image;
};

// Offsets in Wave(): 4 RIFF length, 8 "WAVE", 16 fmt length, 20 format tag, 22
// channels, 24 rate, 32 block alignment, 34 bits, 36 "data", 40 data length.
std::vector<Malformed> MalformedImages() {
    // 101 samples and their pad byte make an image of 146 bytes. The cases below count on it:
    // after the data head 102 bytes are left, so a data length of 103 is the smallest that fails.
    const Bytes good = Wave(1, 11025, 8, 101);
    Bytes noData, noFormat, shortFormat, hugeChunk;
    Chunk(noData, "fmt ", Format(1, 1, 11025, 8));
    Chunk(noData, "LIST", Samples(6));
    Chunk(noFormat, "data", Samples(20));
    // 14 bytes are two fewer than a PCM format needs.
    Chunk(shortFormat, "fmt ", Bytes(14, 1));
    Chunk(shortFormat, "data", Samples(20));
    Chunk(hugeChunk, "fmt ", Format(1, 1, 11025, 8));
    Tag(hugeChunk, "data");
    // A bare length with no body behind it. Added to the chunk's offset of 36 and its 8-byte head
    // it would wrap to 28 in 32 bits, so this case catches a bounds check made by 32-bit addition.
    Put32(hugeChunk, 0xFFFFFFF0u);
    return {
        {"RIFF magic", With(good, 0, {'R', 'I', 'F', 'X'})},
        {"WAVE magic", With(good, 8, {'A', 'V', 'I', ' '})},
        {"RIFF length past the image", With(good, 4, {0x00, 0x10})},
        {"RIFF length below the header", With(good, 4, {3, 0, 0, 0})},
        {"format chunk past the RIFF length", With(good, 16, {0xF0, 0x00})},
        {"data chunk past the RIFF length", With(good, 40, {103, 0})},
        {"data chunk length near 4 GB", Riff(hugeChunk)},
        {"compressed format", With(good, 20, {2, 0})},
        {"floating-point format", With(good, 20, {3, 0})},
        {"24 bits", With(good, 34, {24, 0})},
        {"4 bits", With(good, 34, {4, 0})},
        {"no channels", With(good, 22, {0, 0})},
        {"three channels", With(good, 22, {3, 0})},
        {"sample rate 0", With(good, 24, {0, 0, 0, 0})},
        {"block alignment that fits no frame", With(good, 32, {2, 0})},
        {"short format chunk", Riff(shortFormat)},
        {"no data chunk", Riff(noData)},
        {"no format chunk", Riff(noFormat)},
        {"header only", Bytes(good.begin(), good.begin() + 8)},
    };
}

class SndPlaySound : public ::testing::Test {
  protected:
    void SetUp() override {
        backend::install(std::make_unique<backend::headless::HeadlessBackend>());
        headless = backend::headless::Current();
        ASSERT_NE(headless, nullptr);
    }
    // The module goes first, also in tests that registered none; after that, any resource still
    // counted as loaded fails the test.
    void TearDown() override {
        kernel::UnregisterModule();
        EXPECT_EQ(kernel::ResourceMemoryUsage().loadedResources, 0u);
    }

    // Registers a module whose resources of type "Clip" are numbered 1, 2, ... and
    // hold the given images.
    void RegisterClips(const std::vector<Bytes>& images) {
        kernel::image::ModuleImage module;
        module.moduleName = "SOUNDS";
        for (size_t i = 0; i < images.size(); ++i)
            module.resources.push_back({kernel::image::ResourceId::Named("Clip"),
                                        kernel::image::ResourceId::Number(uint16_t(i + 1)),
                                        images[i]});
        image_ = kernel::image::EncodeImage(module);
        ASSERT_TRUE(kernel::RegisterModuleImage(image_.data(), image_.size()));
    }

    // Loads and locks resource `number`, plays it with `flags`, then frees it.
    BOOL PlayResource(int number, UINT flags) {
        HINSTANCE instance = kernel::ModuleInstance();
        HGLOBAL handle =
            LoadResource(instance, FindResource(instance, MAKEINTRESOURCE(number), "Clip"));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(handle, 0);
        BOOL result = sndPlaySound(static_cast<LPCSTR>(LockResource(handle)), flags);
        // An asynchronous sound may still be playing here. The resource can go all the same, since
        // sndPlaySound has copied the samples into the clip.
        GlobalUnlock(handle);
        FreeResource(handle);
        return result;
    }

    // Borrowed: ownership went to the backend module in SetUp.
    backend::headless::HeadlessBackend* headless = nullptr;
    // The encoded module. Registration gets only a pointer and a length, so the bytes are held
    // here until after TearDown.
    Bytes image_;
};

// Each bad image is tried twice: straight through the parser, then as a resource through
// sndPlaySound.
TEST_F(SndPlaySound, MalformedImagesAreRefusedAndNothingPlays) {
    std::vector<Malformed> cases = MalformedImages();
    std::vector<Bytes> images;
    for (const Malformed& c : cases) {
        // An exactly sized copy, so a read past the image is a read past the block.
        Bytes exact(c.image);
        EXPECT_FALSE(sound::ParseWaveImage(exact.data(), exact.size()).has_value()) << c.what;
        images.push_back(c.image);
    }
    RegisterClips(images);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(PlayResource(int(i + 1), SND_ASYNC | SND_NODEFAULT | SND_MEMORY), FALSE)
            << cases[i].what;
    // Stops are logged as well, so an empty log shows that a refused image neither starts a sound
    // nor stops one.
    EXPECT_TRUE(headless->audioLog().empty());
}

TEST_F(SndPlaySound, WellFormedImagesPlayTheirSamples) {
    struct Case {
        const char* what;
        Bytes image;
        int rate, channels, bits;
        size_t sampleBytes;
        size_t dataAt = 44; // where the samples begin
    };
    Bytes extraChunk, unpaddedEnd;
    Chunk(extraChunk, "fmt ", Format(1, 1, 22050, 8));
    // Nine bytes are padded to ten, so this chunk takes 18 bytes and moves the samples from offset
    // 44 to 62.
    Chunk(extraChunk, "LIST", Samples(9));
    Chunk(extraChunk, "data", Samples(50));
    Chunk(unpaddedEnd, "fmt ", Format(1, 1, 8000, 8));
    Chunk(unpaddedEnd, "data", Samples(33), false);
    Bytes trailing = Wave(1, 11025, 8, 1693);
    // The RIFF length is left alone, so the 300 added bytes lie outside the declared image.
    trailing.resize(trailing.size() + 300, 0); // a stored resource may run on with zeros
    // The partial-frame case stores 402 bytes, which is 100 frames of 4 bytes and 2 left over; the
    // clip must hold 400.
    std::vector<Case> cases = {
        {"8-bit mono, odd length and pad byte", Wave(1, 11025, 8, 1693), 11025, 1, 8, 1693},
        {"16-bit stereo", Wave(2, 44100, 16, 400), 44100, 2, 16, 400},
        {"16-bit stereo, a partial last frame", Wave(2, 44100, 16, 402), 44100, 2, 16, 400},
        {"other chunks before the data", Riff(extraChunk), 22050, 1, 8, 50, 62},
        {"last chunk without its pad byte", Riff(unpaddedEnd), 8000, 1, 8, 33},
        {"zeros after the image", trailing, 11025, 1, 8, 1693},
    };
    std::vector<Bytes> images;
    for (const Case& c : cases)
        images.push_back(c.image);
    RegisterClips(images);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_EQ(PlayResource(int(i + 1), SND_ASYNC | SND_NODEFAULT | SND_MEMORY), TRUE);
        const backend::headless::AudioRecord& played = headless->audioLog().back();
        EXPECT_TRUE(played.play);
        EXPECT_FALSE(played.clip.loop);
        EXPECT_EQ(played.clip.sampleRate, cases[i].rate);
        EXPECT_EQ(played.clip.channels, cases[i].channels);
        EXPECT_EQ(played.clip.bitsPerSample, cases[i].bits);
        ASSERT_EQ(played.clip.samples.size(), cases[i].sampleBytes);
        // The expected samples are cut out of the input itself, so a wrong start offset shows up
        // as well as a wrong length.
        auto samples = cases[i].image.begin() + ptrdiff_t(cases[i].dataAt);
        EXPECT_EQ(played.clip.samples, Bytes(samples, samples + ptrdiff_t(cases[i].sampleBytes)));
    }
    // One entry for each case: a sound that replaces a playing one logs no separate stop.
    EXPECT_EQ(headless->audioLog().size(), cases.size());
}

TEST_F(SndPlaySound, MemoryOutsideResourcesIsBoundedByItsHeader) {
    // A plain vector is no loaded resource, so the readable size comes from the RIFF length.
    Bytes image = Wave(1, 11025, 8, 200);
    EXPECT_EQ(sndPlaySound(reinterpret_cast<LPCSTR>(image.data()), SND_ASYNC | SND_MEMORY), TRUE);
    // The data length becomes 240 where 200 bytes are left.
    Bytes lying = With(image, 40, {0xF0, 0x00}); // data runs past the declared image
    EXPECT_EQ(sndPlaySound(reinterpret_cast<LPCSTR>(lying.data()), SND_ASYNC | SND_MEMORY), FALSE);
    ASSERT_EQ(headless->audioLog().size(), 1u);
    EXPECT_EQ(headless->audioLog()[0].clip.samples.size(), 200u);
}

TEST_F(SndPlaySound, NullStopsNoStopWaitsLoopNeedsAsync) {
    Bytes clip = Wave(1, 10000, 8, 1000); // 100 ms
    LPCSTR image = reinterpret_cast<LPCSTR>(clip.data());
    // A reference, so the counts below follow the log as it grows.
    const auto& log = headless->audioLog();

    ASSERT_EQ(sndPlaySound(image, SND_ASYNC | SND_MEMORY), TRUE);
    EXPECT_EQ(sndPlaySound(image, SND_ASYNC | SND_MEMORY | SND_NOSTOP), FALSE)
        << "something plays, and NOSTOP must not cut it off";
    EXPECT_EQ(log.size(), 1u);
    // Moves the backend's own clock past the end of the clip, after which NOSTOP has nothing left
    // to protect.
    headless->advanceClock(150);
    EXPECT_EQ(sndPlaySound(image, SND_ASYNC | SND_MEMORY | SND_NOSTOP), TRUE);
    EXPECT_EQ(log.size(), 2u);

    EXPECT_EQ(sndPlaySound(image, SND_MEMORY | SND_LOOP), FALSE) << "a loop that never returns";
    EXPECT_EQ(log.size(), 2u);
    ASSERT_EQ(sndPlaySound(image, SND_ASYNC | SND_MEMORY | SND_LOOP), TRUE);
    EXPECT_TRUE(log.back().clip.loop);

    EXPECT_EQ(sndPlaySound(nullptr, 0), TRUE);
    // Two plain plays, the loop and the stop; the refused calls added nothing.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_FALSE(log.back().play);
    EXPECT_FALSE(headless->audioPlaying());
}

TEST_F(SndPlaySound, SoundsNamedByFile) {
    Bytes clip = Wave(1, 11025, 8, 64);
    // The process id keeps test runs that share the temporary directory apart.
    std::string path =
        ::testing::TempDir() + "zandorine-sound-" + std::to_string(getpid()) + ".wav";
    {
        // The enclosing block closes the stream, so the whole clip is written before sndPlaySound
        // opens the file.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(clip.data()), std::streamsize(clip.size()));
    }
    EXPECT_EQ(sndPlaySound(path.c_str(), SND_ASYNC | SND_NODEFAULT), TRUE);
    ASSERT_EQ(headless->audioLog().size(), 1u);
    EXPECT_EQ(headless->audioLog()[0].clip.samples.size(), 64u);
    std::remove(path.c_str());
    EXPECT_EQ(sndPlaySound(path.c_str(), SND_ASYNC | SND_NODEFAULT), FALSE);
    EXPECT_EQ(sndPlaySound("", SND_ASYNC), FALSE);
    EXPECT_EQ(headless->audioLog().size(), 1u);
}

} // namespace

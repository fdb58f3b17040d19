// The module's compiled resources as the saver finds them: texts, dialogs, the
// icon, the four clips, the module's identity and its exports.
#include "win16.h"

#include "animation/bounce_clips.h"
#include "animation/saver_window_proc.h"
#include "backend/headless/headless_backend.h"
#include "host/host.h"
#include "host/host_procedures.h"
#include "kernel/resources/module_image.h"
#include "kernel/resources/module_resources.h"
#include "kernel/startup.h"
#include "settings/setup_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Reads the module's resources back through the Windows resource calls and the kernel's loaders
// and compares them with values written out here. The string, dialog and icon tests only look
// things up; the clip tests copy each wave out of the module, then check its header fields and
// measure its sound. The fixture tests at the end run the bounce clip code on a headless backend
// and judge it by the audio log and the resource counters. Those tests share process-wide state,
// namely the installed backend, SaverInstance, the clip table and the registered image, so a
// change to it must be set up again or put back.
const HINSTANCE Module = kernel::ModuleInstance();

TEST(ModuleStrings, TextsOfTheStringTable) {
    struct Case {
        UINT id;
        const char* text;
    } cases[] = {
        {1000, "PWProtected"},
        {1001, "control.ini"},
        {1002, "ScreenSaver"},
        {1003, "Password"},
        {1004, "The values for New Password and Retype New Password do not match.\n\nTry again."},
        {1005, "Change Password"},
        {1006,
         "The value for Old Password is not correct.\n\nCheck your screen-saver password, and "
         "then try again."},
        {1007, "ScreenSaver.Zandorine"},
        {1008, "Not enough memory to start Help.\n\nQuit one or more applications to increase "
               "available memory, and then try again."},
        {1009, "control.hlp"},
    };
    // LoadString returns the number of characters without the terminator, so the result is
    // compared with strlen. The buffer must stay larger than the longest text, or the text would
    // come back cut short.
    for (const Case& c : cases) {
        char buffer[256];
        EXPECT_EQ(LoadString(Module, c.id, buffer, sizeof buffer), int(std::strlen(c.text)));
        EXPECT_STREQ(buffer, c.text) << c.id;
    }
    char buffer[40];
    // 999 and 1010 lie just outside the table's range of 1000 to 1009. An id without a string
    // gives length 0.
    EXPECT_EQ(LoadString(Module, 999, buffer, sizeof buffer), 0);
    EXPECT_EQ(LoadString(Module, 1010, buffer, sizeof buffer), 0);
}

constexpr uint32_t Child = WS_CHILD | WS_VISIBLE;

kernel::DialogTemplate Template(int id) {
    // The check is an EXPECT because the ASSERT macros cannot be used in a function that returns a
    // value. A dialog that fails to load becomes an empty template, and the callers' ASSERT on the
    // item count then ends the test before an item is indexed.
    std::optional<kernel::DialogTemplate> d =
        kernel::LoadDialogTemplate(Module, MAKEINTRESOURCE(id));
    EXPECT_TRUE(d.has_value()) << id;
    return d.value_or(kernel::DialogTemplate{});
}

// Gives the first item with this id, or null. The pointer leads into `d.items`, so it is good only
// while that template lives and its items are not changed.
const kernel::DialogItemTemplate* Item(const kernel::DialogTemplate& d, int16_t id) {
    for (const kernel::DialogItemTemplate& item : d.items)
        if (item.id == id) return &item;
    return nullptr;
}

TEST(ModuleDialogs, SetupDialog) {
    kernel::DialogTemplate d = Template(2003);
    EXPECT_EQ(d.caption, "Zandorine Setup");
    EXPECT_EQ(d.fontName, "Helv");
    EXPECT_EQ(d.pointSize, 8);
    // Masking with the wanted bits checks that they are all set and ignores other style bits the
    // dialog may carry.
    uint32_t frame = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    EXPECT_EQ(d.style & frame, frame);
    EXPECT_EQ(d.x, 34);
    EXPECT_EQ(d.y, 32);
    EXPECT_EQ(d.width, 220);
    // The box is the item at position 3 below: it starts at y 83 and is 30 high, and 83 + 30 =
    // 113. A smaller dialog would cut it off.
    EXPECT_GE(d.height, 113) << "the Password Options box ends at 113";
    ASSERT_EQ(d.items.size(), 23u);

    // The tab order is the template order: Sound first, Clear Screen last.
    EXPECT_EQ(d.items.front().id, 106);
    EXPECT_EQ(d.items.back().id, 1017);
    // Samples of the 23 controls, each with its zero-based position in the template. Moving a
    // control in the resource script shifts the positions after it, so these cases have to move
    // along. The last four numbers are x, y, width and height.
    struct Case {
        size_t position;
        kernel::DialogItemTemplate item;
    } cases[] = {
        {0,
         {106, "button", "Sound", Child | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 160, 62, 35,
          16}},
        {1,
         {IDOK, "button", "OK", Child | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 160, 8, 54,
          16}},
        {3, {-1, "button", "Password Options", Child | BS_GROUPBOX, 0, 4, 83, 148, 30}},
        {5,
         {108, "button", "&Password Protected", Child | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 9, 96, 74,
          10}},
        {9, {1016, "static", "# Lines", Child | WS_GROUP | SS_CENTER, 0, 33, 16, 25, 9}},
        {10,
         {1006, "edit", "", Child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 41, 26, 13, 12}},
        {11, {1007, "scrollbar", "", Child | SBS_VERT, 0, 58, 23, 9, 17}},
        {16,
         {1012, "combobox", "", Child | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 69, 47, 79,
          56}},
        {17, {5, "static", "Polygon 3", Child | WS_GROUP | SS_LEFT, 0, 8, 68, 33, 11}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.items[c.position], c.item) << "control " << c.item.id;
    EXPECT_EQ(Item(d, 1014)->height, 52);
    // With CBS_SORT the list would put its entries in alphabetical order, and an index into it
    // would no longer follow the order in which they were added.
    EXPECT_FALSE(Item(d, 1011)->style & CBS_SORT);
}

TEST(ModuleDialogs, PasswordDialogs) {
    const uint32_t frame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const uint32_t passwordEdit = Child | WS_BORDER | WS_TABSTOP | ES_PASSWORD;

    kernel::DialogTemplate prompt = Template(2001);
    // WS_VISIBLE is in the mask but not in the expected value, so this also proves that the dialog
    // is created hidden. The setup dialog, in contrast, must have the bit.
    EXPECT_EQ(prompt.style & (frame | WS_VISIBLE), frame);
    EXPECT_EQ(prompt.caption, "<name of screensaver>");
    EXPECT_EQ(prompt.fontName, "MS Sans Serif");
    EXPECT_EQ(prompt.x, 250);
    EXPECT_EQ(prompt.width, 175);
    EXPECT_GE(prompt.height, 80);
    ASSERT_EQ(prompt.items.size(), 6u);
    EXPECT_EQ(prompt.items[0].text,
              "The screen saver you are using is password protected.  You must "
              "type in the screen saver password to turn off the screen saver.");
    EXPECT_EQ(prompt.items[2],
              (kernel::DialogItemTemplate{107, "edit", "", passwordEdit, 0, 71, 45, 80, 14}));
    EXPECT_EQ(prompt.items[5],
              (kernel::DialogItemTemplate{108, "static", "", Child | SS_ICON, 0, 3, 3, 18, 20}));

    kernel::DialogTemplate notice = Template(2002);
    EXPECT_EQ(notice.style & (frame | WS_VISIBLE), frame);
    EXPECT_EQ(notice.caption, "<name of screen saver>");
    EXPECT_EQ(notice.width, 174);
    EXPECT_EQ(notice.height, 79);
    ASSERT_EQ(notice.items.size(), 3u);
    EXPECT_EQ(notice.items[0].style, Child | SS_ICON);
    EXPECT_EQ(notice.items[1].text,
              "Incorrect password;\n\nCheck your screen saver password and try again.");
    EXPECT_EQ(notice.items[2],
              (kernel::DialogItemTemplate{
                  IDOK, "button", "OK", Child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 70, 50, 40, 14}));

    kernel::DialogTemplate change = Template(2000);
    EXPECT_EQ(change.style & (frame | WS_VISIBLE), frame);
    EXPECT_EQ(change.caption, "Change Password");
    EXPECT_EQ(change.x, 8);
    EXPECT_EQ(change.y, 16);
    ASSERT_EQ(change.items.size(), 9u);
    // Each label must come directly before its edit control: 100 then 104, 101 then 105, 102 then
    // 106. The mnemonic of a static text, such as the R of "&Retype", moves the focus to the
    // control that follows it.
    std::vector<int16_t> order;
    for (const kernel::DialogItemTemplate& item : change.items)
        order.push_back(item.id);
    EXPECT_EQ(order, (std::vector<int16_t>{100, 104, 101, 105, 102, 106, IDOK, 109, IDCANCEL}));
    EXPECT_EQ(change.items[4],
              (kernel::DialogItemTemplate{102, "static", "&Retype New Password:",
                                          Child | WS_GROUP | SS_LEFT, 0, 4, 39, 80, 14}));
    EXPECT_EQ(change.items[5],
              (kernel::DialogItemTemplate{106, "edit", "", passwordEdit, 0, 84, 39, 80, 14}));
    EXPECT_EQ(change.items[7], (kernel::DialogItemTemplate{109, "button", "&Help",
                                                           Child | WS_TABSTOP, 0, 64, 59, 40, 14}));
}

TEST(ModuleIcon, CyanOutlineOnBlack) {
    std::optional<kernel::IconImage> icon = kernel::LoadIconImage(Module, MAKEINTRESOURCE(100));
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    int cyan = 0;
    for (size_t i = 0; i < icon->pixels.size(); ++i) {
        EXPECT_TRUE(icon->opaque[i]);
        uint32_t p = icon->pixels[i];
        // Only two colours are allowed, written with red in the high byte: black and full green
        // plus blue.
        EXPECT_TRUE(p == 0x000000 || p == 0x00FFFF) << std::hex << p;
        cyan += p == 0x00FFFF;
    }
    EXPECT_GT(cyan, 80);
    // Two sides cross: the middle row holds outline pixels well inside the icon.
    int middle = 0;
    // Covers columns 8 to 23 of row 16, which are pixel indices 520 to 535 of the 32-pixel-wide
    // image.
    for (int x = 8; x < 24; ++x)
        middle += icon->pixels[16 * 32 + x] == 0x00FFFF;
    EXPECT_GE(middle, 1);
}

// ---- the bounce clips

struct Clip {
    // The resource type, which tells the clips apart: ClipBytes looks all of them up under the one
    // name "Sound".
    const char* type;
    uint32_t rate;
    // The length field of the RIFF header, which leaves out the first 8 bytes of the file. It is
    // 36 more than the sample bytes for the header parts it does count: 1526 + 36 = 1562. An odd
    // sample count adds a pad byte: 5693 + 37 = 5730.
    uint32_t riffLength;
    uint32_t sampleBytes;
    // In Hz; the measured tone may be off by 3 percent.
    double frequency;
    double endLevel; // of the start level
};
const Clip Clips[] = {
    {"LWAVE", 11025, 1562, 1526, 820, 1.0},
    {"RWAVE", 11025, 1654, 1618, 415, 2.0 / 3.0},
    {"TWAVE", 22050, 5640, 5604, 785, 1.0 / 5.0},
    {"BWAVE", 22050, 5730, 5693, 390, 1.0 / 3.0},
};

// Puts a little-endian value together byte by byte, so `p` needs no alignment: 1A 06 00 00 gives
// 26 + 6 * 256 = 1562. The top byte is widened to unsigned first, because shifting a value of 128
// or more by 24 would overflow an int.
uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

std::vector<uint8_t> ClipBytes(const char* type) {
    HRSRC found = FindResource(Module, "Sound", type);
    EXPECT_NE(found, 0) << type;
    HGLOBAL handle = LoadResource(Module, found);
    const uint8_t* p = static_cast<const uint8_t*>(LockResource(handle));
    // The bytes are copied while the resource is locked, so the result stays usable after the
    // unlock and release below.
    std::vector<uint8_t> bytes(p, p + SizeofResource(Module, found));
    GlobalUnlock(handle);
    FreeResource(handle);
    return bytes;
}

// The strongest frequency in the samples, 250 to 1200 Hz in 1 Hz steps (a
// Hann-windowed discrete Fourier sum at each).
double DominantFrequency(const std::vector<double>& x, double rate) {
    const double pi = 3.14159265358979323846;
    // Starting below zero lets the first frequency win even for silence, which therefore gives
    // 250. On a tie the lower frequency stays.
    double best = 0, bestPower = -1;
    for (double f = 250; f <= 1200; f += 1) {
        double re = 0, im = 0;
        for (size_t n = 0; n < x.size(); ++n) {
            // The window fades both ends to zero, so that the cut edges of a short clip don't
            // smear the peak. It divides by the size less one, so at least two samples are needed.
            double w = 0.5 - 0.5 * std::cos(2 * pi * n / (x.size() - 1));
            re += w * x[n] * std::cos(2 * pi * f * n / rate);
            im += w * x[n] * std::sin(2 * pi * f * n / rate);
        }
        // Adding the squares of the cosine and sine sums makes the result independent of the phase
        // at which the tone starts.
        if (re * re + im * im > bestPower) {
            bestPower = re * re + im * im;
            best = f;
        }
    }
    return best;
}

// Largest distance from 128, the zero line of unsigned 8-bit samples, over `from` up to but not
// including `to`. A sample of 88 counts as 40; an empty range gives 0.
int PeakIn(const uint8_t* samples, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, std::abs(int(samples[i]) - 128));
    return peak;
}

TEST(ModuleClips, HeadersAsTheTableGives) {
    for (const Clip& c : Clips) {
        SCOPED_TRACE(c.type);
        std::vector<uint8_t> b = ClipBytes(c.type);
        // Must stop the test on a mismatch, since the checks below read at fixed offsets.
        ASSERT_EQ(b.size(), c.riffLength + 8);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(Le32(&b[4]), c.riffLength);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        // A format chunk of 16 bytes is what puts "data" at offset 36 and the first sample at 44.
        EXPECT_EQ(Le32(&b[16]), 16u);
        EXPECT_EQ(Le16(&b[20]), 1); // PCM
        EXPECT_EQ(Le16(&b[22]), 1); // mono
        EXPECT_EQ(Le32(&b[24]), c.rate);
        // Bytes per second equal samples per second here, as one mono 8-bit sample is one byte.
        EXPECT_EQ(Le32(&b[28]), c.rate);
        EXPECT_EQ(Le16(&b[32]), 1);
        EXPECT_EQ(Le16(&b[34]), 8);
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        EXPECT_EQ(Le32(&b[40]), c.sampleBytes);
        // RIFF chunks are padded to an even length, and the data length doesn't count the pad. Of
        // the table's clips only BWAVE, with 5693 samples, has one.
        if (c.sampleBytes % 2) {
            EXPECT_EQ(b.back(), 0) << "the pad byte after an odd number of samples";
        }
    }
}

TEST(ModuleClips, ToneLevelAndCleanEnds) {
    for (const Clip& c : Clips) {
        SCOPED_TRACE(c.type);
        std::vector<uint8_t> b = ClipBytes(c.type);
        ASSERT_GE(b.size(), 44 + c.sampleBytes);
        const uint8_t* s = &b[44];
        std::vector<double> x(s, s + c.sampleBytes);
        // Moves the zero line from 128 to 0; the constant offset would otherwise leak into the low
        // end of the frequency search.
        for (double& v : x)
            v -= 128;
        EXPECT_NEAR(DominantFrequency(x, c.rate), c.frequency, 0.03 * c.frequency);

        // The level 4 to 9 ms in, against the level 13 to 8 ms before the end.
        size_t ms = c.rate / 1000;
        // Whole samples per millisecond: 11 at 11025 Hz, 22 at 22050 Hz. For LWAVE the two ranges
        // are samples 44 to 98 and 1383 to 1437. Five milliseconds hold more than one full cycle
        // of even the 390 Hz tone, so the peak doesn't depend on the phase.
        int start = PeakIn(s, 4 * ms, 9 * ms);
        int end = PeakIn(s, c.sampleBytes - 13 * ms, c.sampleBytes - 8 * ms);
        // An ASSERT, because `start` is the divisor in the next check.
        ASSERT_GT(start, 40) << "clearly audible";
        EXPECT_NEAR(double(end) / start, c.endLevel, 0.15 * c.endLevel) << end << " / " << start;

        // No click: the clip starts and ends on the zero line and creeps up to it.
        EXPECT_LE(std::abs(int(s[0]) - 128), 2);
        // Indexed by the sample count and not taken from the end of `b`, where BWAVE has its pad
        // byte; that 0 would read as a full swing away from 128.
        EXPECT_LE(std::abs(int(s[c.sampleBytes - 1]) - 128), 2);
        EXPECT_LE(PeakIn(s, 0, ms / 2), 12) << "the first half millisecond";
        EXPECT_LE(PeakIn(s, c.sampleBytes - ms / 2, c.sampleBytes), 12) << "the last";
    }
}

// ---- the module

TEST(ModuleIdentity, NameAndDescription) {
    EXPECT_EQ(kernel::ModuleName(), "ZANDRIN");
    EXPECT_EQ(kernel::ModuleDescription(), "SCRNSAVE :Zandorine");
}

TEST(ModuleIdentity, ExportTableNamesTheSaversProcedures) {
    EXPECT_EQ(kernel::FindModuleExport(Module, "SCREENSAVERPROC"), (FARPROC)SCREENSAVERPROC);
    // A name in mixed case must find the procedure that the code declares in capitals.
    EXPECT_EQ(kernel::FindModuleExport(Module, "ScreenSaverConfigureDialog"),
              (FARPROC)SCREENSAVERCONFIGUREDIALOG);
    EXPECT_EQ(kernel::FindModuleExport(Module, "HELPMESSAGEFILTERHOOKFUNCTION"),
              (FARPROC)HELPMESSAGEFILTERHOOKFUNCTION);
    // MAKEINTRESOURCE passes a number in place of a name, so this looks up ordinal 1, which must
    // lead to the same procedure as the name.
    EXPECT_EQ(kernel::FindModuleExport(Module, MAKEINTRESOURCE(1)), (FARPROC)SCREENSAVERPROC);
}

TEST(ModuleIdentity, GetProcAddressFindsTheExportsAndNoPenExtension) {
    EXPECT_EQ(GetProcAddress(0, "RegisterPenApp"), nullptr);
    // SM_PENWINDOWS yields the handle of the pen extension, or 0 where none is installed, so this
    // is the lookup a program makes to detect it.
    EXPECT_EQ(GetProcAddress((HMODULE)GetSystemMetrics(SM_PENWINDOWS), "RegisterPenApp"), nullptr);
    EXPECT_EQ(GetProcAddress(Module, "SCREENSAVERPROC"), (FARPROC)SCREENSAVERPROC);
    EXPECT_EQ(GetProcAddress(Module, "RegisterPenApp"), nullptr);
}

// ---- the clips as the saver window holds them

class BounceClipLife : public ::testing::Test {
  protected:
    // A new backend for each test starts with an empty audio log, so the tests can count entries
    // from zero. SaverInstance is set each time because a test below leaves it at 0, and
    // LoadBounceClips finds no clips then.
    void SetUp() override {
        backend::install(std::make_unique<backend::headless::HeadlessBackend>());
        headless = backend::headless::Current();
        SaverInstance = Module;
    }
    backend::headless::HeadlessBackend* headless = nullptr;
};

TEST_F(BounceClipLife, LoadPlayAndRelease) {
    LoadBounceClips();
    // The clips stay locked from load to release, which keeps their Image pointers good for
    // playing.
    EXPECT_EQ(kernel::ResourceMemoryUsage().lockedResources, 4u);
    for (const BounceClip& clip : BounceClips)
        EXPECT_NE(clip.Image, nullptr) << clip.ResourceType;

    PlayBounceClip(BounceLeft);
    PlayBounceClip(BounceBottom);
    // A reference and not a copy: the later checks rely on it showing the entries that the release
    // adds.
    const auto& log = headless->audioLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].clip.sampleRate, 11025);
    EXPECT_EQ(log[0].clip.samples.size(), 1526u);
    EXPECT_EQ(log[1].clip.sampleRate, 22050);
    EXPECT_EQ(log[1].clip.samples.size(), 5693u) << "the pad byte is no sample";
    EXPECT_TRUE(headless->audioPlaying());

    ReleaseBounceClips();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_FALSE(log[2].play) << "playback stops before the images are freed";
    EXPECT_FALSE(headless->audioPlaying());
    EXPECT_EQ(kernel::ResourceMemoryUsage().loadedResources, 0u);

    PlayBounceClip(BounceTop); // released clips are silent
    EXPECT_EQ(log.size(), 3u);
}

// The compiled module image as the build wrote it.
std::vector<uint8_t> CompiledImage() {
    // Binary mode keeps the bytes as they are on platforms that translate line ends.
    std::ifstream in(std::string(ZANDORINE_BINARY_DIR) + "/resources/zandrin.res",
                     std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(BounceClipLife, MissingClipsStaySilentAndLeaveTheOthers) {
    // The module without its top and bottom clips.
    static std::vector<uint8_t> original = CompiledImage();
    std::optional<kernel::image::ModuleImage> module =
        kernel::image::DecodeImage(original.data(), original.size());
    ASSERT_TRUE(module.has_value());
    // Types can be numbers or names, so the name is compared only when the type isn't a number.
    std::erase_if(module->resources, [](const kernel::image::Resource& r) {
        return !r.type.isNumber && (r.type.name == "TWAVE" || r.type.name == "BWAVE");
    });
    static std::vector<uint8_t> reduced;
    // Assigned apart from the static declaration, so that the image is encoded anew whenever the
    // test is repeated in one process; an initializer would run only once.
    reduced = kernel::image::EncodeImage(*module);
    ASSERT_TRUE(kernel::RegisterModuleImage(reduced.data(), reduced.size()));

    LoadBounceClips();
    EXPECT_NE(BounceClips[BounceLeft].Image, nullptr);
    EXPECT_NE(BounceClips[BounceRight].Image, nullptr);
    // A missing clip is marked by a zero Resource and a null Image, and playing it adds nothing to
    // the log.
    EXPECT_EQ(BounceClips[BounceTop].Resource, 0);
    EXPECT_EQ(BounceClips[BounceTop].Image, nullptr);
    EXPECT_EQ(BounceClips[BounceBottom].Image, nullptr);
    PlayBounceClip(BounceTop);
    PlayBounceClip(BounceBottom);
    EXPECT_TRUE(headless->audioLog().empty());
    PlayBounceClip(BounceRight);
    EXPECT_EQ(headless->audioLog().size(), 1u);
    ReleaseBounceClips();
    EXPECT_EQ(kernel::ResourceMemoryUsage().loadedResources, 0u);

    // No module resources at all: every clip is missing.
    SaverInstance = 0;
    LoadBounceClips();
    for (BounceEdge edge : {BounceLeft, BounceRight, BounceTop, BounceBottom})
        PlayBounceClip(edge);
    ReleaseBounceClips();
    // The release above logged a stop as entry 2, and this one logs entry 3 although nothing was
    // loaded. The four plays in between add none.
    EXPECT_EQ(headless->audioLog().size(), 3u) << "one clip and the stops of the two releases";
    EXPECT_EQ(kernel::ResourceMemoryUsage().loadedResources, 0u);

    // The registered image outlasts the test, so the full one goes back in; otherwise later tests
    // would find the module without its TWAVE and BWAVE clips.
    ASSERT_TRUE(kernel::RegisterModuleImage(original.data(), original.size()));
}

} // namespace

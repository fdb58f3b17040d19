// zandrin-preview: runs the saver window on the headless backend for a number of ticks,
// prints what the animation does and writes the last frame as a PNG.
#include "preview_options.h"

#include "animation/saver_window_proc.h"
#include "backend/backend.h"
#include "backend/headless/headless_backend.h"
#include "host/host.h"
#include "host/host_procedures.h"
#include "kernel/startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

const char* const CoordinateNames[COORDINATE_COUNT] = {"xA", "yA", "xB", "yB",
                                                       "xC", "yC", "xD", "yD"};
const char* const EdgeNames[4] = {"left", "right", "top", "bottom"};

// File-level state, because the watch functions get no context argument; main sets it before the
// window is created.
bool Tracing = false;
// Counted by WatchTick and read by main's message loop, which stops on it.
long TicksSeen = 0;

// Each number brings its own leading space and no newline follows, so calls can be chained within
// one trace line.
void PrintPoints(const int16_t* points) {
    for (int c = 0; c < COORDINATE_COUNT; ++c)
        std::printf(" %d", points[c]);
}

void WatchStart(const PolygonTrail* trails) {
    if (!Tracing) return;
    for (int p = 0; p < POLYGON_COUNT; ++p) {
        const PolygonTrail& trail = trails[p];
        int16_t start[COORDINATE_COUNT];
        // History is indexed by coordinate first, so slot 0 of each coordinate is gathered into
        // one array that PrintPoints can walk.
        for (int c = 0; c < COORDINATE_COUNT; ++c)
            start[c] = trail.History[c][0];
        std::printf("start %d", p + 1);
        PrintPoints(start);
        PrintPoints(trail.Velocity);
        // The mask keeps the low byte, so a component prints as 0 to 255 even if higher bits are
        // set.
        std::printf(" %d %d %d\n", trail.PenColour.Red & 0xFF, trail.PenColour.Green & 0xFF,
                    trail.PenColour.Blue & 0xFF);
    }
}

void WatchTick(const PolygonTrail*, const PolygonPaintList* paint, const EdgeHitList* hits) {
    // Counted before the trace test, since the message loop depends on the count in runs without
    // --trace too.
    ++TicksSeen;
    if (!Tracing) return;
    for (int i = 0; i < paint->DrawCount; ++i) {
        const PolygonOutline& outline = paint->Draw[i];
        std::printf("draw %ld %d", TicksSeen, outline.Polygon + 1);
        PrintPoints(outline.Points);
        std::printf(" %d %d %d\n", outline.Colour.Red & 0xFF, outline.Colour.Green & 0xFF,
                    outline.Colour.Blue & 0xFF);
    }
    for (int i = 0; i < paint->EraseCount; ++i) {
        const PolygonOutline& outline = paint->Erase[i];
        std::printf("erase %ld %d", TicksSeen, outline.Polygon + 1);
        PrintPoints(outline.Points);
        std::printf("\n");
    }
    // Coordinate and Edge index the name tables directly, so the order of those tables must match
    // the values the animation reports.
    for (int i = 0; i < hits->Count; ++i) {
        const EdgeHit& hit = hits->Hits[i];
        std::printf("bounce %ld %d %s %s\n", TicksSeen, hit.Polygon + 1,
                    CoordinateNames[hit.Coordinate], EdgeNames[hit.Edge]);
    }
}

// A settings folder of the preview's own that holds a copy of the given file, so that the
// run reads it and nothing else; removed at the end.
class SettingsCopy {
  public:
    // mkdtemp replaces the X's in place, so `pattern` is first the template and then the folder's
    // real name. folder_ is set before the copy, so the destructor removes the folder even if the
    // copy fails. The environment variable changes last, once control.ini is in place.
    bool make(const std::string& file) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zandrin-preview-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        folder_ = pattern;
        std::error_code error;
        std::filesystem::copy_file(file, folder_ / "control.ini", error);
        if (error) return false;
        return setenv("ZANDORINE_WINDIR", folder_.c_str(), 1) == 0;
    }
    ~SettingsCopy() {
        if (!folder_.empty()) {
            // The error_code overload reports a failed removal without a filesystem_error, which
            // must not leave a destructor.
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }

  private:
    // Empty until make has created the folder, which tells the destructor whether there is
    // anything to remove.
    std::filesystem::path folder_;
};

} // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<preview::Options> options =
        preview::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "zandrin-preview: %s\n%s\n", error.c_str(), preview::Usage);
        return 2;
    }
    if (options->help) {
        std::printf("%s\n%s", preview::Usage, preview::Help);
        return 0;
    }
    // Static because stdout may use the buffer until the program exits, after main's locals are
    // gone. setvbuf has to come before the first output to the stream.
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);

    // Lives until main returns, so the copy outlasts the message loop and is removed on each of
    // the returns below.
    SettingsCopy settings;
    if (!options->settingsFile.empty() && !settings.make(options->settingsFile)) {
        std::fprintf(stderr, "zandrin-preview: cannot read the settings file %s\n",
                     options->settingsFile.c_str());
        return 1;
    }

    backend::headless::Options screen;
    screen.screenWidth = options->width;
    screen.screenHeight = options->height;
    auto owned = std::make_unique<backend::headless::HeadlessBackend>(screen);
    // Taken before ownership moves to install, because writePng and topWindow are called on the
    // concrete type after the loop.
    backend::headless::HeadlessBackend& headless = *owned;
    backend::install(std::move(owned));

    Tracing = options->trace;
    SaverStartWatch = WatchStart;
    SaverTickWatch = WatchTick;
    // Tests whether a seed was given, not its value, so --seed 0 counts as a seed.
    if (options->seed) {
        SaverSeedGiven = TRUE;
        SaverSeed = *options->seed;
    }

    // The start-up the saver needs from WinMain: the instance and the settings section.
    // No instance lock: a preview may run beside a real saver.
    SaverInstance = kernel::ModuleInstance();
    LoadString(SaverInstance, 1007, SaverSectionName, sizeof SaverSectionName);
    if (!CreateSaverWindow(SaverInstance, 0)) {
        std::fprintf(stderr, "zandrin-preview: the saver window could not be created\n");
        return 1;
    }

    MSG message;
    // The count is tested first, so --ticks 0 ends without waiting for a message. A quit message,
    // for which GetMessage returns 0, ends the loop early.
    while (TicksSeen < options->ticks && GetMessage(&message, 0, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }

    int status = 0;
    // The frame is written while the window still exists. A failure only sets the status, so the
    // window is still destroyed and the trace flushed.
    if (!options->pngFile.empty() && !headless.writePng(headless.topWindow(), options->pngFile)) {
        std::fprintf(stderr, "zandrin-preview: cannot write %s\n", options->pngFile.c_str());
        status = 1;
    }
    if (IsWindow(SaverWindow)) DestroyWindow(SaverWindow);
    std::fflush(stdout);
    return status;
}

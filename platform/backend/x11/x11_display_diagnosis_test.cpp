// The reason given for a display that cannot be opened, against sockets made for the test
// in a folder of its own.
#include "backend/x11/x11_display_diagnosis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace backend::sdl {
namespace {

using testing::HasSubstr;

class DisplayDiagnosis : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path() / "display-diagnosis-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        for (int fd : sockets_)
            close(fd);
        std::filesystem::remove_all(folder_);
    }
    // A socket bound at folder/X<number>, listening or not; abstract binds the name in
    // the abstract namespace alone.
    void Bind(int number, bool listening, bool abstract = false) {
        const std::string path = folder_ + "/X" + std::to_string(number);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.data(), path.size());
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockets_.push_back(fd);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address),
                       socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size())),
                  0);
        if (listening) {
            ASSERT_EQ(listen(fd, 1), 0); // a backlog that fills: connecting must not wait
        }
    }
    // The servers that answer have two screens, except ":7", which lets nobody in.
    std::string Why(const std::string& display) {
        return WhyDisplayCannotOpen(display, folder_, [](const std::string& server) {
            return server == ":7" || server == "unix:7" ? -1 : 2;
        });
    }

    std::string folder_;
    std::vector<int> sockets_;
};

TEST_F(DisplayDiagnosis, NamesTheDisplayAndWhatIsWrongWithIt) {
    Bind(5, false);
    Bind(6, true);
    Bind(7, true, true);
    const struct {
        const char* display;
        const char* reason;
    } cases[] = {
        {"nonsense", "it is not a display name"},
        {":", "it is not a display name"},
        {":x7", "it is not a display name"},
        {":77", "no X server runs on it (there is no "},
        {":77.1", "no X server runs on it (there is no "},
        {"unix:77", "no X server runs on it"},
        {":5", "nothing listens at "},
        {":6.2", "its X server has no screen 2 (it has 2 screens)"},
        {"unix:6.9", "its X server has no screen 9"},
        {":6.1", "runs and has that screen, but SDL could not use it"},
        {":6.x", "it is not a display name"},
        {":7", "its X server refused this program (not authorised"},
        {"unix:7.0", "its X server refused this program"},
        {"otherhost:3", "no X server at otherhost accepted a connection on TCP port 6003"},
    };
    for (const auto& c : cases) {
        const std::string why = Why(c.display);
        EXPECT_THAT(why, testing::StartsWith(std::string("cannot open the display \"") + c.display +
                                             "\": "));
        EXPECT_THAT(why, HasSubstr(c.reason)) << c.display;
    }
    EXPECT_THAT(Why(":77"), HasSubstr(folder_ + "/X77)"));
}

} // namespace
} // namespace backend::sdl

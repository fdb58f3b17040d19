// Fuzzes the settings-file operations: any bytes as a settings file must read
// without a crash or a read past a buffer, and a write must change exactly the
// key written while every other key keeps its value.
#include "win16.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const char* kFile = "fuzz.ini";

// The folder is set in LLVMFuzzerInitialize before the first input runs, and every path here is
// built from it.
std::string& Directory() {
    static std::string directory;
    return directory;
}

// Opening with "wb" empties the file first, so nothing of the last input is left. An empty input
// skips the write, since its data pointer may be null.
void WriteInput(const uint8_t* data, size_t size) {
    std::string path = Directory() + "/" + kFile;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

// Splits a NUL-separated list that ends in an empty name.
std::vector<std::string> SplitList(const std::vector<char>& buffer, int length) {
    std::vector<std::string> names;
    // The step of one passes each name's NUL: "a\0b\0" with length 4 gives "a" at 0 and "b" at 2,
    // and ends at 4.
    for (int at = 0; at < length;) {
        std::string name(&buffer[at]);
        at += static_cast<int>(name.size()) + 1;
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> List(const char* section) {
    std::vector<char> buffer(1 << 16);
    int length = GetPrivateProfileString(section, nullptr, "", buffer.data(),
                                         static_cast<int>(buffer.size()), kFile);
    return SplitList(buffer, length);
}

std::string Read(const std::string& section, const std::string& key, int bufferSize) {
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    int length = GetPrivateProfileString(section.c_str(), key.c_str(), "(default)", buffer.data(),
                                         bufferSize, kFile);
    // The length leaves out the closing NUL, so it must stay below the buffer size and agree with
    // strlen.
    if (length < 0 || length >= bufferSize || std::strlen(buffer.data()) != size_t(length))
        std::abort();
    return std::string(buffer.data(), static_cast<size_t>(length));
}

using Snapshot = std::map<std::pair<std::string, std::string>, std::string>;

Snapshot TakeSnapshot() {
    Snapshot values;
    for (const std::string& section : List(nullptr))
        for (const std::string& key : List(section.c_str())) {
            values[{section, key}] = Read(section, key, 1 << 16);
            // The size runs from 1, room for the NUL alone, to 7. The text is dropped, as the
            // checks inside Read are the point.
            Read(section, key, 1 + static_cast<int>(key.size() % 7)); // a cut read
            GetPrivateProfileInt(section.c_str(), key.c_str(), 7, kFile);
        }
    return values;
}

void RemoveDirectory() {
    unlink((Directory() + "/" + kFile).c_str());
    rmdir(Directory().c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary && *temporary ? temporary : "/tmp") + "/zandorine-fuzz-XXXXXX";
    // mkdtemp puts the real name in place of the X's in the string itself, so only after this call
    // is it a usable path.
    if (!mkdtemp(pattern.data())) std::abort();
    Directory() = pattern;
    setenv("ZANDORINE_WINDIR", pattern.c_str(), 1);
    // Exit handlers run in reverse order of registration. The static string was built by the
    // Directory call above, so it is destroyed after RemoveDirectory has used it.
    std::atexit(RemoveDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteInput(data, size);
    Snapshot before = TakeSnapshot();

    std::vector<std::string> sections = List(nullptr);
    // With no named section in the input, the write has to create "Fuzz".
    std::string section = sections.empty() ? "Fuzz" : sections.front();
    if (!WritePrivateProfileString(section.c_str(), "FuzzKey", "written value", kFile))
        std::abort();
    // The other spelling shows that the lookup ignores case; 64 bytes hold the 13 characters
    // uncut.
    if (Read(section, "fuzzkey", 64) != "written value") std::abort();

    // Every other key reads as before the write.
    Snapshot after = TakeSnapshot();
    for (const auto& [name, value] : before) {
        // A key already there keeps its own spelling, such as "FUZZKEY", so the exempt key is
        // found without regard to case.
        bool written = name.first == section && strcasecmp(name.second.c_str(), "FuzzKey") == 0;
        auto found = after.find(name);
        if (!written && (found == after.end() || found->second != value)) std::abort();
    }
    return 0;
}

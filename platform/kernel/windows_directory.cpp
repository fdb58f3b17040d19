// The settings directory under its platform name, for messages that tell the user where
// the settings file lives.
#include "win16.h"

#include "kernel/settings_directory.h"

#include <cstring>

extern "C" UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    std::string directory = kernel::SettingsDirectory();
    if (!buffer || size == 0 || directory.empty() || directory.size() >= size) return 0;
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
    return UINT(directory.size());
}

// Reading a settings file whole, and replacing it whole without ever leaving a
// half-written file behind.
#pragma once

#include <string>

namespace kernel {

enum class ReadStatus { Read, Missing, Failed };

// Reads every byte of the file.
ReadStatus ReadSettingsFile(const std::string& path, std::string& bytes);

// Replaces the file's contents with `bytes`: a temporary file in the same
// folder is written, flushed to disk and renamed over the old one. The file
// keeps its mode (and, for a privileged writer, its owner); a new file gets
// 0600, since it may hold the password. A symbolic link is followed and its
// target replaced. A read-only file (no write permission for us, or no write
// bit at all, which counts even for a privileged writer) is not replaced.
// On any failure the old file stays as it was, no temporary file is left
// behind, and the result is false. With `ownerOnly` (the bytes hold a
// secret) a file that its group or others could read becomes 0600.
bool ReplaceSettingsFile(const std::string& path, const std::string& bytes, bool ownerOnly = false);

// Whether the file's group or others may read or write it.
bool OpenToOthers(const std::string& path);

} // namespace kernel

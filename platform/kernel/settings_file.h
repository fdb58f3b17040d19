// Reading a settings file whole, and replacing it whole without ever leaving a
// half-written file behind.
#pragma once

#include <string>

namespace kernel {

enum class ReadStatus { Read, Missing, Failed };

// Why an operation on a settings file failed: the file it was about and the reason in
// words (the system's text for an error number, such as "Read-only file system").
struct FileFailure {
    std::string path;
    std::string reason;
};

// Reads every byte of the file. A failure (not a missing file) is described in `failure`.
ReadStatus ReadSettingsFile(const std::string& path, std::string& bytes, FileFailure& failure);

// Replaces the file's contents with `bytes`: a temporary file in the same
// folder is written, flushed to disk and renamed over the old one. The file
// keeps its mode (and, for a privileged writer, its owner); a new file gets
// 0600, since it may hold the password. A symbolic link is followed and its
// target replaced. A read-only file (no write permission for us, or no write
// bit at all, which counts even for a privileged writer) is not replaced.
// On any failure the old file stays as it was, no temporary file is left
// behind, the result is false and `failure` says why. With `ownerOnly` (the
// bytes hold a secret) a file that its group or others could read becomes 0600.
bool ReplaceSettingsFile(const std::string& path, const std::string& bytes, FileFailure& failure,
                         bool ownerOnly = false);

// Whether the file's group or others may read or write it.
bool OpenToOthers(const std::string& path);

} // namespace kernel

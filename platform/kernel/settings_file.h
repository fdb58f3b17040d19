// Reading a settings file whole, and replacing it whole without ever leaving a
// half-written file behind, losing another writer's change, or writing where
// another user could have pointed us.
//
// Trust. The folder that holds the file, the file itself, and every symbolic link
// on the way and the folder of its target must belong to the effective user and
// must not be writable by others (world-writable). A link is followed, through at
// most eight links. Anything else is refused, for reading as for writing, with the
// reason. Every check is made on the open folder or file (openat, O_NOFOLLOW,
// fstat), so nothing can be swapped between the check and its use.
//
// Writers. A write holds an exclusive lock (flock) on the lock file
// ".zandorine.lock" in the folder that the name points into, from before it finds
// the file until after its rename: two writers of one folder never lose each
// other's keys. The new contents go into a temporary file ".NAME.zandorine-XXXXXX"
// beside the file, which its writer keeps locked while it exists; so every
// temporary file of that pattern that nobody holds locked was left by a writer
// that was killed, and the next write in the folder removes it. Another program
// may edit the file under the same lock; one that does not is still noticed when
// it changes the file while a write is under way, and that write starts again.
//
// Readers take no lock: a file is only ever replaced by a rename, so a reader sees
// the old file or the new one, never a part of either.
#pragma once

#include <functional>
#include <string>

namespace kernel {

enum class ReadStatus { Read, Missing, Failed };

// Why an operation on a settings file failed: the file it was about and the reason in
// words (the system's text for an error number, such as "Read-only file system", or
// one of the trust refusals, such as "owned by another user").
struct FileFailure {
    std::string path;
    std::string reason;
    int error = 0; // the error number behind the reason, 0 for a refusal
};

// Reads every byte of the file at `name` in `folder` (MatchEntry finds its spelling).
ReadStatus ReadSettingsFile(const std::string& folder, const std::string& name, std::string& bytes,
                            FileFailure& failure);

// Changes a file: gets its bytes (empty, with `exists` false, when there is no file)
// and changes them in place; returns whether the file must be written.
using SettingsEdit = std::function<bool(std::string& bytes, bool exists)>;

// Runs `edit` on the file at `name` in `folder` and replaces the file with the
// result: a temporary file beside it is written, flushed to disk and renamed over
// it. The file keeps its mode (and group); a new file gets 0600, since it may
// hold the password, and with `ownerOnly` (the bytes hold a secret) a file that its
// group or others could access becomes 0600, even when `edit` changed nothing. A
// file without its owner's write bit is not replaced, even by a privileged writer.
// On any failure the old file stays as it was, no temporary file is left behind,
// the result is false and `failure` says why.
bool EditSettingsFile(const std::string& folder, const std::string& name, const SettingsEdit& edit,
                      bool ownerOnly, FileFailure& failure);

} // namespace kernel

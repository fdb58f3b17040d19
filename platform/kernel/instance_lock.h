// Tells whether another instance of a module runs on this desktop.
//
// Every running instance holds a shared lock (flock) on one file per module and
// desktop, "MODULE@DESKTOP.lock", in a lock folder; the savers among them hold a second
// one, "MODULE@DESKTOP.saver.lock", which a setup dialog does not take. A new instance first tries
// for an exclusive lock: failing means that someone else holds the shared one. A second "gate"
// file, locked exclusively for the moment of that test, keeps two instances that start together
// from both seeing none.
//
// The lock folder is the first of these where the lock file can be made or opened:
// $ZANDORINE_LOCK_DIR (tests give each run its own), $XDG_RUNTIME_DIR, and the
// folder zandorine-UID in $TMPDIR (else /tmp), made with mode 0700. A folder is used
// only when it belongs to the effective user and nobody else may write in it; one
// that another user made in advance is passed over. When no folder can be used, the
// display's own one-owner lock (on X11 a selection, held through the backend for the
// life of the lock) takes its place. Without that either, the lock never fails open:
// the instance counts as one beside another, so that no second saver can start.
//
// A program that could not open its display shows nothing and needs no lock of its own:
// it only looks whether an instance runs (to say so), making no folder and no file.
#pragma once

#include "backend/backend.h"
#include "kernel/file_descriptor.h"

#include <memory>
#include <string>

namespace kernel {

// The savers' own lock file is named by this word after the desktop.
inline constexpr const char* kSaverLockKind = "saver";

class InstanceLock {
  public:
    // Takes the lock for `module` on `desktop` (any text; unsafe characters are
    // replaced in the file name); a `kind` ("saver") names a lock of its own that only
    // instances of that kind take. With `lookOnly`, only finds out whether another
    // instance holds it: nothing is made, and no lock at all counts as none running.
    InstanceLock(const std::string& module, const std::string& desktop,
                 const std::string& kind = {}, bool lookOnly = false);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another instance held the lock as this one took it, or when no lock
    // could be taken at all.
    bool OtherInstanceRunning() const { return otherRunning_; }

    // For the user, when OtherInstanceRunning: "pid 1234" (the other instance's
    // process, when it can be told; else empty), or why no lock could be taken.
    const std::string& Description() const { return description_; }
    bool Refused() const { return refused_; }

    // Keeps the lock file open in the program that this process executes next, which
    // then holds the lock (the guard of a protected saver holds it for the whole lock).
    void KeepAcrossExec();

  private:
    bool TakeFileLock(int folder, const std::string& base, bool create);

    FileDescriptor fd_;
    std::unique_ptr<backend::InstanceClaim> claim_;
    bool otherRunning_ = false;
    bool refused_ = false;
    std::string description_;
};

} // namespace kernel

// Tells whether another instance of a module runs on this desktop.
//
// Every running instance holds a shared lock (flock) on one file per module
// and desktop in the user's runtime directory. A new instance first tries for
// an exclusive lock: failing means that someone else holds the shared one. A
// second "gate" file, locked exclusively for the moment of that test, keeps two
// instances that start together from both seeing none.
//
// The directory is $ZANDORINE_LOCK_DIR when set (tests give each run its own),
// else $XDG_RUNTIME_DIR, else /tmp/zandorine-UID, which is created with mode
// 0700 and used only when it is a real directory of ours that nobody else can
// enter. When no directory can be used there is no lock, and the instance
// counts as the only one.
#pragma once

#include <string>

namespace kernel {

class InstanceLock {
  public:
    // Takes the lock for `module` on `desktop` (any text; unsafe characters
    // are replaced in the file name).
    InstanceLock(const std::string& module, const std::string& desktop);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another instance held the lock as this one took it.
    bool OtherInstanceRunning() const { return otherRunning_; }

  private:
    int fd_ = -1;
    bool otherRunning_ = false;
};

// The desktop this process shows on, for the lock: "headless" for the headless
// backend, else $DISPLAY, else $WAYLAND_DISPLAY, else "default".
std::string CurrentDesktopName();

} // namespace kernel

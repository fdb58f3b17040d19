// When the guard starts the saver again after it ended without the right password.
//
// A saver that came up (its window was mapped) and then ended was healthy until something
// ended it: it is started again at once. A saver that ends before its window comes up
// keeps crashing at start (a broken install, a display it cannot use): each such end in a
// row doubles the wait, up to a few seconds. The screen stays covered all the while.
#pragma once

namespace guard {

class RestartBackoff {
  public:
    static constexpr int kFirstWaitMs = 100;
    static constexpr int kLongestWaitMs = 5000;

    // The wait before the next start, after a saver that had (`cameUp`) or had not mapped
    // its window ended.
    int NextWaitMs(bool cameUp);
    int FailuresInARow() const { return failures_; }

  private:
    int failures_ = 0;
};

} // namespace guard

// Start-up timing: with ZANDORINE_TRACE_FIRST_PRESENT=1 in the environment, the first
// present of the process prints one line on stderr:
//   zandorine: first present 87 ms after process start (realtime 1766200000.123456)
// The milliseconds come from the kernel's process start time (10 ms steps); the
// realtime stamp lets a script that noted the time of the exec compute it exactly.
#pragma once

namespace backend::sdl {

// Call on every present; prints once, only when the variable asks for it.
void NoteFirstPresent();

} // namespace backend::sdl

// The saver's side of the link to the guard process that started it.
//
// A protected saver runs under a guard that holds the screen while no saver window is up.
// They talk over one stream socket, one byte per message:
//   saver -> guard 'M'  the saver window is mapped: let go of the grabs and the cover
//                       (on Wayland: the saver is about to show: let go of the input lock)
//   guard -> saver 'R'  released: the grabs are free for the saver to take at once
//   saver -> guard 'S'  (Wayland) the saver's surfaces show on every output: the guard's
//                       cover may go
//   saver -> guard 'U'  the wake check allowed the close: the lock ends
//   saver -> guard 'F'  and two 32-bit numbers in this machine's order: a password check
//                       began that counts as this many wrong passwords in a row unless it
//                       proves right, and its wait lasts this many milliseconds
// Without a guard every call here does nothing.
#pragma once

namespace backend {

// Takes the socket to the guard (made close-on-exec, so no program the saver starts
// inherits it), and the guard's window that holds the grabs (0 when it did not say).
void AdoptGuardLink(int fd, unsigned long grabWindow = 0);
bool GuardLinked();
unsigned long GuardGrabWindow();

// Once per run, when the saver window is mapped: tells the guard and waits (a bounded
// time) until it has let go of its grabs, so that the saver can take them at once.
void TakeScreenFromGuard();
// TakeScreenFromGuard has run.
bool GuardHandedOver();

// Tells the guard that the saver's picture shows everywhere its cover stands.
void ReportShownToGuard();

// Tells the guard that the wake check allowed the saver to close.
void ReportUnlockToGuard();
// Tells the guard of a wrong password's check and its wait (the 'F' message).
void ReportFailureToGuard(int failures, unsigned waitMs);

} // namespace backend

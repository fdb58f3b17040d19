// One instance of a program per X display, through the X server's own one-owner
// mechanism: a selection owned for as long as the claim lives.
#pragma once

#include "backend/backend.h"

#include <memory>
#include <string>

namespace backend::sdl {

// Opens a connection of its own to the display of $DISPLAY and takes the selection
// "_ZANDORINE_INSTANCE_<module>" when nobody owns it, with the server grabbed for the
// test, so that two instances that start together cannot both take it. Null when the
// display cannot be opened.
std::unique_ptr<InstanceClaim> ClaimX11Instance(const std::string& module);

} // namespace backend::sdl

// Searching the entries of a list for a prefix, as combo boxes and list boxes do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace user::controls {

// The first entry, searching from the one after `start` to the end and then from the
// beginning up to `start` itself, whose text begins with `prefix` without regard to
// letter case. A `start` of -1 (or any value outside the list) searches the whole list
// from the beginning. -1 when no entry matches.
int FindPrefix(const std::vector<std::string>& items, int start, std::string_view prefix);

} // namespace user::controls

// What the start-up learnt about another instance of the module, for
// ReportPrevInstance to tell the user.
#pragma once

#include <string>

namespace kernel {

// `description` as InstanceLock gives it: the other instance's pid ("pid 1234") or
// empty; with `refused`, why no lock could be taken at all.
void SetPrevInstance(bool running, bool refused, const std::string& module,
                     const std::string& description);

} // namespace kernel

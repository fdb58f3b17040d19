// What the program answers to "--help" and "--version". Only these two exact command
// lines are answered before the module starts; every other text, "--help extra" too, is
// the module's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kernel {

// The text to print for the arguments (argv[1] on) when they are exactly "--help" or
// "--version"; empty otherwise. `program` is the name the program was started by.
std::optional<std::string> ProgramInformation(const std::vector<std::string>& arguments,
                                              const std::string& program);

} // namespace kernel

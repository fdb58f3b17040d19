// Errors of the resource compiler: where in which input, and what is wrong.
#pragma once

#include <stdexcept>
#include <string>

namespace rc {

struct Location {
    std::string file;
    int line = 0; // 0: the file as a whole
};

class CompileError : public std::runtime_error {
  public:
    CompileError(Location where, const std::string& message)
        : std::runtime_error(message), where_(std::move(where)) {}
    const Location& where() const { return where_; }
    // "file:line: error: message", as compilers print it.
    std::string describe() const {
        std::string text = where_.file;
        if (where_.line > 0) text += ":" + std::to_string(where_.line);
        return text + ": error: " + what();
    }

  private:
    Location where_;
};

} // namespace rc

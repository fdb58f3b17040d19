// Tokens of a resource script, with its preprocessor lines already applied.
//
// Comments (// and /* */) are dropped. Of the preprocessor, #define (object-like
// macros), #undef, #include and #pragma are understood; an included .h file
// contributes only its #define lines (an ids header), any other included file is
// read as more script. Conditional directives are refused.
#pragma once

#include "diagnostics.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rc {

enum class TokenKind { Name, Number, String, Punct, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  // the name, the decoded string, or the punctuation character
    int64_t value = 0; // for numbers
    Location where;
};

struct Macros {
    std::map<std::string, std::vector<Token>> defines;
};

struct LexOptions {
    std::vector<std::filesystem::path> includeDirs;
    std::vector<std::filesystem::path>* filesRead = nullptr; // when set, every file read
};

// Reads the script at `path` into tokens, ending with one End token. Names that
// are macros are replaced by their definitions.
std::vector<Token> Tokenize(const std::filesystem::path& path, const LexOptions& options,
                            Macros& macros);

// Reads a whole file; throws CompileError when it cannot be read.
std::string ReadFileText(const std::filesystem::path& path, const Location& from);

} // namespace rc

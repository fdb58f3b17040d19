/*
 * Turns a script and the files it includes into one flat list of tokens. Tokenizer walks a file
 * with a Scanner, hands directive lines to apply and passes the other tokens through emit, which
 * replaces macro names on their way to the output. An #include calls back into file, so the
 * included tokens land at that spot and share one macro table with the rest. Definitions therefore
 * act in reading order: a name is replaced only when it was defined before the place where it is
 * used.
 */
#include "lexer.h"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace rc {
namespace {

// The cast matters here and below: the <cctype> functions are undefined for a negative char, which
// a byte above 127 can be.
bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// A cursor over one text. It refers to the text without copying it, so the text must outlive the
// scanner. Where a newline is passed, where_ has to move on too, or later errors name the wrong
// line.
class Scanner {
  public:
    Scanner(const std::string& text, Location start) : text_(text), where_(std::move(start)) {}

    // Reads the next token of ordinary script text. Stops at a '#' that begins a
    // line (returned as a Punct "#" with atLineStart set) so the caller can read
    // the directive.
    Token next(bool& directive) {
        directive = false;
        skipSpaceAndComments();
        Token t;
        t.where = where_;
        // A default Token has kind End, so the end of the text returns one, and further calls do
        // so again.
        if (at_ >= text_.size()) return t;
        char c = text_[at_];
        // Spaces and comments leave lineStart_ set, so an indented '#' still begins a directive.
        // After another token on the line, '#' is refused as an unexpected character.
        if (c == '#' && lineStart_) {
            ++at_;
            directive = true;
            t.kind = TokenKind::Punct;
            t.text = "#";
            return t;
        }
        lineStart_ = false;
        if (IsNameStart(c)) {
            size_t begin = at_;
            while (at_ < text_.size() && IsNameChar(text_[at_]))
                ++at_;
            t.kind = TokenKind::Name;
            t.text = text_.substr(begin, at_ - begin);
            return t;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) return number(t);
        if (c == '"') return string(t);
        ++at_;
        static const std::string punctuation = ",|()+-*/~{}";
        if (punctuation.find(c) == std::string::npos)
            throw CompileError(t.where, std::string("unexpected character '") + c + "'");
        t.kind = TokenKind::Punct;
        t.text = std::string(1, c);
        return t;
    }

    // The rest of the current line (with backslash-newline joined), for a directive.
    std::string restOfLine() {
        std::string line;
        while (at_ < text_.size() && text_[at_] != '\n') {
            if (text_[at_] == '\\' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') {
                at_ += 2;
                ++where_.line;
                continue;
            }
            line += text_[at_++];
        }
        return line;
    }

    const Location& where() const { return where_; }

  private:
    void skipSpaceAndComments() {
        while (at_ < text_.size()) {
            char c = text_[at_];
            if (c == '\n') {
                ++at_;
                ++where_.line;
                lineStart_ = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++at_;
            } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
                while (at_ < text_.size() && text_[at_] != '\n')
                    ++at_;
            } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
                // Kept so that an unclosed comment is reported where it opens, not at the end of
                // the file.
                Location opened = where_;
                at_ += 2;
                while (at_ < text_.size() &&
                       !(text_[at_] == '*' && at_ + 1 < text_.size() && text_[at_ + 1] == '/')) {
                    if (text_[at_] == '\n') ++where_.line;
                    ++at_;
                }
                if (at_ >= text_.size()) throw CompileError(opened, "comment is not closed");
                at_ += 2;
            } else {
                return;
            }
        }
    }

    // Reads decimal or 0x numbers without a sign; a minus comes out as a Punct of its own.
    Token number(Token& t) {
        int base = 10;
        if (text_[at_] == '0' && at_ + 1 < text_.size() &&
            (text_[at_ + 1] == 'x' || text_[at_ + 1] == 'X')) {
            base = 16;
            at_ += 2;
        }
        size_t begin = at_;
        int64_t value = 0;
        // Accepts hexadecimal digits in either base and stops at the first one too large for it.
        // In 12ab the loop ends at 'a', and the name-character check further down refuses the
        // number.
        while (at_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[at_]))) {
            char d = text_[at_];
            int digit =
                std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : std::tolower(d) - 'a' + 10;
            if (digit >= base) break;
            value = value * base + digit;
            // Checking after each digit keeps value below 2^32 before the next multiplication, so
            // the 64-bit sum cannot overflow however long the number is.
            if (value > 0xFFFFFFFFll) throw CompileError(t.where, "number does not fit in 32 bits");
            ++at_;
        }
        // Catches a bare 0x with no digit after it.
        if (at_ == begin) throw CompileError(t.where, "malformed number");
        while (at_ < text_.size() &&
               (text_[at_] == 'L' || text_[at_] == 'l' || text_[at_] == 'U' || text_[at_] == 'u'))
            ++at_;
        if (at_ < text_.size() && IsNameChar(text_[at_]))
            throw CompileError(t.where, "malformed number");
        t.kind = TokenKind::Number;
        t.value = value;
        // The text keeps a suffix but not the prefix: 0x10L gives "10L" with value 16.
        t.text = text_.substr(begin, at_ - begin);
        return t;
    }

    // Decodes the escapes while reading, so the token's text holds the final bytes, which may
    // include a zero byte.
    Token string(Token& t) {
        ++at_; // opening quote
        std::string value;
        for (;;) {
            if (at_ >= text_.size() || text_[at_] == '\n')
                throw CompileError(t.where, "string is not closed on its line");
            char c = text_[at_++];
            if (c == '"') {
                // A doubled quote stands for one quote character.
                if (at_ < text_.size() && text_[at_] == '"') {
                    value += '"';
                    ++at_;
                    continue;
                }
                break;
            }
            if (c != '\\') {
                value += c;
                continue;
            }
            if (at_ >= text_.size()) throw CompileError(t.where, "string is not closed");
            char e = text_[at_++];
            switch (e) {
            case 'n':
                value += '\n';
                break;
            case 'r':
                value += '\r';
                break;
            case 't':
                value += '\t';
                break;
            case 'a':
                value += '\a';
                break;
            case '\\':
                value += '\\';
                break;
            case '"':
                value += '"';
                break;
            case 'x': {
                int v = 0, n = 0;
                // Takes two digits at most: \x414 is 'A' followed by the character 4.
                while (n < 2 && at_ < text_.size() &&
                       std::isxdigit(static_cast<unsigned char>(text_[at_]))) {
                    char d = text_[at_++];
                    v = v * 16 + (std::isdigit(static_cast<unsigned char>(d))
                                      ? d - '0'
                                      : std::tolower(d) - 'a' + 10);
                    ++n;
                }
                if (n == 0) throw CompileError(t.where, "\\x needs hexadecimal digits");
                value += char(v);
                break;
            }
            default:
                // Octal, one to three digits: \101 is 64 + 1 = 65, 'A', and \0 alone is a zero
                // byte.
                if (e >= '0' && e <= '7') {
                    int v = e - '0', n = 1;
                    while (n < 3 && at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '7') {
                        v = v * 8 + (text_[at_++] - '0');
                        ++n;
                    }
                    value += char(v);
                } else {
                    throw CompileError(t.where, std::string("unknown escape \\") + e);
                }
            }
        }
        t.kind = TokenKind::String;
        t.text = value;
        return t;
    }

    const std::string& text_;
    Location where_;
    size_t at_ = 0;
    bool lineStart_ = true;
};

// Tokens of one directive's text.
std::vector<Token> LineTokens(const std::string& line, const Location& where) {
    // The line holds no newline any more, so each token carries the directive's own line, even one
    // that came from a continued line.
    Scanner s(line, where);
    std::vector<Token> tokens;
    bool directive;
    for (Token t = s.next(directive); t.kind != TokenKind::End; t = s.next(directive))
        tokens.push_back(t);
    return tokens;
}

// Serves one Tokenize call. The macro table belongs to the caller, who sees the definitions made
// during the run.
class Tokenizer {
  public:
    Tokenizer(const LexOptions& options, Macros& macros) : options_(options), macros_(macros) {}

    void file(const std::filesystem::path& path, bool headerOnly, const Location& from) {
        // Stops a file that includes itself. The script is entered at depth 0, so 16 includes may
        // be nested below it.
        if (depth_ > 16) throw CompileError(from, "#include nested too deeply");
        ++depth_;
        std::string text = ReadFileText(path, from);
        // Recorded only after a successful read; a file included twice is listed twice.
        if (options_.filesRead) options_.filesRead->push_back(path);
        if (headerOnly) {
            header(text, path);
            --depth_;
            return;
        }
        Scanner s(text, Location{path.string(), 1});
        bool directive;
        for (Token t = s.next(directive); t.kind != TokenKind::End; t = s.next(directive)) {
            if (directive) {
                Location where = t.where;
                // restOfLine moves the scanner past the directive before apply runs, so scanning
                // resumes on the text after it once an included file has been emitted.
                apply(LineTokens(s.restOfLine(), where), where, path, headerOnly);
            } else {
                emit(t, 0);
            }
        }
        --depth_;
    }

    // Call this last, as it moves the list out. The End token takes the place of the last token
    // emitted, so an error about a missing END points at the last line with content rather than at
    // no line.
    std::vector<Token> take() {
        Token end;
        end.where = Location{lastFile_, lastLine_};
        out_.push_back(end);
        return std::move(out_);
    }

  private:
    // An included header gives only its directives; C declarations in it are
    // skipped line by line.
    void header(const std::string& text, const std::filesystem::path& path) {
        // Lines are taken singly, without joining, so a directive in a header must fit on one
        // line.
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] != '#') continue;
            Location where{path.string(), number};
            apply(LineTokens(line.substr(first + 1), where), where, path, true);
        }
    }

    // Replaces macros recursively: the tokens of a definition go through emit again, so names
    // within them are expanded at use, with the definitions in force then.
    void emit(const Token& t, int expansion) {
        lastFile_ = t.where.file;
        lastLine_ = t.where.line;
        if (t.kind == TokenKind::Name) {
            auto it = macros_.defines.find(t.text);
            // A name already being replaced passes through as it is, so "#define A A" yields the
            // name A instead of recursing for ever. Nothing in the recursion changes the table, so
            // `it` stays valid.
            if (it != macros_.defines.end() && !expanding_.contains(t.text)) {
                if (expansion > 32)
                    throw CompileError(t.where, "macro " + t.text + " expands too deeply");
                expanding_.insert(t.text);
                for (Token m : it->second) {
                    // Gives the replacement the place of use, so errors name the line where the
                    // macro stands and not its #define.
                    m.where = t.where;
                    emit(m, expansion + 1);
                }
                expanding_.erase(t.text);
                return;
            }
        }
        out_.push_back(t);
    }

    void apply(const std::vector<Token>& line, const Location& where,
               const std::filesystem::path& current, bool headerOnly) {
        // A lone '#' is accepted and does nothing.
        if (line.empty()) return;
        const std::string& word = line[0].text;
        if (line[0].kind != TokenKind::Name)
            throw CompileError(where, "malformed preprocessor line");
        if (word == "define") {
            if (line.size() < 2 || line[1].kind != TokenKind::Name)
                throw CompileError(where, "#define needs a name");
            // Stores the body as plain tokens, replacing an earlier definition without complaint.
            // No brackets are added: with N as 1+2, N*3 reads as 1+2*3.
            macros_.defines[line[1].text] = std::vector<Token>(line.begin() + 2, line.end());
        } else if (word == "undef") {
            if (line.size() != 2 || line[1].kind != TokenKind::Name)
                throw CompileError(where, "#undef needs one name");
            macros_.defines.erase(line[1].text);
        } else if (word == "include") {
            if (line.size() != 2 || line[1].kind != TokenKind::String)
                throw CompileError(where, "#include needs a quoted file name");
            std::filesystem::path found = find(line[1].text, current, where);
            // Once inside a header, whatever it includes is read as a header too, whichever
            // extension it has.
            file(found, headerOnly || found.extension() == ".h", where);
        } else if (word == "pragma") {
            // Nothing here depends on a pragma; "#pragma once" in an ids header is harmless.
        } else if (headerOnly && (word == "ifndef" || word == "ifdef" || word == "endif" ||
                                  word == "if" || word == "else")) {
            // An ids header's include guard: its #define lines are taken either way.
        } else {
            throw CompileError(where, "unsupported preprocessor directive #" + word);
        }
    }

    std::filesystem::path find(const std::string& name, const std::filesystem::path& current,
                               const Location& where) {
        // The including file's own folder comes before the include directories, which are tried in
        // their given order; the first match wins.
        std::filesystem::path beside = current.parent_path() / name;
        if (std::filesystem::exists(beside)) return beside;
        for (const std::filesystem::path& dir : options_.includeDirs)
            if (std::filesystem::exists(dir / name)) return dir / name;
        throw CompileError(where, "cannot find include file \"" + name + "\"");
    }

    const LexOptions& options_;
    Macros& macros_;
    std::vector<Token> out_;
    // The macros being replaced at this moment, from the outermost inwards; emit takes each out
    // again when its body is done.
    std::set<std::string> expanding_;
    std::string lastFile_;
    int lastLine_ = 0;
    int depth_ = 0;
};

} // namespace

std::string ReadFileText(const std::filesystem::path& path, const Location& from) {
    // Binary mode keeps the bytes as stored; a carriage return before a newline is later skipped
    // as space.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw CompileError(from.file.empty() ? Location{path.string(), 0} : from,
                           "cannot read \"" + path.string() + "\"");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Token> Tokenize(const std::filesystem::path& path, const LexOptions& options,
                            Macros& macros) {
    Tokenizer tokenizer(options, macros);
    // The empty location marks the top file as included from nowhere.
    tokenizer.file(path, false, Location{});
    return tokenizer.take();
}

} // namespace rc

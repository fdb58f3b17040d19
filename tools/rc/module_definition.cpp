/*
 * Parses a module definition line by line. Each line is cut into words; an unquoted first word is
 * matched against the statement keywords whatever its case, and while the export list is open, a
 * line that starts with no keyword is read as an export. What carries over between lines is
 * whether that list is open, the ordinal due next, and the names and ordinals already taken.
 */
#include "module_definition.h"

#include "lexer.h"

#include <cctype>
#include <set>
#include <sstream>

namespace rc {
namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The words of one line, a quoted text ('...' or "...") being one word.
std::vector<std::string> Words(const std::string& line, const Location& where,
                               std::vector<bool>* quoted) {
    // `quoted` gains one flag for each word returned, so the two lists can be indexed together.
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        char c = line[at];
        // Reached only between words, so a ';' inside quotes is kept as text.
        if (c == ';') break;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
            continue;
        }
        if (c == '\'' || c == '"') {
            // Only the same mark closes the text, so "it's" is one word; there are no escapes.
            size_t close = line.find(c, at + 1);
            if (close == std::string::npos) throw CompileError(where, "quoted text is not closed");
            words.push_back(line.substr(at + 1, close - at - 1));
            quoted->push_back(true);
            at = close + 1;
            continue;
        }
        size_t begin = at;
        while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])) &&
               line[at] != ';')
            ++at;
        words.push_back(line.substr(begin, at - begin));
        quoted->push_back(false);
    }
    return words;
}

bool IsIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

} // namespace

ModuleDefinition ParseModuleDefinition(const std::string& text, const std::string& fileName) {
    static const std::set<std::string> ignored = {"EXETYPE", "STUB",     "CODE",
                                                  "DATA",    "HEAPSIZE", "STACKSIZE"};
    ModuleDefinition def;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool inExports = false;
    uint16_t nextOrdinal = 1;
    std::set<std::string> exported;
    std::set<uint16_t> ordinals;
    while (std::getline(lines, line)) {
        ++number;
        Location where{fileName, number};
        std::vector<bool> quoted;
        std::vector<std::string> words = Words(line, where, &quoted);
        if (words.empty()) continue;
        // A quoted first word becomes an empty keyword, so quoting keeps it from being taken for a
        // statement.
        std::string keyword = quoted[0] ? "" : Upper(words[0]);
        if (keyword == "NAME") {
            // Words after the name, such as WINDOWAPI, are dropped.
            if (words.size() < 2) throw CompileError(where, "NAME needs the module's name");
            def.name = words[1];
            inExports = false;
        } else if (keyword == "DESCRIPTION") {
            if (words.size() != 2 || !quoted[1])
                throw CompileError(where, "DESCRIPTION needs one quoted text");
            def.description = words[1];
            inExports = false;
        } else if (keyword == "EXPORTS") {
            inExports = true;
            // The first export may stand on the EXPORTS line itself: the keyword is removed from
            // both lists to keep them in step, and the rest is read as an export below.
            words.erase(words.begin());
            quoted.erase(quoted.begin());
            if (words.empty()) continue;
        } else if (ignored.contains(keyword)) {
            inExports = false;
            continue;
        } else if (!inExports) {
            throw CompileError(where, "unknown module definition statement \"" + words[0] + "\"");
        }
        // A NAME or DESCRIPTION line is finished here.
        if (!inExports) continue;
        // An export: name [@ordinal] [RESIDENTNAME] [NODATA] [PRIVATE]
        ExportedName e;
        e.name = words[0];
        if (!IsIdentifier(e.name))
            throw CompileError(where, "export \"" + e.name + "\" is not a procedure name");
        e.ordinal = nextOrdinal;
        for (size_t i = 1; i < words.size(); ++i) {
            std::string w = words[i];
            // Joins "@ 10" into "@10" and steps over the number.
            if (w == "@" && i + 1 < words.size()) w = "@" + words[++i];
            if (w.size() > 1 && w[0] == '@') {
                unsigned long v = 0;
                for (char c : w.substr(1)) {
                    if (!std::isdigit(static_cast<unsigned char>(c)))
                        throw CompileError(where, "ordinal \"" + w + "\" is not a number");
                    v = v * 10 + unsigned(c - '0');
                    // Stopping here keeps a long run of digits from overflowing; the value is
                    // already large enough for the range check to refuse.
                    if (v > 65535) break;
                }
                if (v < 1 || v > 65535)
                    throw CompileError(where, "ordinal " + w + " is not within 1 to 65535");
                e.ordinal = uint16_t(v);
            } else if (Upper(w) != "RESIDENTNAME" && Upper(w) != "NODATA" &&
                       Upper(w) != "PRIVATE") {
                throw CompileError(where, "unexpected \"" + w + "\" after export " + e.name);
            }
        }
        // Compared in upper case, so ONE and one clash.
        if (!exported.insert(Upper(e.name)).second)
            throw CompileError(where, "export " + e.name + " listed twice");
        if (!ordinals.insert(e.ordinal).second)
            throw CompileError(where, "ordinal " + std::to_string(e.ordinal) + " used twice");
        // Follows the ordinal just used, not the number of exports: after @10 and then @3, the
        // next one takes 4.
        nextOrdinal = uint16_t(e.ordinal + 1);
        def.exports.push_back(e);
    }
    if (def.name.empty())
        throw CompileError(Location{fileName, 0}, "module definition has no NAME");
    return def;
}

ModuleDefinition ReadModuleDefinition(const std::filesystem::path& path) {
    // With an empty location, a failed read is reported against the definition file itself.
    return ParseModuleDefinition(ReadFileText(path, Location{}), path.string());
}

} // namespace rc

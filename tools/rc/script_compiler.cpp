/*
 * Turns a resource script into the resources of a module image by recursive descent over a token
 * list. CompileScript tokenizes the whole script first, then a Compiler takes one statement after
 * another, each reading the shared token position forward. Dialogs, icons and other files go
 * through add as they are met, while strings gather in blocks of 16 that run appends at the end,
 * since several string tables may fill the same block. Errors are thrown as CompileError with the
 * place of a token, so a failing script yields no resource list.
 */
#include "script_compiler.h"

#include "icon_file.h"
#include "lexer.h"
#include "symbols.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace rc {
namespace {

using kernel::image::Resource;
using kernel::image::ResourceId;

constexpr uint32_t SS_LEFT = 0x00, SS_CENTER = 0x01, SS_RIGHT = 0x02, SS_ICON = 0x03;
// Within the button class these are numbers rather than independent flags: 0x03 is also 0x01 |
// 0x02, so or'ing 0x02 onto a DEFPUSHBUTTON gives the AUTOCHECKBOX value. The same low values mean
// other things in the static class.
constexpr uint32_t BS_PUSHBUTTON = 0x00, BS_DEFPUSHBUTTON = 0x01, BS_CHECKBOX = 0x02,
                   BS_AUTOCHECKBOX = 0x03, BS_RADIOBUTTON = 0x04, BS_GROUPBOX = 0x07,
                   BS_AUTORADIOBUTTON = 0x09;
constexpr uint32_t WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000, WS_BORDER = 0x00800000,
                   WS_VSCROLL = 0x00200000;
constexpr uint32_t ES_LEFT = 0, CBS_SIMPLE = 1, SBS_HORZ = 0, LBS_NOTIFY = 1;

// Gives the spelling used for keyword lookups and for comparing resource names, so both ignore
// letter case.
std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for a negative char other than EOF, which bytes above
    // 127 are where char is signed.
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// How a control statement lays out its arguments, and the standard style it adds.
struct ControlKind {
    // Kept in lower case, the form that control() also gives the class named in a CONTROL
    // statement.
    std::string className;
    uint32_t style;
    bool textFirst; // "text, id, ..." rather than "id, ..."
    // When true, width and height may be left out, but only both together; see position().
    bool sizeOptional;
};

// Keys are in upper case, so callers must look up an Upper() spelling. The table is built at the
// first call and lives on, which lets control() hold a reference into it.
const std::map<std::string, ControlKind>& ControlKinds() {
    static const std::map<std::string, ControlKind> kinds = {
        {"LTEXT", {"static", SS_LEFT | WS_GROUP, true, false}},
        {"CTEXT", {"static", SS_CENTER | WS_GROUP, true, false}},
        {"RTEXT", {"static", SS_RIGHT | WS_GROUP, true, false}},
        {"PUSHBUTTON", {"button", BS_PUSHBUTTON | WS_TABSTOP, true, false}},
        {"DEFPUSHBUTTON", {"button", BS_DEFPUSHBUTTON | WS_TABSTOP, true, false}},
        {"CHECKBOX", {"button", BS_CHECKBOX | WS_TABSTOP, true, false}},
        {"AUTOCHECKBOX", {"button", BS_AUTOCHECKBOX | WS_TABSTOP, true, false}},
        {"RADIOBUTTON", {"button", BS_RADIOBUTTON, true, false}},
        {"AUTORADIOBUTTON", {"button", BS_AUTORADIOBUTTON, true, false}},
        {"GROUPBOX", {"button", BS_GROUPBOX, true, false}},
        {"ICON", {"static", SS_ICON, true, true}},
        {"EDITTEXT", {"edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false, false}},
        {"COMBOBOX", {"combobox", CBS_SIMPLE | WS_TABSTOP, false, false}},
        {"LISTBOX", {"listbox", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, false, false}},
        {"SCROLLBAR", {"scrollbar", SBS_HORZ, false, false}},
    };
    return kinds;
}

// These words are accepted and dropped: skipMemoryOptions steps over them and nothing records
// which were given.
const std::set<std::string>& MemoryOptions() {
    static const std::set<std::string> options = {"PRELOAD",     "LOADONCALL", "FIXED", "MOVEABLE",
                                                  "DISCARDABLE", "PURE",       "IMPURE"};
    return options;
}

// Holds the token position and the resources gathered so far. An instance serves for one run,
// which moves its results out.
class Compiler {
  public:
    Compiler(std::vector<Token> tokens, const std::filesystem::path& script,
             const ScriptOptions& options)
        : tokens_(std::move(tokens)), script_(script), options_(options) {}

    // Resources come out in script order, followed by the string blocks in rising block number,
    // the order of the map. The blocks must wait until the last statement, because a later
    // STRINGTABLE can still add to an earlier block.
    std::vector<Resource> run() {
        while (peek().kind != TokenKind::End)
            statement();
        for (auto& [block, strings] : strings_)
            resources_.push_back({ResourceId::Number(kernel::image::TypeString),
                                  ResourceId::Number(block),
                                  kernel::image::EncodeStringBlock(strings)});
        // A member is not moved implicitly on return, so without std::move the whole list would be
        // copied.
        return std::move(resources_);
    }

  private:
    // ---- tokens
    const Token& peek(size_t ahead = 0) const {
        // Clamped to the last token, so looking past the end gives that token again. The list must
        // not be empty, or size() - 1 would wrap around, and it must finish with an End token for
        // run() to stop.
        return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
    }
    // Returns a copy that callers keep for error places, and stays on the last token instead of
    // stepping past it.
    Token next() {
        Token t = peek();
        if (at_ < tokens_.size() - 1) ++at_;
        return t;
    }
    // Matches in any letter case, provided that the word passed in is in upper case.
    bool isWord(const Token& t, const char* word) const {
        return t.kind == TokenKind::Name && Upper(t.text) == word;
    }
    bool isPunct(const Token& t, const char* p) const {
        return t.kind == TokenKind::Punct && t.text == p;
    }
    // Being noreturn, it lets functions such as primary() end in a call to it without a return
    // value.
    [[noreturn]] void fail(const Token& at, const std::string& message) const {
        throw CompileError(at.where, message);
    }
    static std::string Describe(const Token& t) {
        switch (t.kind) {
        case TokenKind::End:
            return "the end of the file";
        case TokenKind::String:
            return "\"" + t.text + "\"";
        default:
            return "'" + t.text + "'";
        }
    }
    void expectPunct(const char* p, const char* context) {
        Token t = next();
        if (!isPunct(t, p))
            fail(t, std::string("expected '") + p + "' " + context + ", found " + Describe(t));
    }
    bool acceptPunct(const char* p) {
        if (!isPunct(peek(), p)) return false;
        next();
        return true;
    }
    std::string expectString(const char* context) {
        Token t = next();
        if (t.kind != TokenKind::String)
            fail(t, std::string("expected a quoted text ") + context + ", found " + Describe(t));
        return t.text;
    }
    void expectBegin(const char* context) {
        Token t = next();
        if (!isWord(t, "BEGIN") && !isPunct(t, "{"))
            fail(t, std::string("expected BEGIN ") + context + ", found " + Describe(t));
    }
    bool atEnd() const { return isWord(peek(), "END") || isPunct(peek(), "}"); }
    void skipMemoryOptions() {
        while (peek().kind == TokenKind::Name && MemoryOptions().contains(Upper(peek().text)))
            next();
    }

    // ---- expressions
    int64_t primary() {
        Token t = next();
        if (t.kind == TokenKind::Number) return t.value;
        if (isPunct(t, "(")) {
            int64_t v = orExpression();
            expectPunct(")", "to close the parenthesis");
            return v;
        }
        // The sign takes just the next primary, so -2 + 5 is 3 and not -7.
        if (isPunct(t, "-")) return -primary();
        // The mask keeps the result a non-negative 32-bit value: ~1 gives 0xFFFFFFFE (4294967294),
        // where the plain 64-bit complement would be -2 and could pass the range checks of
        // coordinate().
        if (isPunct(t, "~")) return ~primary() & 0xFFFFFFFFll;
        if (t.kind == TokenKind::Name) {
            if (std::optional<uint32_t> v = BuiltInConstant(t.text)) return *v;
            fail(t, "unknown name " + t.text + " in an expression");
        }
        fail(t, "expected a number, found " + Describe(t));
    }
    // Works from left to right in whole numbers: 100 / 7 * 7 is 14 * 7 = 98.
    int64_t product() {
        int64_t v = primary();
        for (;;) {
            if (acceptPunct("*")) {
                v *= primary();
            } else if (isPunct(peek(), "/")) {
                // The slash is kept so that a division by zero is reported at the operator and not
                // at the divisor.
                Token slash = next();
                int64_t d = primary();
                if (d == 0) fail(slash, "division by zero");
                v /= d;
            } else {
                return v;
            }
        }
    }
    int64_t sum() {
        int64_t v = product();
        for (;;) {
            if (acceptPunct("+"))
                v += product();
            else if (acceptPunct("-"))
                v -= product();
            else
                return v;
        }
    }
    // The loosest level: "|" joins sums, which join products. So 1 | 2 + 3 * 2 is 1 | 8 = 9.
    int64_t orExpression() {
        int64_t v = sum();
        while (acceptPunct("|"))
            v |= sum();
        return v;
    }
    // A style: bits or'ed onto `start`; NOT x takes x's bits away.
    uint32_t style(uint32_t start) {
        // Terms apply in the order written, so a bit taken away by NOT comes back if a later term
        // names it.
        uint32_t v = start;
        do {
            if (isWord(peek(), "NOT")) {
                next();
                // Reads a sum and not an orExpression, which would swallow the following "|" and
                // then treat a NOT behind it as a name to look up.
                v &= ~uint32_t(sum());
            } else {
                v |= uint32_t(sum());
            }
        } while (acceptPunct("|"));
        return v;
    }
    int16_t coordinate(const char* what) {
        // The reference stays valid while sum() moves on, since tokens_ is not changed after
        // construction. It marks the first token of the expression for the error.
        const Token& t = peek();
        int64_t v = sum();
        if (v < -32768 || v > 32767)
            fail(t, std::string(what) + " " + std::to_string(v) + " does not fit in 16 bits");
        return int16_t(v);
    }
    // Takes signed and unsigned spellings of the same 16 bits: -1 and 65535 both become 0xFFFF,
    // returned as -1. A value such as -32769 or 65536 is refused.
    int16_t controlId() {
        const Token& t = peek();
        int64_t v = orExpression();
        if (v < -32768 || v > 65535)
            fail(t, "control id " + std::to_string(v) + " does not fit in 16 bits");
        return int16_t(uint16_t(v));
    }

    // ---- statements
    void statement() {
        // Tested first because a string table has no resource name before its keyword; otherwise
        // the word would be read as a name.
        if (isWord(peek(), "STRINGTABLE")) {
            next();
            stringTable();
            return;
        }
        Token nameToken = peek();
        ResourceId name = resourceName();
        Token typeToken = next();
        if (typeToken.kind != TokenKind::Name && typeToken.kind != TokenKind::Number)
            fail(typeToken,
                 "expected a resource type after the resource name, found " + Describe(typeToken));
        std::string type = Upper(typeToken.text);
        if (typeToken.kind == TokenKind::Name && type == "DIALOG") {
            skipMemoryOptions();
            add(nameToken, ResourceId::Number(kernel::image::TypeDialog), name, dialog());
        } else if (typeToken.kind == TokenKind::Name && type == "ICON") {
            skipMemoryOptions();
            // Taken before the text is consumed, so a missing or malformed file is reported at its
            // name in the script.
            Token fileToken = peek();
            std::string file = expectString("naming the icon file");
            std::vector<uint8_t> bytes = readResourceFile(file, fileToken);
            kernel::IconImage icon =
                ReadIconFile(bytes, Location{fileToken.where.file, fileToken.where.line});
            add(nameToken, ResourceId::Number(kernel::image::TypeIcon), name,
                kernel::image::EncodeIcon(icon));
        } else if (typeToken.kind == TokenKind::Name &&
                   (type == "DIALOGEX" || type == "MENU" || type == "MENUEX" ||
                    type == "ACCELERATORS" || type == "BITMAP" || type == "CURSOR" ||
                    type == "VERSIONINFO" || type == "RCDATA" || type == "FONT" ||
                    type == "STRINGTABLE")) {
            // These keywords are refused by name; without this branch they would pass as
            // user-defined types and their statement be read as a plain file.
            fail(typeToken, "resource type " + type + " is not supported");
        } else {
            // Whatever else stands here is a user-defined type, numbered or named, and its file's
            // bytes go into the resource unchanged.
            ResourceId userType = typeToken.kind == TokenKind::Number
                                      ? numberId(typeToken, typeToken.value, "resource type")
                                      : ResourceId::Named(typeToken.text);
            skipMemoryOptions();
            Token fileToken = peek();
            std::string file = expectString("naming the resource's file");
            add(nameToken, userType, name, readResourceFile(file, fileToken));
        }
    }

    ResourceId numberId(const Token& at, int64_t v, const char* what) {
        if (v < 1 || v > 65535)
            fail(at, std::string(what) + " " + std::to_string(v) + " is not within 1 to 65535");
        return ResourceId::Number(uint16_t(v));
    }

    // A word or quoted text becomes the name as it stands, without a lookup among the built-in
    // constants. Anything else is read as an expression, so 100 + 1 names resource 101.
    ResourceId resourceName() {
        const Token& t = peek();
        if (t.kind == TokenKind::Name || t.kind == TokenKind::String)
            return ResourceId::Named(next().text);
        Token first = t;
        return numberId(first, orExpression(), "resource number");
    }

    // The pair of type and name must be unique, with names compared in any letter case: "Logo" and
    // "LOGO" of one type clash. A number and a name do not match, as isNumber is compared too.
    void add(const Token& at, ResourceId type, ResourceId name, std::vector<uint8_t> data) {
        for (const Resource& r : resources_) {
            bool sameType = r.type.isNumber == type.isNumber && r.type.number == type.number &&
                            Upper(r.type.name) == Upper(type.name);
            bool sameName = r.name.isNumber == name.isNumber && r.name.number == name.number &&
                            Upper(r.name.name) == Upper(name.name);
            if (sameType && sameName) fail(at, "resource defined twice");
        }
        resources_.push_back({std::move(type), std::move(name), std::move(data)});
    }

    std::vector<uint8_t> readResourceFile(const std::string& name, const Token& at) {
        // The folder of the main script is tried first, even if the statement came from another
        // file, then the include directories in order; the first hit wins. An absolute name
        // replaces the folder in the join and so is used as it is.
        std::filesystem::path beside = std::filesystem::path(script_).parent_path() / name;
        std::filesystem::path found;
        if (std::filesystem::exists(beside)) {
            found = beside;
        } else {
            for (const std::filesystem::path& dir : options_.includeDirs)
                if (std::filesystem::exists(dir / name)) {
                    found = dir / name;
                    break;
                }
        }
        if (found.empty()) fail(at, "cannot find resource file \"" + name + "\"");
        std::string text = ReadFileText(found, at.where);
        // Listed only after the read succeeded. The list is optional, hence the null test; the
        // caller uses it for the dependency file.
        if (options_.filesRead) options_.filesRead->push_back(found);
        return std::vector<uint8_t>(text.begin(), text.end());
    }

    void stringTable() {
        skipMemoryOptions();
        expectBegin("to open the string table");
        while (!atEnd()) {
            Token idToken = peek();
            // Needed because next() does not move past the end; the check gives an unclosed table
            // its own message instead of a complaint about a missing number.
            if (idToken.kind == TokenKind::End)
                fail(idToken, "string table is not closed with END");
            int64_t id = orExpression();
            if (id < 0 || id > 65535)
                fail(idToken, "string id " + std::to_string(id) + " is not within 0 to 65535");
            // The comma between id and text is optional.
            acceptPunct(",");
            std::string text = expectString("after the string id");
            if (text.size() > 0xFFFF) fail(idToken, "string is longer than 65535 bytes");
            // A set of its own tracks the ids, so a repeat is noticed across tables and even when
            // the first text was empty.
            if (!stringIds_.insert(uint16_t(id)).second)
                fail(idToken, "string " + std::to_string(id) + " defined twice");
            // Block numbers start at 1 and each block has 16 slots: id 37 goes to block 37 / 16 +
            // 1 = 3, slot 37 % 16 = 5. The highest id, 65535, lands in block 4096, slot 15.
            strings_[uint16_t(id / 16 + 1)][id % 16] = text;
        }
        next();
    }

    std::vector<uint8_t> dialog() {
        kernel::DialogTemplate d;
        d.x = coordinate("dialog x");
        expectPunct(",", "after the dialog's x");
        d.y = coordinate("dialog y");
        expectPunct(",", "after the dialog's y");
        d.width = coordinate("dialog width");
        expectPunct(",", "after the dialog's width");
        d.height = coordinate("dialog height");
        bool captionGiven = false, fontGiven = false;
        // Holds only until a STYLE option, which starts from 0 and so replaces the default instead
        // of adding to it.
        uint32_t dialogStyle = DefaultDialogStyle;
        // Options may come in any order, and a repeated one overrides the earlier. The first token
        // that is no option ends the loop and is left for expectBegin to judge.
        for (;;) {
            Token option = peek();
            std::string word = option.kind == TokenKind::Name ? Upper(option.text) : "";
            if (word == "STYLE") {
                next();
                dialogStyle = style(0);
            } else if (word == "EXSTYLE") {
                next();
                d.exStyle = style(0);
            } else if (word == "CAPTION") {
                next();
                d.caption = expectString("after CAPTION");
                captionGiven = true;
            } else if (word == "FONT") {
                next();
                d.pointSize = coordinate("font size");
                expectPunct(",", "between the font size and name");
                d.fontName = expectString("naming the font");
                fontGiven = true;
            } else if (word == "CLASS" || word == "MENU" || word == "LANGUAGE" ||
                       word == "CHARACTERISTICS" || word == "VERSION") {
                fail(option, "dialog option " + word + " is not supported");
            } else {
                break;
            }
        }
        // A caption needs a title bar, and a font the flag that says the template has one.
        if (captionGiven) dialogStyle |= CaptionStyle;
        // Added after the loop, as is the caption's flag, because a STYLE that follows FONT or
        // CAPTION would otherwise wipe the bit out.
        if (fontGiven) dialogStyle |= SetFontStyle;
        d.style = dialogStyle;
        expectBegin("to open the dialog's controls");
        while (!atEnd()) {
            if (peek().kind == TokenKind::End) fail(peek(), "dialog is not closed with END");
            d.items.push_back(control());
        }
        next();
        if (d.items.size() > 255) fail(peek(), "a dialog holds at most 255 controls");
        return kernel::image::EncodeDialog(d);
    }

    // Takes exactly one token. A number turns into "#" and its decimal digits, so 101 gives
    // "#101"; a bare word is used as written.
    std::string controlText() {
        Token t = next();
        if (t.kind == TokenKind::String) return t.text;
        if (t.kind == TokenKind::Number) return "#" + std::to_string(t.value);
        if (t.kind == TokenKind::Name) return t.text;
        fail(t, "expected the control's text, found " + Describe(t));
    }

    void position(kernel::DialogItemTemplate& item, bool sizeOptional) {
        item.x = coordinate("control x");
        expectPunct(",", "after the control's x");
        item.y = coordinate("control y");
        // Without a comma after y the statement ends here and the size keeps the template's
        // initial values. With one, the next value is taken as the width, so a style cannot follow
        // y directly.
        if (sizeOptional && !isPunct(peek(), ",")) return;
        expectPunct(",", "after the control's y");
        item.width = coordinate("control width");
        expectPunct(",", "after the control's width");
        item.height = coordinate("control height");
    }

    // Reads one control in either of two layouts. CONTROL gives class and style before the
    // position; the short forms take their class from the table and put an optional style after
    // the position.
    kernel::DialogItemTemplate control() {
        Token kindToken = next();
        std::string kind = kindToken.kind == TokenKind::Name ? Upper(kindToken.text) : "";
        kernel::DialogItemTemplate item;
        if (kind == "CONTROL") {
            item.text = controlText();
            expectPunct(",", "after the control's text");
            item.id = controlId();
            expectPunct(",", "after the control's id");
            Token classToken = next();
            if (classToken.kind != TokenKind::String && classToken.kind != TokenKind::Name)
                fail(classToken, "expected the control's class, found " + Describe(classToken));
            item.className = Lower(classToken.text);
            expectPunct(",", "after the control's class");
            // The starting bits are ordinary ones to style(), so NOT in the script can remove them
            // as well.
            item.style = style(ChildVisible);
            expectPunct(",", "after the control's style");
            position(item, false);
            if (acceptPunct(",")) item.exStyle = style(0);
            return item;
        }
        auto found = ControlKinds().find(kind);
        if (found == ControlKinds().end())
            fail(kindToken, "unknown control statement " + Describe(kindToken));
        const ControlKind& k = found->second;
        item.className = k.className;
        if (k.textFirst) {
            item.text = controlText();
            expectPunct(",", "after the control's text");
        }
        item.id = controlId();
        expectPunct(",", "after the control's id");
        position(item, k.sizeOptional);
        item.style = ChildVisible | k.style;
        if (acceptPunct(",")) {
            // Starts from the standard style, so the script adds to it or strips it: DEFPUSHBUTTON
            // brings 0x00010001 beside ChildVisible, and NOT 0x00010000 leaves 0x00000001 beside
            // it.
            item.style = style(item.style);
            if (acceptPunct(",")) item.exStyle = style(0);
        }
        return item;
    }

    std::vector<Token> tokens_;
    // Stays below tokens_.size(); next() is what moves it, and there is no stepping back.
    size_t at_ = 0;
    std::filesystem::path script_;
    // A reference to the caller's object, which must outlive the compiler.
    const ScriptOptions& options_;
    std::vector<Resource> resources_;
    // Keyed by block number, not by string id; stringTable() fills it and run() encodes it.
    std::map<uint16_t, kernel::image::StringBlock> strings_;
    std::set<uint16_t> stringIds_;
};

} // namespace

std::vector<Resource> CompileScript(const std::filesystem::path& script,
                                    const ScriptOptions& options) {
    Macros macros;
    LexOptions lex;
    lex.includeDirs = options.includeDirs;
    // The lexer gets the same list that readResourceFile appends to, so both report into one
    // place.
    lex.filesRead = options.filesRead;
    std::vector<Token> tokens = Tokenize(script, lex, macros);
    return Compiler(std::move(tokens), script, options).run();
}

} // namespace rc

/*
 * Finds and edits settings by walking the bytes line by line, with no index kept between calls.
 * LineAt sorts one line into section, key or other, and the loops go on from its end to the next
 * line. The constructor fixes where the first line starts and which line ending inserted lines
 * get. Names and values are handed out as views into the held bytes, so an edit can leave earlier
 * ones dangling; callers must copy what they need beyond it.
 */
#include "kernel/profile_text.h"

#include "kernel/ansi_case.h"

#include <unordered_set>

namespace kernel {
namespace {

constexpr size_t npos = std::string::npos;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    size_t start = 0, end = text.size();
    while (start < end && IsBlank(text[start]))
        ++start;
    while (end > start && IsBlank(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

// Keeps names seen so far, without regard to letter case.
class NameSet {
  public:
    // Returns true only the first time a name comes, in whatever case. The folded copy is just for
    // comparing, so callers list the spelling found in the file: "a" then "A" gives "a" alone.
    bool Add(std::string_view name) {
        std::string folded(name);
        for (char& c : folded)
            c = ansi::ToUpper(c);
        return names_.insert(std::move(folded)).second;
    }

  private:
    std::unordered_set<std::string> names_;
};

} // namespace

ProfileText::ProfileText(std::string bytes) : bytes_(std::move(bytes)) {
    // A UTF-8 byte-order mark is no part of the first line; it stays where it is.
    if (std::string_view(bytes_).substr(0, kByteOrderMark.size()) == kByteOrderMark)
        begin_ = kByteOrderMark.size();
    size_t ending = bytes_.find_first_of("\r\n", begin_);
    if (ending == npos || bytes_[ending] == '\n')
        newline_ = "\n";
    else
        newline_ = (ending + 1 < bytes_.size() && bytes_[ending + 1] == '\n') ? "\r\n" : "\r";
}

// For a start inside the text, the end is always beyond the start, which is what makes the
// scanning loops finish. "k = v\r\n" at 0 gives textEnd 5 and end 7.
ProfileText::Line ProfileText::LineAt(size_t start) const {
    std::string_view all = bytes_;
    Line line;
    line.start = start;
    // A line ends with CR LF, LF or CR alone.
    size_t ending = all.find_first_of("\r\n", start);
    if (ending == npos) {
        line.end = line.textEnd = all.size();
    } else {
        line.textEnd = ending;
        bool crlf = all[ending] == '\r' && ending + 1 < all.size() && all[ending + 1] == '\n';
        line.end = ending + (crlf ? 2 : 1);
    }
    std::string_view text = all.substr(start, line.textEnd - start);
    // Only the parsed text is cut at the NUL; textEnd still lies after it. Replacing the value in
    // "k=1\0=x" therefore removes the bytes behind the NUL too.
    text = text.substr(0, text.find('\0'));
    std::string_view content = Trimmed(text);
    if (content.empty() || content.front() == ';') return line;
    if (content.front() == '[') {
        std::string_view name = content.substr(1);
        line.kind = Kind::Section;
        // Without a "]", find gives npos and the rest of the line is the name, so "[s" opens "s".
        line.name = Trimmed(name.substr(0, name.find(']')));
        return line;
    }
    size_t equals = content.find('=');
    if (equals == npos) return line;
    std::string_view name = Trimmed(content.substr(0, equals));
    if (name.empty()) return line; // "=value" names no key
    // A line above the first header gets this kind too. The lookups start after a header, so they
    // never meet it.
    line.kind = Kind::Key;
    line.name = name;
    line.value = Trimmed(content.substr(equals + 1));
    return line;
}

std::optional<ProfileText::Line> ProfileText::FindSection(std::string_view section) const {
    section = Trimmed(section);
    for (size_t at = begin_; at < bytes_.size();) {
        Line line = LineAt(at);
        if (line.kind == Kind::Section && ansi::EqualNoCase(line.name, section)) return line;
        at = line.end;
    }
    return std::nullopt;
}

std::optional<std::string_view> ProfileText::Value(std::string_view section,
                                                   std::string_view key) const {
    std::optional<Line> header = FindSection(section);
    if (!header) return std::nullopt;
    key = Trimmed(key);
    for (size_t at = header->end; at < bytes_.size();) {
        Line line = LineAt(at);
        // Any header ends the search, even one that repeats the same name, so keys under a second
        // "[s]" are not found.
        if (line.kind == Kind::Section) break;
        if (line.kind == Kind::Key && ansi::EqualNoCase(line.name, key)) return line.value;
        at = line.end;
    }
    return std::nullopt;
}

bool ProfileText::HasSection(std::string_view section) const {
    return FindSection(section).has_value();
}

std::vector<std::string_view> ProfileText::SectionNames() const {
    std::vector<std::string_view> names;
    NameSet seen;
    for (size_t at = begin_; at < bytes_.size();) {
        Line line = LineAt(at);
        if (line.kind == Kind::Section && !line.name.empty() && seen.Add(line.name))
            names.push_back(line.name);
        at = line.end;
    }
    return names;
}

std::vector<std::string_view> ProfileText::KeyNames(std::string_view section) const {
    std::vector<std::string_view> names;
    std::optional<Line> header = FindSection(section);
    if (!header) return names;
    NameSet seen;
    for (size_t at = header->end; at < bytes_.size();) {
        Line line = LineAt(at);
        if (line.kind == Kind::Section) break;
        if (line.kind == Kind::Key && seen.Add(line.name)) names.push_back(line.name);
        at = line.end;
    }
    return names;
}

// Takes one line ending off the end, then looks back for the one before it. In "k=1\r\n\r\n" the
// end moves from 7 to 5 and the line starts at 5, so it is blank; "k=1\n" leaves "k=1", which is
// not.
bool ProfileText::LastLineIsBlank() const {
    std::string_view all = std::string_view(bytes_).substr(begin_);
    size_t end = all.size();
    if (end > 0 && all[end - 1] == '\n') --end;
    if (end > 0 && all[end - 1] == '\r') --end;
    // With end at 0, end - 1 would wrap round and search the whole text.
    size_t ending = end == 0 ? npos : all.find_last_of("\r\n", end - 1);
    size_t start = ending == npos ? 0 : ending + 1;
    return Trimmed(all.substr(start, end - start)).empty();
}

void ProfileText::InsertLine(size_t at, std::string_view text) {
    std::string line(text);
    line += newline_;
    // A last line without an ending needs one before anything can follow it; in a
    // file of CR LF endings, one that ends in a lone CR was cut off after it.
    if (at == bytes_.size() && at > begin_ && bytes_.back() != '\n') {
        // For "[s]\nk=1" an empty line goes in as "\n\n": the first ends "k=1", the second is the
        // empty line. After a lone CR in a CR LF file, the "\n" completes the pair.
        if (bytes_.back() != '\r')
            line.insert(0, newline_);
        else if (newline_ == "\r\n")
            line.insert(0, "\n");
    }
    bytes_.insert(at, line);
}

void ProfileText::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    key = Trimmed(key);
    std::optional<Line> header = FindSection(section);
    if (!header) {
        // A new section goes at the end, set apart by one empty line.
        if (bytes_.size() > begin_ && !LastLineIsBlank()) InsertLine(bytes_.size(), "");
        InsertLine(bytes_.size(), "[" + std::string(Trimmed(section)) + "]");
        InsertLine(bytes_.size(), std::string(key) + "=" + std::string(value));
        return;
    }
    // Moves on past each key but not past comments or blank lines, so a new key lands above a
    // comment that leads into the next section. In a section without keys it stays right below the
    // header.
    size_t insertAt = header->end;
    for (size_t at = header->end; at < bytes_.size();) {
        Line line = LineAt(at);
        if (line.kind == Kind::Section) break;
        if (line.kind == Kind::Key) {
            if (ansi::EqualNoCase(line.name, key)) {
                // Keep the line up to and including "=", and the blanks after it, as it
                // was written ("key = old" becomes "key = new").
                size_t equals =
                    bytes_.find('=', static_cast<size_t>(line.name.data() - bytes_.data()));
                size_t valueAt = equals + 1;
                while (valueAt < line.textEnd && IsBlank(bytes_[valueAt]))
                    ++valueAt;
                // In "k = old" the "=" is at 2 and the value at 4, so three bytes are replaced.
                // Blanks after the old value go with it. The line's views may be stale from here
                // on, hence the return at once.
                bytes_.replace(valueAt, line.textEnd - valueAt, value);
                return;
            }
            insertAt = line.end;
        }
        at = line.end;
    }
    InsertLine(insertAt, std::string(key) + "=" + std::string(value));
}

void ProfileText::DeleteKey(std::string_view section, std::string_view key) {
    std::optional<Line> header = FindSection(section);
    if (!header) return;
    key = Trimmed(key);
    // The result is built in a second string, so offsets and views into the held bytes stay valid
    // through the loop.
    std::string kept(bytes_, 0, header->end);
    size_t at = header->end;
    while (at < bytes_.size()) {
        Line line = LineAt(at);
        if (line.kind == Kind::Section) break;
        if (!(line.kind == Kind::Key && ansi::EqualNoCase(line.name, key)))
            kept.append(bytes_, line.start, line.end - line.start);
        at = line.end;
    }
    // Here the position is the next header or the end of the text, where nothing is added. Later
    // sections are copied unread, even one of the same name.
    kept.append(bytes_, at, npos);
    bytes_ = std::move(kept);
}

void ProfileText::DeleteSection(std::string_view section) {
    section = Trimmed(section);
    std::string kept(bytes_, 0, begin_);
    kept.reserve(bytes_.size());
    bool dropping = false;
    for (size_t at = begin_; at < bytes_.size();) {
        Line line = LineAt(at);
        // Decided afresh at each header and false before the first, so lines above all sections
        // stay. Comments below a dropped header go with it, even those written about the next
        // section.
        if (line.kind == Kind::Section) dropping = ansi::EqualNoCase(line.name, section);
        if (!dropping) kept.append(bytes_, line.start, line.end - line.start);
        at = line.end;
    }
    bytes_ = std::move(kept);
}

} // namespace kernel

// The text of one settings file (an INI file), read and edited in memory.
//
// A file is a sequence of lines. A line whose first non-blank character is
// "[" opens a section named by what follows up to "]"; a line holding "="
// inside a section is a key, its name before the first "=" and its value after
// it, both without surrounding blanks; a line starting with ";" is a comment.
// Names are compared without regard to ANSI letter case, and the first of
// several sections or keys of one name is the one that counts. A NUL byte ends
// the meaningful text of its line. Every line the reader does not understand is
// kept as it is: an edit changes only the bytes it must, and the file keeps its
// line-ending style (that of its first line ending; LF when it has none yet). A
// line ends with CR LF, LF or a CR alone. A UTF-8 byte-order mark at the start of
// the file is skipped by every reader and kept by every edit.
//
// The text is held as the file's bytes and scanned on each call, so a large
// file costs its own size and no more.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kernel {

class ProfileText {
  public:
    explicit ProfileText(std::string bytes);

    // The value of the key in the first section of that name, or nothing.
    std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;

    // Names in file order, each once (its first spelling); empty names are left out.
    std::vector<std::string_view> SectionNames() const;
    std::vector<std::string_view> KeyNames(std::string_view section) const;

    // Sets the key's value, adding the key after the section's last key and the
    // section at the end of the file when they are missing.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    // Removes every line of the key in the section's first occurrence.
    void DeleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with all its lines.
    void DeleteSection(std::string_view section);

    const std::string& Bytes() const { return bytes_; }

  private:
    enum class Kind { Other, Section, Key };
    struct Line {
        size_t start = 0;   // first byte
        size_t textEnd = 0; // the line ending starts here
        size_t end = 0;     // first byte of the next line
        Kind kind = Kind::Other;
        std::string_view name;  // section or key name
        std::string_view value; // key value
    };

    Line LineAt(size_t start) const;
    // The header line of the first section of that name, if any.
    std::optional<Line> FindSection(std::string_view section) const;
    bool LastLineIsBlank() const;
    // Inserts a complete line at byte `at`, which is the start of a line or the end.
    void InsertLine(size_t at, std::string_view text);

    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

    std::string bytes_;
    size_t begin_ = 0; // the first line starts here, after a byte-order mark
    std::string newline_;
};

} // namespace kernel

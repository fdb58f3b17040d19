// The platform's help files: plain text in a small format of their own.
//
//   ; a line that starts with a semicolon is a comment
//   #TITLE Zandorine Help          the viewer's caption (optional)
//   #CONTENTS 1                    the topic that HELP_CONTENTS opens (else the first)
//   #TOPIC 1 Contents              a topic: its number and its title; the lines that
//   ...                            follow, up to the next #TOPIC, are its text
//   -> 20 The settings             a link: shown as its text; choosing it opens topic 20
//
// The text of a topic is a sequence of paragraphs separated by empty lines. The lines of
// a paragraph are joined with blanks and wrapped at the window's width, except that a
// line that begins with a blank stands on a line of its own (for lists and tables), as
// does a link. A heading is a paragraph of its own. Lines end with LF or CR LF; the text is Windows
// ANSI (code page 1252) like every other text of the platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace user::help {

// One line as the viewer lays it out before wrapping: a paragraph (or a piece of one
// that starts on a new line), a link, or an empty line between paragraphs.
struct HelpLine {
    std::string text;
    int link = -1; // the topic a link opens, -1 for plain text
};

struct HelpTopic {
    int number = 0;
    std::string title;
    std::vector<HelpLine> lines;
};

struct HelpFile {
    std::string title;
    int contents = -1; // -1: the first topic
    std::vector<HelpTopic> topics;

    // The topic of the number, or null.
    const HelpTopic* find(int number) const;
    // The contents topic (null only for a file without topics).
    const HelpTopic* contentsTopic() const;
};

// Nothing when the text holds no topic.
std::optional<HelpFile> ParseHelpFile(std::string_view text);

} // namespace user::help

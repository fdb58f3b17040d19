/*
 * Turns help text in a line-based markup into numbered topics of text lines and links, and finds
 * topics by number. Parsing is one pass: a `#TOPIC` line opens a topic and body lines go to the
 * one opened last, so text before the first topic is dropped. The lookups return pointers into
 * `topics`, which hold only while that vector is unchanged.
 */
#include "user/help/help_file.h"

#include "kernel/ansi_case.h"

#include <cstdlib>

namespace user::help {

namespace {

// The word must be followed by a blank or the end of the line, so "#TITLES" is not taken for
// "#TITLE".
bool StartsWithWord(std::string_view line, std::string_view word) {
    return line.size() >= word.size() &&
           kernel::ansi::EqualNoCase(line.substr(0, word.size()), word) &&
           (line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t');
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A number at the start of `text`, and the rest after it; nothing without digits.
std::optional<int> LeadingNumber(std::string_view& text) {
    text = Trim(text);
    size_t digits = 0;
    while (digits < text.size() && digits < 9 && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits == 0) return std::nullopt;
    // `atoi` needs a terminated string, which a view does not promise; nine digits at most keep
    // the value within `int`.
    int value = std::atoi(std::string(text.substr(0, digits)).c_str());
    text = Trim(text.substr(digits));
    return value;
}

} // namespace

const HelpTopic* HelpFile::find(int number) const {
    for (const HelpTopic& topic : topics)
        if (topic.number == number) return &topic;
    return nullptr;
}

const HelpTopic* HelpFile::contentsTopic() const {
    // A contents number that names no topic falls back to the first topic; the result is null only
    // when there are no topics.
    if (const HelpTopic* topic = find(contents); topic && contents >= 0) return topic;
    return topics.empty() ? nullptr : &topics.front();
}

std::optional<HelpFile> ParseHelpFile(std::string_view text) {
    HelpFile file;
    HelpTopic* current = nullptr;
    bool joinable = false; // the last line is text that the next text line continues
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == ';') continue;
        if (StartsWithWord(line, "#TITLE")) {
            file.title = std::string(Trim(line.substr(6)));
            continue;
        }
        if (StartsWithWord(line, "#CONTENTS")) {
            std::string_view rest = line.substr(9);
            if (auto number = LeadingNumber(rest)) file.contents = *number;
            continue;
        }
        if (StartsWithWord(line, "#TOPIC")) {
            std::string_view rest = line.substr(6);
            auto number = LeadingNumber(rest);
            if (!number) continue;
            file.topics.push_back(HelpTopic{*number, std::string(rest), {}});
            // Taken anew after every `push_back`, because growing the vector can move the topics
            // and leave an older pointer dangling.
            current = &file.topics.back();
            joinable = false;
            continue;
        }
        if (!current) continue;
        std::string_view body = line;
        if (body.substr(0, 3) == "-> ") {
            std::string_view rest = body.substr(3);
            // An arrow without a number after it is no link and goes on as ordinary text.
            if (auto number = LeadingNumber(rest)) {
                current->lines.push_back(HelpLine{std::string(rest), *number});
                joinable = false;
                continue;
            }
        }
        if (Trim(body).empty()) {
            current->lines.push_back(HelpLine{});
            joinable = false;
            continue;
        }
        bool ownLine = body.front() == ' ' || body.front() == '\t';
        if (joinable && !ownLine) {
            current->lines.back().text += ' ';
            current->lines.back().text += std::string(Trim(body));
        } else {
            current->lines.push_back(HelpLine{std::string(ownLine ? body : Trim(body)), -1});
        }
        // Lines "A screen" and "saver" become "A screen saver", while an indented line keeps its
        // indent and nothing is joined to it.
        joinable = !ownLine;
    }
    // Blank lines at the end of a topic are only the gap before the next one.
    for (HelpTopic& topic : file.topics)
        while (!topic.lines.empty() && topic.lines.back().link < 0 &&
               Trim(topic.lines.back().text).empty())
            topic.lines.pop_back();
    // Text without a single valid `#TOPIC` line does not count as a help file, even if it has a
    // title.
    if (file.topics.empty()) return std::nullopt;
    return file;
}

} // namespace user::help

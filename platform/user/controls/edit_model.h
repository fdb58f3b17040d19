// The text and selection of a single-line edit control, without any drawing.
//
// The selection runs from `anchor` to `caret` (either may be the larger); typing
// replaces it. Positions are character indices 0 to size().
#pragma once

#include <cstddef>
#include <string>

namespace user::controls {

// The text may be a password: no copy of it is left behind in memory that the model lets
// go of (a buffer it outgrows, the text it replaces, its own storage when it ends).
class EditModel {
  public:
    static constexpr size_t kDefaultLimit = 30000;

    EditModel() = default;
    EditModel(const EditModel& other) = default;
    EditModel& operator=(const EditModel& other);
    ~EditModel();

    const std::string& text() const { return text_; }
    size_t caret() const { return caret_; }
    size_t anchor() const { return anchor_; }
    size_t selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    size_t selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    bool hasSelection() const { return caret_ != anchor_; }
    size_t limit() const { return limit_; }

    // A limit of 0 stands for the largest text a control holds.
    void setLimit(size_t limit) { limit_ = limit == 0 ? kDefaultLimit : limit; }

    // Replaces the whole text (cut to no limit: the program may set any text), caret at
    // its start and nothing selected.
    void setText(std::string text);

    // Selects from `start` to `end`, each brought into the text; the caret goes to `end`.
    void select(size_t start, size_t end);
    // Moves the caret; with `extend` the anchor stays, else it follows.
    void moveCaret(size_t position, bool extend);

    // Replaces the selection by `typed`, cut so that the text stays within the limit.
    // Gives false when nothing could be inserted because the limit was reached (and
    // leaves the text as it was then).
    bool insert(const std::string& typed);
    // Backspace: deletes the selection, else the character before the caret.
    bool backspace();
    // Delete: deletes the selection, else the character after the caret.
    bool deleteForward();

    // The start of the word before / after a position (for Ctrl+Left and Ctrl+Right).
    size_t wordLeft(size_t position) const;
    size_t wordRight(size_t position) const;

  private:
    bool eraseSelection();
    // Makes room for `extra` more characters, moving the text to a new buffer and clearing
    // the old one when it is too small.
    void reserveFor(size_t extra);

    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    size_t limit_ = kDefaultLimit;
};

} // namespace user::controls

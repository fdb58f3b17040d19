/*
 * Keeps one line of text with a caret, an anchor and a length limit, and applies editing steps to
 * them. The selection is the stretch between caret and anchor; insert, backspace and deleteForward
 * remove it first through eraseSelection, which leaves both at its start. They return false when
 * they changed nothing. Storage about to be replaced goes through Wipe, so insert must call
 * reserveFor before it adds text: std::string would otherwise move to a larger buffer by itself.
 */
#include "user/controls/edit_model.h"

#include <algorithm>

namespace user::controls {

namespace {

// Overwrites every byte the string holds, up to its capacity, through volatile stores that
// the compiler keeps, and leaves it empty.
void Wipe(std::string& text) {
    text.resize(text.capacity());
    volatile char* bytes = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i] = 0;
    text.clear();
}

} // namespace

EditModel& EditModel::operator=(const EditModel& other) {
    if (this == &other) return *this;
    Wipe(text_);
    text_.reserve(other.text_.capacity());
    text_ = other.text_;
    caret_ = other.caret_;
    anchor_ = other.anchor_;
    limit_ = other.limit_;
    return *this;
}

EditModel::~EditModel() {
    Wipe(text_);
}

void EditModel::reserveFor(size_t extra) {
    if (text_.size() + extra <= text_.capacity()) return;
    std::string larger;
    larger.reserve(std::max(2 * text_.capacity(), text_.size() + extra));
    larger = text_;
    // Cleared before the swap, because `larger` then takes over the old buffer and frees it on
    // return.
    Wipe(text_);
    text_.swap(larger);
}

void EditModel::setText(std::string text) {
    Wipe(text_);
    text_.swap(text);
    // Swapping short strings may copy characters instead of exchanging buffers, so the argument is
    // cleared too.
    Wipe(text);
    caret_ = anchor_ = 0;
}

void EditModel::select(size_t start, size_t end) {
    anchor_ = std::min(start, text_.size());
    caret_ = std::min(end, text_.size());
}

void EditModel::moveCaret(size_t position, bool extend) {
    caret_ = std::min(position, text_.size());
    if (!extend) anchor_ = caret_;
}

bool EditModel::eraseSelection() {
    if (!hasSelection()) return false;
    size_t start = selectionStart();
    text_.erase(start, selectionEnd() - start);
    caret_ = anchor_ = start;
    return true;
}

bool EditModel::insert(const std::string& typed) {
    size_t selected = selectionEnd() - selectionStart();
    size_t kept = text_.size() - selected;
    // The selection counts as free room, since it is about to go: limit 10, 10 characters, 3 of
    // them selected leaves room for 3.
    size_t room = kept < limit_ ? limit_ - kept : 0;
    if (room == 0 && !typed.empty()) {
        return false;
    }
    eraseSelection();
    size_t count = std::min(typed.size(), room);
    reserveFor(count);
    text_.insert(caret_, typed, 0, count);
    caret_ += count;
    anchor_ = caret_;
    return true;
}

bool EditModel::backspace() {
    if (eraseSelection()) return true;
    if (caret_ == 0) return false;
    text_.erase(caret_ - 1, 1);
    anchor_ = --caret_;
    return true;
}

bool EditModel::deleteForward() {
    if (eraseSelection()) return true;
    if (caret_ >= text_.size()) return false;
    text_.erase(caret_, 1);
    return true;
}

size_t EditModel::wordLeft(size_t position) const {
    position = std::min(position, text_.size());
    // In "one two", position 6 gives 4, and position 4 skips the space and gives 0.
    while (position > 0 && text_[position - 1] == ' ')
        --position;
    while (position > 0 && text_[position - 1] != ' ')
        --position;
    return position;
}

size_t EditModel::wordRight(size_t position) const {
    position = std::min(position, text_.size());
    while (position < text_.size() && text_[position] != ' ')
        ++position;
    while (position < text_.size() && text_[position] == ' ')
        ++position;
    return position;
}

} // namespace user::controls

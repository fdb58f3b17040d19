#include "user/controls/edit_model.h"

#include <algorithm>

namespace user::controls {

void EditModel::setText(std::string text) {
    text_ = std::move(text);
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
    size_t room = kept < limit_ ? limit_ - kept : 0;
    if (room == 0 && !typed.empty()) {
        return false;
    }
    eraseSelection();
    std::string piece = typed.substr(0, std::min(typed.size(), room));
    text_.insert(caret_, piece);
    caret_ += piece.size();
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

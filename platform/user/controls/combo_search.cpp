/*
 * Finds the next entry that begins with given text in one lap around the list, so that a search
 * repeated from the last match steps through all matches in turn.
 */
#include "user/controls/combo_search.h"

#include "kernel/ansi_case.h"

namespace user::controls {

int FindPrefix(const std::vector<std::string>& items, int start, std::string_view prefix) {
    int count = int(items.size());
    if (count == 0) return -1;
    if (start < 0 || start >= count) start = -1;
    // With 3 entries and `start` 1 the indexes tried are 2, 0, 1; with `start` -1 they are 0, 1,
    // 2.
    for (int step = 1; step <= count; ++step) {
        int index = (start + step) % count;
        const std::string& item = items[size_t(index)];
        if (item.size() >= prefix.size() &&
            kernel::ansi::EqualNoCase(std::string_view(item).substr(0, prefix.size()), prefix))
            return index;
    }
    return -1;
}

} // namespace user::controls

// What a drop-down list combo box and the list it opens share.
#pragma once

#include "win16.h"

#include <string>
#include <vector>

namespace user::controls {

struct ComboState {
    std::vector<std::string> items;
    int selection = -1;
    HFONT font = 0;
    bool focused = false;
    HWND list = 0;         // the dropped list while it is open
    int droppedHeight = 0; // the window's height as created: field and opened list
    int fieldHeight = 0;
};

ComboState* FindCombo(HWND combo);

// Selects an entry as the user does: the field shows it and, when the selection
// changed, the parent hears CBN_SELCHANGE.
void ComboUserSelect(HWND combo, int index);
// Closes the dropped list, if it is open; the parent hears CBN_CLOSEUP.
void ComboCloseUp(HWND combo);

// The height of one entry of the list, in the combo box's font.
int ComboItemHeight(HWND combo);

// Creates the dropped list of a combo box, below its field (above when there is no
// room below), showing the selected entry.
HWND CreateComboList(HWND combo);
// Brings the list's highlighted entry and scroll position to the combo's selection.
void ComboListFollowSelection(HWND list);

// A mouse button pressed outside every open list closes the lists, as a click outside
// a menu does; gives true when the press should go no further (it landed on the combo
// box whose list it closed). Modal loops call this for every message before dispatch.
bool CloseDroppedListsFor(const MSG& message);

// Whether a combo box within the top-level window has its list open.
bool HasDroppedList(HWND topLevel);

} // namespace user::controls

// Dialog units: a template's positions and sizes in quarters of the dialog font's
// average character width (x) and eighths of its height (y).
//
// The average width is that of the 52 letters A-Z and a-z, kept as their total width
// rather than rounded to whole pixels: a rounded average makes a template laid out
// for one font too narrow for its texts in a font a shade wider.
#pragma once

namespace user::dialog {

struct BaseUnits {
    int letters52 = 8 * 52; // total width of "A".."Z" and "a".."z" in the dialog font
    int y = 16;             // height of the dialog font
};

inline int UnitsToPixelsX(int units, const BaseUnits& base) {
    return units * base.letters52 / (4 * 52);
}
inline int UnitsToPixelsY(int units, const BaseUnits& base) {
    return units * base.y / 8;
}

} // namespace user::dialog

// Dialog units: a template's positions and sizes in quarters of the dialog font's
// average character width (x) and eighths of its height (y).
#pragma once

namespace user::dialog {

struct BaseUnits {
    int x = 8;  // average character width of the dialog font
    int y = 16; // height of the dialog font
};

inline int UnitsToPixelsX(int units, const BaseUnits& base) {
    return units * base.x / 4;
}
inline int UnitsToPixelsY(int units, const BaseUnits& base) {
    return units * base.y / 8;
}

} // namespace user::dialog

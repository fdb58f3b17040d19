// Loading and saving the settings, and the fixed tables they rest on.
#include "settings/settings.h"

#include "host/host.h"
#include "resources/resource.h"

// Shared state: LoadSaverSettings fills this record, and the setup dialog then works on it
// directly. The load takes the file name and one key name out of SaverStrings, so LoadSaverStrings
// has to run before it. The save functions write to the settings file alone and leave the record
// as it is.
SaverSettingsRecord SaverSettings;
SaverStringsRecord SaverStrings;

const char SaverDisplayName[] = "Zandorine";
const char ColourSettingsFileName[] = "CONTROL.INI";

// The setup dialog finds the row of a stored colour by comparing all three components, so no two
// rows may share a triple. It then selects the row by a search for the name as a prefix, so no
// name may begin another. Changing a triple also leaves colours saved earlier without a row.
const ColourChoice ColourChoices[COLOUR_CHOICE_COUNT] = {
    {"Random Colours", {0, 0, 0}},
    {"Shifting Colours", {65535, 65535, 65535}},
    {"Blue", {0, 0, 127}},
    {"Green", {0, 127, 0}},
    {"Cyan", {0, 127, 127}},
    {"Red", {127, 0, 0}},
    {"Magenta", {127, 0, 127}},
    {"Yellow", {127, 127, 0}},
    {"White", {225, 225, 225}},
    {"Gray", {192, 192, 192}},
    {"Bright Blue", {0, 0, 225}},
    {"Bright Green", {0, 255, 0}},
    {"Bright Cyan", {0, 255, 255}},
    {"Bright Red", {255, 0, 0}},
    {"Bright Magenta", {255, 0, 255}},
    {"Bright Yellow", {255, 255, 0}},
    {"Bright White", {255, 255, 255}},
};

const char* const LineKeyNames[3] = {"Line1", "Line2", "Line3"};
const char* const ColourKeyNames[3] = {"Colour1", "Colour2", "Colour3"};

// Needed before LoadSaverSettings and SaveIntSetting, which both take their file name from here.
// SaverSectionName, which they also depend on, is not set here. LoadString counts the terminator
// in the size it is given, so "control.ini" with its 11 characters needs 12 of the 13 bytes.
void LoadSaverStrings(void) {
    LoadString(SaverInstance, IDS_PWPROTECTED_KEY, SaverStrings.PWProtectedKeyName,
               sizeof SaverStrings.PWProtectedKeyName);
    LoadString(SaverInstance, IDS_SETTINGS_FILE, SaverStrings.SettingsFileName,
               sizeof SaverStrings.SettingsFileName);
    LoadString(SaverInstance, IDS_PASSWORD_SECTION, SaverStrings.PasswordSectionName,
               sizeof SaverStrings.PasswordSectionName);
    LoadString(SaverInstance, IDS_PASSWORD_KEY, SaverStrings.PasswordKeyName,
               sizeof SaverStrings.PasswordKeyName);
    LoadString(SaverInstance, IDS_PASSWORD_MISMATCH, SaverStrings.PasswordMismatchText,
               sizeof SaverStrings.PasswordMismatchText);
    LoadString(SaverInstance, IDS_CHANGE_PASSWORD_CAPTION, SaverStrings.ChangePasswordCaption,
               sizeof SaverStrings.ChangePasswordCaption);
    LoadString(SaverInstance, IDS_OLD_PASSWORD_WRONG, SaverStrings.OldPasswordWrongText,
               sizeof SaverStrings.OldPasswordWrongText);
    LoadString(SaverInstance, IDS_PASSWORD_HELP_FILE, SaverStrings.PasswordHelpFileName,
               sizeof SaverStrings.PasswordHelpFileName);
    LoadString(SaverInstance, IDS_HELP_NO_MEMORY, SaverStrings.HelpNoMemoryText,
               sizeof SaverStrings.HelpNoMemoryText);
}

static int IsScanSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One "%u" conversion: white space, an optional sign, at least one digit. The number is
// kept modulo 65536, as a 16-bit unsigned conversion keeps it, so any length of digits is
// safe; a minus sign negates it modulo 65536, as the C library does for "%u".
static int ScanUnsigned(LPCSTR* text, uint16_t* value) {
    LPCSTR p = *text;
    int negative = 0;
    uint16_t number = 0;
    while (IsScanSpace(*p))
        p++;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p++;
    }
    // On failure neither *text nor *value has been touched, since the scan moves only the local
    // pointer. ParseColourTriple relies on this to leave the component at 0.
    if (*p < '0' || *p > '9') return 0;
    while (*p >= '0' && *p <= '9') {
        // The cast wraps at each digit. For "70000" the value runs 7, 70, 700, 7000 and then 70000
        // - 65536 = 4464.
        number = (uint16_t)(number * 10u + (uint16_t)(*p - '0'));
        p++;
    }
    *value = negative ? (uint16_t)(0u - number) : number;
    *text = p;
    return 1;
}

int ParseColourTriple(LPCSTR text, ColourTriple* colour) {
    uint16_t* components[3] = {&colour->Red, &colour->Green, &colour->Blue};
    int parsed = 0;
    // Cleared first because ScanUnsigned stores only on success. "12abc 3 4" stores 12, stops at
    // the "a" and so gives 12 0 0 with a result of 1.
    colour->Red = 0;
    colour->Green = 0;
    colour->Blue = 0;
    while (parsed < 3 && ScanUnsigned(&text, components[parsed]))
        parsed++;
    return parsed;
}

void LoadSaverSettings(void) {
    // The longest triple that the save functions write, "65535 65535 65535", takes 17 characters.
    // A longer hand-written value is cut to the buffer before it is parsed.
    char value[40];
    int polygon;

    for (polygon = 0; polygon < 3; polygon++)
        SaverSettings.LineCount[polygon] = (int16_t)GetPrivateProfileInt(
            SaverSectionName, LineKeyNames[polygon], 15, SaverStrings.SettingsFileName);

    for (polygon = 0; polygon < 3; polygon++) {
        // The default stands in only for a missing key. A key that is there but holds no number,
        // such as "Colour1=red", is parsed to 0 0 0.
        GetPrivateProfileString(SaverSectionName, ColourKeyNames[polygon], "255 255 255", value,
                                sizeof value, SaverStrings.SettingsFileName);
        ParseColourTriple(value, &SaverSettings.Colour[polygon]);
        // The mode is not stored in the file, so it has to be worked out again whenever a colour
        // is loaded, after the parse has set all three components.
        SaverSettings.ColourMode[polygon] = ColourModeOf(SaverSettings.Colour[polygon]);
    }

    SaverSettings.Sound =
        (int16_t)GetPrivateProfileInt(SaverSectionName, "Sound", 0, SaverStrings.SettingsFileName);
    SaverSettings.ClearScreen = (int16_t)GetPrivateProfileInt(SaverSectionName, "ClearScreen", 0,
                                                              SaverStrings.SettingsFileName);
    SaverSettings.PWProtected = (int16_t)GetPrivateProfileInt(
        SaverSectionName, SaverStrings.PWProtectedKeyName, 0, SaverStrings.SettingsFileName);
}

BOOL SaveIntSetting(LPCSTR section, LPCSTR key, int16_t value) {
    char text[40];
    // A negative value goes out in its unsigned form, and the int16_t cast in LoadSaverSettings
    // turns it back: -1 is written as 65535 and read as -1.
    wsprintf(text, "%u", (UINT)value);
    return WritePrivateProfileString(section, key, text, SaverStrings.SettingsFileName);
}

BOOL SaveColourTriple(LPCSTR key, const ColourTriple* colour) {
    char text[40];
    wsprintf(text, "%u %u %u", colour->Red, colour->Green, colour->Blue);
    return WritePrivateProfileString(SaverSectionName, key, text, ColourSettingsFileName);
}

// The row indexes the table unchecked, so it must lie in 0 to 16. The setup dialog tests its list
// position first and uses SaveColourTriple when nothing is selected.
BOOL SaveColourSetting(LPCSTR key, int row) {
    return SaveColourTriple(key, &ColourChoices[row].Colour);
}

// The user's settings, the texts from the string table and the table of colour choices,
// with their loading from and saving to the settings file.
#pragma once

#include "win16.h"
#include "shared/colour_triple.h"

// The settings of one run, read by LoadSaverSettings. LineCount is stored as read, not
// bounded; the animation brings it into 0 to 40.
typedef struct tagSaverSettingsRecord {
    int16_t LineCount[3];   // "Line1" to "Line3", default 15
    ColourTriple Colour[3]; // "Colour1" to "Colour3", default 255 255 255
    int ColourMode[3];      // Fixed, Random or Shifting, derived from Colour
    int16_t Sound;          // "Sound": bounces play their clips
    int16_t ClearScreen;    // "ClearScreen": the saver paints its window black
    int16_t PWProtected;    // PWProtectedKeyName: the password guards the wake-up
} SaverSettingsRecord;

extern SaverSettingsRecord SaverSettings;

// The settings keys of the three polygons' line counts and colours, polygon 1 first.
extern const char* const LineKeyNames[3];   // "Line1" to "Line3"
extern const char* const ColourKeyNames[3]; // "Colour1" to "Colour3"

// The texts of string resources 1000 to 1006, 1008 and 1009, each cut to its buffer.
typedef struct tagSaverStringsRecord {
    char PWProtectedKeyName[22];    // 1000 "PWProtected"
    char SettingsFileName[13];      // 1001 "control.ini"
    char PasswordSectionName[22];   // 1002 "ScreenSaver"
    char PasswordKeyName[16];       // 1003 "Password"
    char PasswordMismatchText[255]; // 1004
    char ChangePasswordCaption[30]; // 1005 "Change Password"
    char OldPasswordWrongText[255]; // 1006
    char HelpNoMemoryText[255];     // 1008
    char PasswordHelpFileName[13];  // 1009 "control.hlp"
} SaverStringsRecord;

extern SaverStringsRecord SaverStrings;

// One named colour of the setup dialog's colour lists.
typedef struct tagColourChoice {
    const char* Name;
    ColourTriple Colour;
} ColourChoice;

#define COLOUR_CHOICE_COUNT 17
// Row 0 "Random Colours", row 1 "Shifting Colours", then fifteen fixed colours; the row
// number is the position in each colour list.
extern const ColourChoice ColourChoices[COLOUR_CHOICE_COUNT];

// The name shown in the captions of the password prompt, its notice and the help failure
// message. Not a settings name: the section comes from string 1007.
extern const char SaverDisplayName[];

// The file name with which the colour keys are written; the same file as SettingsFileName,
// since file names are compared without regard to case.
extern const char ColourSettingsFileName[];

void LoadSaverStrings(void);
void LoadSaverSettings(void);

// Writes value as an unsigned decimal number ("%u", so -1 is written as 65535) under key in
// section of SettingsFileName. Gives what WritePrivateProfileString gives: 0 when the write
// failed.
BOOL SaveIntSetting(LPCSTR section, LPCSTR key, int16_t value);

// Writes the triple of ColourChoices row `row` as "%u %u %u" under key ("Colour1" to
// "Colour3") in SaverSectionName of ColourSettingsFileName. Gives 0 when the write failed.
BOOL SaveColourSetting(LPCSTR key, int row);

// Writes any triple in the same way; the setup dialog keeps a stored colour that no row
// names with it.
BOOL SaveColourTriple(LPCSTR key, const ColourTriple* colour);

// Parses text as up to three unsigned decimal numbers separated by white space, as the C
// library's sscanf does with "%u %u %u", each cut to 16 bits; parsing stops at the first
// item that is not a number and a component not parsed is 0. Gives the number of
// components parsed.
int ParseColourTriple(LPCSTR text, ColourTriple* colour);

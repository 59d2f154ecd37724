#pragma once
// What the brightness dialog shows and does, whichever toolkit draws it: the
// Qt window's tests and the Win32 dialog's tests run these same cases.
namespace volten::test {

// The level the dialog opens on: the screen's, or the stored one when the
// screen's ramp cannot be read (the screen's ramp is at 77).
struct BrightnessOpenCase {
    const char* name;
    bool readable;
    int stored;
    int shown;
    int tipLevel;  // the tool tip's level; -1: no tip yet
};
inline constexpr int kBrightnessScreenLevel = 77;
inline constexpr BrightnessOpenCase kBrightnessOpenCases[] = {
    {"screen read back", true, 200, 77, 77},
    {"unreadable, stored below 0: clamped", false, -50, 0, 0},
    {"unreadable, stored 1: the initial position, no tip yet", false, 1, 1, -1},
};

// Keys on the track bar from the screen's level, and the position after each.
enum class TrackKey { PageUp, Left, End };
struct BrightnessKeyStep {
    TrackKey key;
    int position;
};
inline constexpr BrightnessKeyStep kBrightnessKeySteps[] = {
    {TrackKey::PageUp, 82},
    {TrackKey::Left, 81},
    {TrackKey::End, 256},
};

}  // namespace volten::test

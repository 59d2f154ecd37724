#pragma once
#include <optional>

namespace volten {

// The screen's backlight, moved by the brightness level (0 ... 256): 128 puts
// it back where the user had it when the program started, a lower level dims
// it in proportion, a higher one brightens it up to the maximum at 256. A
// backend gives the user's own level back when the program ends, unless
// someone moved the backlight since the program last set it.
class Backlight {
public:
    virtual ~Backlight() = default;
    // Whether the screen has a backlight this backend can move.
    virtual bool Present() = 0;
    // Moves the backlight to the level (held within 0 ... 256); false when it
    // could not.
    virtual bool SetLevel(int level) = 0;
    // The level the backlight stands at now; nothing without a backlight.
    virtual std::optional<int> Level() = 0;
};

// The backlight value for a level, given the user's value at the start and
// the device's maximum: below 128 the share of the user's value that the
// level's gamma ramp gives of the light, (level + 128) / 256, so level 0
// halves it and never turns a lit backlight off; above 128 a straight line
// from the user's value to the maximum at 256.
int BacklightValue(int level, int user, int maximum);
// The level a backlight value stands for: one whose value is nearest to it,
// 128 for the user's own value.
int BacklightLevel(int value, int user, int maximum);

}  // namespace volten

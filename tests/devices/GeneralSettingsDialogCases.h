#pragma once
// What the general settings dialog shows and stores, whichever toolkit draws
// it: the Qt window's tests and the Win32 dialog's tests run these cases.
#include <array>

namespace volten::test {

// The main window's figures the dialog opens on: the defaults, but a CPU
// rating of 250 from the settings file and a price of 0.
inline constexpr int kOpenCpuRating = 250;
inline constexpr double kOpenRate = 0;
inline constexpr const char* kOpenRateText = "0.01";
inline constexpr const char* kOpenTotal = "计算机总功率： 390 瓦.";

// Text typed into a rating box (0 CPU ... 6 others) and left: the value it
// stands for, and the total then. A letter is refused as it is typed.
struct RatingTyped {
    int box;
    const char* text;
    int value;
    const char* total;
};
inline constexpr RatingTyped kRatingsTyped[] = {
    {2, "250", 200, "计算机总功率： 545 瓦."},
    {4, "0", 1, "计算机总功率： 531 瓦."},
    {6, "", 1, "计算机总功率： 452 瓦."},
    {5, "x7", 7, "计算机总功率： 449 瓦."},
};
// The ratings stored when the dialog closes after the typing above.
inline constexpr std::array<int, 7> kRatingsStored{200, 20, 200, 20, 1, 7, 1};

// The price: one step up from where it opened, then a price typed beyond the
// range and left: it is held at 10 and stored so.
inline constexpr const char* kRateAfterStepUp = "0.02";
inline constexpr const char* kRateTyped = "25";
inline constexpr const char* kRateTypedShown = "10.00";
inline constexpr double kRateStored = 10;

}  // namespace volten::test

#pragma once
// The brightness dialog's rules (TForm3), without the window: the track bar's
// position and tool tip, every change on the screen at once, "默认" for the
// neutral level, and the store when the dialog closes, however it closes. The
// window shows these values and passes the user's changes in.
#include <functional>
#include <string>

#include "config/IniFile.h"
#include "hardware/Backlight.h"
#include "hardware/Gamma.h"
#include "hardware/Platform.h"
#include "screen/Brightness.h"

namespace volten {

// What the brightness dialog works on: the backlight, or else gamma, carries
// the level to the screen; settings receives it when the dialog closes.
struct BrightnessDialogPorts {
    Gamma& gamma;
    IniFile& settings;
    Backlight& backlight = NullBacklight();
};

class BrightnessDialog {
public:
    explicit BrightnessDialog(BrightnessDialogPorts ports);

    // What the dialog shows; as designed until FormCreate fills it.
    int TntTrackBar1 = 1;          // the track bar's position, the level shown: 0 ... 256
    std::string TntTrackBar1Hint;  // its tool tip; set by the first change of the position
    std::string CannotDim;         // kCannotDimText where nothing can dim this screen, else empty

    // Called after every change of the values above, so a window can show them.
    std::function<void()> changed;

    // The track bar at the screen's level, or at the stored one when it
    // cannot be read (no backlight, no X display, no RandR gamma); and the
    // note when nothing can dim the screen.
    void FormCreate();
    // The track bar moved (by the user or by the rules): the position is held
    // within 0 ... 256; a new position is on the screen at once and in the tool
    // tip; the same position runs nothing.
    void SetTntTrackBar1(int position);
    // "默认": the neutral position, and its ramp applied once more.
    void TntBitBtn12Click();
    // The store, however the dialog closes: [Monitor] Brightness := the
    // position. Answers the level stored.
    int FormClose();

private:
    void TntTrackBar1Change();

    ScreenLight light_;
    IniFile& settings_;
};

}  // namespace volten

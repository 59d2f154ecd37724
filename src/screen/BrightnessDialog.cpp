/*
 * Holds the brightness dialog's state and applies it. Each position change goes through
 * SetTntTrackBar1, which clamps it, puts it on the screen, renews the tool tip and calls changed.
 * FormClose writes the final position to the settings.
 */
#include "screen/BrightnessDialog.h"

#include <algorithm>

#include "screen/Brightness.h"
#include "screen/MonitorSettings.h"

namespace volten {

BrightnessDialog::BrightnessDialog(BrightnessDialogPorts ports)
    : light_{ports.gamma, ports.backlight}, settings_(ports.settings) {}

void BrightnessDialog::FormCreate() {
    CannotDim = CanDimScreen(light_) ? "" : kCannotDimText;
    // The stored level is read only when the screen's own level is unknown.
    SetTntTrackBar1(GetScreenBrightness(light_).value_or(LoadMonitorSettings(settings_).Brightness));
}

void BrightnessDialog::SetTntTrackBar1(int position) {
    position = std::clamp(position, kMinBrightness, kMaxBrightness);
    if (position == TntTrackBar1) return;
    TntTrackBar1 = position;
    TntTrackBar1Change();
}

void BrightnessDialog::TntTrackBar1Change() {
    SetScreenBrightness(light_, TntTrackBar1);
    TntTrackBar1Hint = BrightnessToolTip(TntTrackBar1);
    if (changed) changed();
}

void BrightnessDialog::TntBitBtn12Click() {
    SetTntTrackBar1(kNeutralBrightness);
    // Applies the level again because SetTntTrackBar1 runs nothing when the position is already
    // 128.
    SetScreenBrightness(light_, TntTrackBar1);
}

int BrightnessDialog::FormClose() {
    SaveMonitorSettings(settings_, MonitorSettings{TntTrackBar1});
    return TntTrackBar1;
}

}  // namespace volten

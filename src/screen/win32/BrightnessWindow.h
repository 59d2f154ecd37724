#pragma once
// TForm3 as a Win32 dialog: a thin window over BrightnessDialog. The track
// bar shows the rules' position and tool tip; every move goes to them at once;
// the level is stored however the dialog closes ("确定", Esc, the close box,
// the program's end).
#include <windows.h>

#include "screen/BrightnessDialog.h"

namespace volten {

// The "屏幕省电设置" entry: the dialog over owner, modal; answers the level stored.
int RunBrightnessDialog(HWND owner, BrightnessDialogPorts ports);

}  // namespace volten

#pragma once
// TForm2 as a Win32 dialog, "常规设置": a thin window over GeneralSettings.
// The device boxes, autorun and no-splash act when clicked; the ratings and
// the price are stored however the dialog closes ("确定", Esc, the close box,
// the program's end).
#include <windows.h>

#include <functional>
#include <string>

#include "config/Locale.h"
#include "devices/GeneralSettings.h"

namespace volten {

// The "常规设置" entry: the dialog over owner, modal. An error of the
// creation or of a click is shown through showError and the dialog goes on;
// an error of the store is thrown after the window has gone.
void ShowGeneralSettings(HWND owner, GeneralSettingsPorts ports, const LocaleConventions& locale,
                         const std::function<void(const std::string&)>& showError);

}  // namespace volten

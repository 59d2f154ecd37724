#pragma once
// TForm4 as a Win32 dialog: a thin window over EnergyPlanDialog. It shows the
// rules' values, passes the user's changes to them and stores through them
// however it closes: "确定", Esc, the close box (a store the settings file
// refuses is shown and keeps the dialog open), or the program's end (stored,
// nothing shown).
#include <windows.h>

#include "leave/EnergyPlanDialog.h"

namespace volten {

// The main window's entry: the dialog over owner, modal; answers the plan it
// confirmed (currentPlan when nothing could be stored).
int RunEnergyPlanDialog(HWND owner, EnergyPlanPorts ports, int currentPlan);

}  // namespace volten

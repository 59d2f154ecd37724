#pragma once
// The main window's dialogs as the program opens them: each gets its ports
// from its MainState verb; the window returns through the After… verb.
#include "app/MainState.h"
#include "app/forms/MainForm.h"
#include "app/forms/SplashForm.h"
#include "core/Timers.h"

namespace volten {

TForm1::Dialogs ProgramDialogs(MainState& state, TimerService& timers, TForm8::TrayPlace trayPlace);

}  // namespace volten

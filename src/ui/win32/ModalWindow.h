#pragma once
// A window of the program's own class shown modally: its owner disabled
// while it is open, the keyboard navigation of a dialog, and the program's
// end (WM_QUIT) ending it as well; the quit is passed on to the loop outside.
#include <windows.h>

namespace volten::win32 {

enum class ModalEnd {
    kClosed,      // the window was destroyed (by itself, its buttons, its close box)
    kProgramEnd,  // the program ended under it: the window is destroyed here
};

// Runs the thread's messages until window is destroyed or WM_QUIT arrives.
ModalEnd RunModalWindow(HWND window, HWND owner);

// Whether WM_QUIT was seen by a modal loop (it stays posted for the outer loops).
bool QuitSeen();

}  // namespace volten::win32

#pragma once
// What the Win32 dialogs share: the common controls they use, their font,
// UTF-8 text in and out of controls, tool tips, and the client size in pixels.
#include <windows.h>

#include <string>

namespace volten::win32 {

// Registers the common control classes the dialogs use (list view, date-time
// picker, up-down, track bar, tool tips); once per process.
void InitDialogControls();

// The dialog font by the system's default locale: "宋体" 9 points for Chinese
// (PRC), else Tahoma 8 points; set on the dialog and every control in it.
void ApplyDialogFont(HWND dialog);

// A control's text as UTF-8, and back.
std::string ControlText(HWND control);
std::string ItemText(HWND dialog, int id);
void SetControlText(HWND control, const std::string& utf8);
void SetItemText(HWND dialog, int id, const std::string& utf8);

// A check box or radio button: ticked or not.
bool IsTicked(HWND dialog, int id);
void SetTicked(HWND dialog, int id, bool ticked);

// The template's controls placed with each dialog unit as 1.5 pixels, the
// units of the template's font ("宋体" 9 points) where it is installed: a
// system that substitutes a font of other widths would stretch the layout
// past the fixed client area otherwise.
void PlaceInPixels(HWND dialog);

// The dialog's client area made exactly width x height pixels.
void SetClientSize(HWND dialog, int width, int height);

// Every settings dialog's layout at WM_INITDIALOG: its controls in pixels
// (PlaceInPixels), the dialog font, and the client area width x height.
void LayOutDialog(HWND dialog, int width, int height);

// A box placed in the gap of blanks its label leaves for it (lead: the
// label's text before the gap, gap: the blanks), and the label cut away
// where the box lies, so that neither paints over the other. A spin box's
// arrows, if any, are moved back into the box.
void PlaceInLabelGap(HWND label, HWND box, const wchar_t* lead, const wchar_t* gap, HWND arrows = nullptr);

// A tool tip window for the dialog's controls (destroyed with the dialog).
HWND CreateTips(HWND dialog, int showDelayMs, int showForMs);
// The tip of one control: set, changed, or removed with empty text.
void SetTip(HWND tips, HWND control, const std::string& utf8);
// What a control's tip says ("" for none).
std::string TipText(HWND tips, HWND control);

}  // namespace volten::win32

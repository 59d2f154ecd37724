#pragma once
// The control ids of the brightness dialog's template (BrightnessWindow.rc).
#define IDC_BRIGHTNESS_TEXT 1001
#define IDC_BRIGHTNESS_GROUP 1002
#define IDC_BRIGHTNESS_TRACK 1003
#define IDC_BRIGHTNESS_DEFAULT 1004
#define IDC_BRIGHTNESS_CANNOT_DIM 1005

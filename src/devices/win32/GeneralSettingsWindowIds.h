#pragma once
// The control ids of the general settings dialog's template (GeneralSettingsWindow.rc).
#define IDC_GENERAL_INTRO 1001
#define IDC_GENERAL_AUTORUN 1002
#define IDC_GENERAL_NOSPLASH 1003
#define IDC_GENERAL_PRICE_LABEL 1004
#define IDC_GENERAL_PRICE 1005
#define IDC_GENERAL_PRICE_SPIN 1006
#define IDC_GENERAL_PRICE_UNIT 1007
#define IDC_GENERAL_RATINGS_GROUP 1008
#define IDC_GENERAL_RATINGS_HEADER 1009
#define IDC_GENERAL_TOTAL 1010
#define IDC_GENERAL_DEVICES_GROUP 1011
// Row i of the ratings (0 CPU ... 6 others): its component's name, its caption, its box, its arrows.
#define IDC_GENERAL_NAME 1100
#define IDC_GENERAL_CAPTION 1110
#define IDC_GENERAL_RATING 1120
#define IDC_GENERAL_RATING_SPIN 1130
// The device boxes, IDC_GENERAL_DEVICE + the device kind.
#define IDC_GENERAL_DEVICE 1200

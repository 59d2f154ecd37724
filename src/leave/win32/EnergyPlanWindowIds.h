#pragma once
// The control ids of the energy plan dialog's template (EnergyPlanWindow.rc).
#define IDC_PLAN_INTRO 1001
#define IDC_PLAN_LIST_LABEL 1002
#define IDC_PLAN_LIST 1003
#define IDC_PLAN_LEAVE_LABEL 1004
#define IDC_PLAN_LEAVE_TIME 1005
#define IDC_PLAN_LEAVE_SPIN 1006
#define IDC_PLAN_BOXES_GROUP 1007
#define IDC_PLAN_CLOSE_LABEL 1008
#define IDC_PLAN_CLOSE_TIME 1009
#define IDC_PLAN_CLOSE_SPIN 1010
#define IDC_PLAN_MODE_GROUP 1011
#define IDC_PLAN_EXCLUDE_LABEL 1012
#define IDC_PLAN_EXCLUDE 1013
#define IDC_PLAN_BROWSE 1014
// The check boxes, IDC_PLAN_BOX + their PlanDialogBox index.
#define IDC_PLAN_BOX 1100
// The mode radio buttons, IDC_PLAN_MODE + the mode (0 standby ... 3 forced shutdown).
#define IDC_PLAN_MODE 1200

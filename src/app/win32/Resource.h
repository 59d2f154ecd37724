#pragma once
// The program's resources: its icon and the artwork's pictures (PNG files
// rasterised from ui/art at build time).
#define IDI_VOLTEN 1

#define IDR_ART_VOLTEN 201
#define IDR_ART_ROW_ENERGY 202
#define IDR_ART_ROW_MONEY 203
#define IDR_ART_ROW_POWER 204
#define IDR_ART_ROW_LIFE 205
#define IDR_ART_ROW_OIL 206
#define IDR_ART_ROW_CO2 207
#define IDR_ART_ENTRY_GENERAL 208
#define IDR_ART_ENTRY_SCREEN 209
#define IDR_ART_ENTRY_PLAN 210
#define IDR_ART_ENTRY_TIMER 211
#include "ui/win32/ArtIds.h"  // IDR_ART_CLOCK: the task list editor's picture

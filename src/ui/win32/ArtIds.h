#pragma once
// Resource ids of the pictures that windows outside the program shell draw
// (RCDATA PNG files the program's resources carry; in a test program without
// them DrawArt draws nothing).
#define IDR_ART_CLOCK 212

#pragma once
// The artwork in the program's resources: PNG pictures rasterised from the
// SVG files at build time (RCDATA), drawn with GDI+ so that their alpha
// blends with what is under them; and the GDI+ shapes the painted
// backgrounds are made of.
#include <windows.h>

namespace volten::win32 {

// GDI+ for the program's life: made once in wWinMain before any window.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR token_ = 0;
};

// Draws the PNG resource (RCDATA id) stretched into the rectangle; nothing
// when the resource is missing or cannot be read.
void DrawArt(HDC dc, int resourceId, const RECT& where);

// Painting with antialiased shapes on a device context (coordinates in pixels).
struct Rgb {
    BYTE r, g, b, a = 255;
};
// A rectangle with round corners, filled with a vertical gradient from top to
// bottom colour, and outlined when the pen's alpha is not 0.
void FillRoundRect(HDC dc, float x, float y, float w, float h, float radius, Rgb top, Rgb bottom,
                   Rgb pen = {0, 0, 0, 0}, float penWidth = 1);
// An ellipse's outline or filling.
void DrawEllipse(HDC dc, float cx, float cy, float rx, float ry, Rgb pen, float penWidth);
void FillEllipse(HDC dc, float cx, float cy, float rx, float ry, Rgb fill);
void DrawLine(HDC dc, float x1, float y1, float x2, float y2, Rgb pen, float width, bool dashed = false);

}  // namespace volten::win32

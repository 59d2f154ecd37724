#pragma once
// The main window's backgrounds and the splash picture, painted with GDI and
// GDI+ in the artwork's colours, at a DPI: each function paints the area it
// is named after, designed at 96 DPI, scaled by dpi / 96.
#include <windows.h>

#include "app/DashboardCaptions.h"

namespace volten::win32art {

// Colours as COLORREF, shared with the main window's labels.
inline constexpr COLORREF kText = RGB(0x33, 0x3d, 0x36);
inline constexpr COLORREF kDeepGreen = RGB(0x1e, 0x7a, 0x3c);
inline constexpr COLORREF kMuted = RGB(0x6b, 0x77, 0x6e);
inline constexpr COLORREF kLightGreen = RGB(0xa8, 0xdc, 0x8a);

// Text in the UI font (pixels at 96 DPI) in the rectangle given in design pixels.
void DrawUiText(HDC dc, UINT dpi, const wchar_t* text, int x, int y, int w, int h, int pixels, COLORREF color,
                bool bold = false, UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE, bool underline = false);

// How a figure looks: the leave times, the final mode, the statistics.
enum class FigureStyle { kTime, kMode, kStatistic };

// The dashboard's rows, each once: its words, icon, figure and place. y is the
// top of the row's 14-pixel text line; the icon stands a pixel above it, the
// band three. A row sharing a line with the one before has no icon.
struct DashboardRow {
    art::FigureCaption caption;
    int icon;   // the row's picture (resource), or 0
    bool band;  // a band behind the row
    FigureStyle style;
    UINT align;  // DT_CENTER, DT_LEFT or DT_RIGHT
    int y, captionX;
    RECT figure;  // left, top, width, height
    int unitX, unitPixels;
};
// In the order of the main window's figure labels (lblCloseMonitor ... lblCO2).
extern const DashboardRow kDashboardRows[10];

void PaintBanner(HDC dc, UINT dpi);                     // 231 x 109
void PaintDashboard(HDC dc, UINT dpi);                  // 231 x 341, with the rows' words and icons
void PaintSettingsPanel(HDC dc, UINT dpi);              // 231 x 341, with the entries' descriptions
void PaintNoticeBar(HDC dc, UINT dpi);                  // 231 x 21
void PaintSplash(HDC dc, UINT dpi, bool aboutCaption);  // 360 x 240, with its two lines

}  // namespace volten::win32art

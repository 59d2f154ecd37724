/*
 * Paints the main window's fixed artwork into a device context at a given DPI. Every coordinate is
 * a 96-DPI design pixel scaled by S or win32::Scale, so one layout serves any DPI. The Paint
 * functions share a few helpers: Art places resource pictures, Text and DrawUiText draw UTF-8 or
 * UTF-16 words in the UI font, and PanelFrame and SectionHeading draw the common frame and
 * headings. PaintDashboard walks kDashboardRows to draw each row's band, icon and captions. The
 * figures themselves are owner-drawn by the main window from the same table.
 */
#include "app/win32/Win32Artwork.h"

#include <string>

#include "app/SplashMotion.h"
#include "app/win32/Resource.h"
#include "config/Utf16.h"
#include "ui/win32/ArtPicture.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/UiFont.h"

namespace volten::win32art {
namespace {

using win32::Rgb;

constexpr Rgb kGreen{0x3f, 0xa3, 0x4d};
constexpr Rgb kPaleGreen{0xf3, 0xfa, 0xee};
constexpr Rgb kBorder{0x8c, 0xc0, 0x7a};
constexpr Rgb kDeep{0x1e, 0x7a, 0x3c};
constexpr Rgb kWhite{0xff, 0xff, 0xff};

// Factor from design pixels to device pixels: 96 DPI gives 1.0 and 144 DPI gives 1.5, so the
// 231-pixel panel width becomes 346.5.
float S(UINT dpi) {
    return dpi / 96.0f;
}

// Both corners are scaled, not the width, so a picture's right and bottom edges land where any
// other edge at the same design coordinate lands.
void Art(HDC dc, UINT dpi, int id, int x, int y, int w, int h) {
    const RECT r{win32::Scale(x, dpi), win32::Scale(y, dpi), win32::Scale(x + w, dpi), win32::Scale(y + h, dpi)};
    win32::DrawArt(dc, id, r);
}

// Draws one line in a 400 by 16 box that starts a pixel above y. With the default DT_VCENTER, the
// 16-pixel box centres the text on the 14-pixel row that runs from y to y+14.
void Text(HDC dc, UINT dpi, const char* utf8, int x, int y, int px = 12, COLORREF c = kText, bool bold = false) {
    // y is the top of a 14-pixel row, as the labels beside the text use.
    DrawUiText(dc, dpi, Utf8ToUtf16(utf8).c_str(), x, y - 1, 400, 16, px, c, bold);
}

// A panel's frame with its two tabs; front is 0 (基本状态) or 1 (省电设置).
void PanelFrame(HDC dc, UINT dpi, int front) {
    // The panel is first flooded flat, then the rounded body is drawn from 24.5 down, leaving the
    // strip above it for the tabs.
    const float s = S(dpi);
    win32::FillRoundRect(dc, 0, 0, 231 * s, 341 * s, 0, {0xe4, 0xf1, 0xdc}, {0xe4, 0xf1, 0xdc});
    win32::FillRoundRect(dc, 1.5f * s, 24.5f * s, 228 * s, 315 * s, 5 * s, kWhite, kPaleGreen, kBorder, s);
    const char* names[2] = {art::kDashboardTab, art::kSettingsTab};
    // The front tab starts two pixels higher and is four taller: 2.5 + 24 reaches 26.5, over the
    // body's top edge, while a back tab stops at 4.5 + 20 = 24.5, on it.
    for (int i = 0; i < 2; ++i) {
        const bool inFront = i == front;
        const float x = (i == 0 ? 2.5f : 79.5f) * s;
        const float top = (inFront ? 2.5f : 4.5f) * s;
        const float h = (inFront ? 24.0f : 20.0f) * s;
        if (inFront)
            win32::FillRoundRect(dc, x, top, 71 * s, h, 5 * s, {0x5c, 0xb8, 0x5c}, kDeep, kDeep, s);
        else
            win32::FillRoundRect(dc, x, top, 71 * s, h, 5 * s, {0xf6, 0xfb, 0xf2}, {0xd3, 0xe8, 0xc8}, kBorder, s);
        // The label box starts one design pixel inside its tab (3 vs 2.5, 80 vs 79.5) and drops by
        // 2 for a back tab to follow its lower top. The label is bold only in front.
        DrawUiText(dc, dpi, Utf8ToUtf16(names[i]).c_str(), i == 0 ? 3 : 80, inFront ? 3 : 5, 71, 22, 12,
                   inFront ? RGB(255, 255, 255) : kMuted, inFront, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The front tab opens into the body.
    win32::DrawLine(dc, 3 * s, 24.5f * s, 228 * s, 24.5f * s, kDeep, 2 * s);
}

// Draws a small green bar, the bold title at x 19, and a rule from just after the title to x 220.
void SectionHeading(HDC dc, UINT dpi, int y, const char* title) {
    const float s = S(dpi);
    win32::FillRoundRect(dc, 10 * s, (y + 2) * s, 4 * s, 12 * s, 1.5f * s, kGreen, kGreen);
    Text(dc, dpi, title, 19, y + 1, 12, kDeepGreen, true);
    // Measures the title with the same bold 12-pixel font that Text draws it in, so the rule
    // starts where the drawn words end. The font is created and deleted on each call.
    HDC measure = dc;
    HFONT font = win32::CreateUiFont(12, dpi, true);
    HGDIOBJ old = SelectObject(measure, font);
    const std::wstring w = Utf8ToUtf16(title);
    SIZE size{};
    GetTextExtentPoint32W(measure, w.c_str(), static_cast<int>(w.size()), &size);
    SelectObject(measure, old);
    DeleteObject(font);
    // size.cx is already in device pixels, so only the fixed offsets are scaled. At 96 DPI, a
    // 48-pixel title gives 19 + 48 + 6 = 73.
    const float textEnd = 19 * s + size.cx + 6 * s;
    // y + 8.5 is the middle of the title line, which Text draws from y + 1.
    win32::DrawLine(dc, textEnd, (y + 8.5f) * s, 220 * s, (y + 8.5f) * s, {0xcf, 0xe6, 0xc4}, s, true);
}

}  // namespace

// Fields follow DashboardRow: caption, icon, band, style, align, y, captionX, figure, unitX,
// unitPixels. The figure rectangle holds width and height in right and bottom. A statistic's
// 18-pixel figure starts 2 above its row (energy: y 142, top 140), so it centres on the 14-pixel
// line. The two power rows share y 196, and the second one has no icon.
const DashboardRow kDashboardRows[10] = {
    {art::kLeaveTimeCaption, 0, false, FigureStyle::kTime, DT_CENTER, 70, 18, {46, 70, 28, 14}, 76, 12},
    {art::kFinalTimeCaption, 0, false, FigureStyle::kTime, DT_CENTER, 89, 18, {47, 88, 26, 14}, 75, 11},
    {art::kFinalModeCaption, 0, false, FigureStyle::kMode, DT_LEFT, 90, 0, {170, 90, 26, 14}, 198, 12},
    {art::kEnergyCaption,
     IDR_ART_ROW_ENERGY,
     true,
     FigureStyle::kStatistic,
     DT_CENTER,
     142,
     32,
     {100, 140, 88, 18},
     192,
     12},
    {art::kMoneyCaption,
     IDR_ART_ROW_MONEY,
     true,
     FigureStyle::kStatistic,
     DT_CENTER,
     169,
     32,
     {99, 167, 88, 18},
     191,
     12},
    {art::kPowerCaption,
     IDR_ART_ROW_POWER,
     false,
     FigureStyle::kStatistic,
     DT_LEFT,
     196,
     32,
     {88, 194, 30, 18},
     119,
     12},
    {art::kOptimizedCaption, 0, false, FigureStyle::kStatistic, DT_LEFT, 196, 138, {178, 194, 30, 18}, 209, 12},
    {art::kLifeCaption,
     IDR_ART_ROW_LIFE,
     false,
     FigureStyle::kStatistic,
     DT_RIGHT,
     221,
     32,
     {169, 219, 38, 18},
     211,
     12},
    {art::kOilCaption, IDR_ART_ROW_OIL, true, FigureStyle::kStatistic, DT_CENTER, 280, 32, {106, 278, 72, 18}, 182, 12},
    {art::kCO2Caption, IDR_ART_ROW_CO2, true, FigureStyle::kStatistic, DT_CENTER, 311, 32, {117, 309, 64, 18}, 185, 12},
};

void DrawUiText(HDC dc, UINT dpi, const wchar_t* text, int x, int y, int w, int h, int pixels, COLORREF color,
                bool bold, UINT format, bool underline) {
    // The font is built for this size, weight and DPI on each call, and deselected before it is
    // deleted, so the DC never holds a deleted font.
    HFONT font = win32::CreateUiFont(pixels, dpi, bold, underline);
    HGDIOBJ old = SelectObject(dc, font);
    // A transparent background keeps the artwork behind the words. DT_NOPREFIX makes an '&' print
    // as itself rather than underline the next character.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    RECT r{win32::Scale(x, dpi), win32::Scale(y, dpi), win32::Scale(x + w, dpi), win32::Scale(y + h, dpi)};
    DrawTextW(dc, text, -1, &r, format | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
}

void PaintBanner(HDC dc, UINT dpi) {
    const float s = S(dpi);
    // Top area filled with a two-colour fill from the first colour to the second, over the
    // banner's full 231 by 109.
    win32::FillRoundRect(dc, 0, 0, 231 * s, 109 * s, 0, {0x15, 0x6b, 0x34}, {0x9c, 0xd6, 0x6a});
    // Soft rings in the background.
    win32::DrawEllipse(dc, 200 * s, 10 * s, 46 * s, 46 * s, {255, 255, 255, 28}, 10 * s);
    // Second, wider and fainter ring on the same corner as the first, partly outside the banner.
    win32::DrawEllipse(dc, 200 * s, 10 * s, 70 * s, 70 * s, {255, 255, 255, 20}, 6 * s);
    Art(dc, dpi, IDR_ART_VOLTEN, 12, 10, 50, 50);
    // The same title is drawn twice, dark at one pixel right and down and then white on top,
    // giving a drop shadow.
    DrawUiText(dc, dpi, L"\u6c83\u817e\u661f", 71, 12, 120, 32, 24, RGB(0x10, 0x40, 0x20), true);
    DrawUiText(dc, dpi, L"\u6c83\u817e\u661f", 70, 11, 120, 32, 24, RGB(255, 255, 255), true);
    DrawUiText(dc, dpi, L"Volten", 72, 44, 60, 14, 12, RGB(0xe8, 0xff, 0xd8), true);
    DrawUiText(dc, dpi, L"\u667a\u80fd\u8282\u80fd\u4e13\u5bb6", 124, 44, 100, 14, 11, RGB(0xe8, 0xff, 0xd8));
    DrawUiText(dc, dpi, L"V1.0", 190, 15, 30, 12, 10, RGB(0xf0, 0xff, 0xf0));
    // The plan selector strip: the words stand before their buttons.
    win32::FillRoundRect(dc, 4 * s, 74 * s, 223 * s, 22 * s, 11 * s, {255, 255, 255, 215}, {255, 255, 255, 215},
                         {255, 255, 255, 160}, s);
    // These words sit to the left of the plan radio buttons the main window places at x 94, 124,
    // 156 and 210 on the same line. "高" at 80, for example, ends before the button at 94.
    Text(dc, dpi, "节能方案：", 13, 81, 12, kDeepGreen, true);
    Text(dc, dpi, "高", 80, 81);
    Text(dc, dpi, "中", 111, 81);
    Text(dc, dpi, "低", 143, 81);
    Text(dc, dpi, "自定义", 172, 81);
}

void PaintDashboard(HDC dc, UINT dpi) {
    const float s = S(dpi);
    PanelFrame(dc, dpi, 0);
    // Headings at design y 40, 114 and 250 split the rows into their three groups.
    SectionHeading(dc, dpi, 40, "离开节能");
    SectionHeading(dc, dpi, 114, "节能统计");
    SectionHeading(dc, dpi, 250, "环保贡献");
    for (const DashboardRow& r : kDashboardRows) {
        // A band runs from 3 pixels above the row to 3 below its 14-pixel line (20 tall) across 8
        // to 223.
        if (r.band)
            win32::FillRoundRect(dc, 8 * s, (r.y - 3) * s, 215 * s, 20 * s, 3 * s, {0xea, 0xf6, 0xe2},
                                 {0xea, 0xf6, 0xe2});
        if (r.icon) Art(dc, dpi, r.icon, 12, r.y - 1, 16, 16);
        // A row whose caption has nothing before the figure draws nothing at captionX; only its
        // trailing words are drawn.
        if (*r.caption.before) Text(dc, dpi, r.caption.before, r.captionX, r.y);
        // The trailing words use the row's own size: 11 pixels for the final time row, 12
        // elsewhere.
        Text(dc, dpi, r.caption.after, r.unitX, r.y, r.unitPixels);
    }
}

void PaintSettingsPanel(HDC dc, UINT dpi) {
    const float s = S(dpi);
    PanelFrame(dc, dpi, 1);
    // Dashed rules between the four entries, starting at x 66 where the descriptions begin.
    for (float y : {117.5f, 183.5f, 244.5f})
        win32::DrawLine(dc, 66 * s, y * s, 220 * s, y * s, {0xcf, 0xe6, 0xc4}, s, true);
    // The y values match the entry captions the main window places (62, 126, 192, 253). Each
    // description is drawn 17 below its caption and wraps inside a 156 by 28 box, which is room
    // for two lines.
    const struct {
        int y;
        const char* text;
    } descriptions[] = {{62, "设置设备功率及费率，节能设备等。"},
                        {126, "通过调节屏幕亮度，达到省电的目的。"},
                        {192, "设置节能方案。"},
                        {253, "设置软件定时执行任务，如定时关机等。"}};
    for (const auto& d : descriptions)
        DrawUiText(dc, dpi, Utf8ToUtf16(d.text).c_str(), 66, d.y + 17, 156, 28, 11, kMuted, false,
                   DT_LEFT | DT_TOP | DT_WORDBREAK);
    // Footer hint centred across the panel's bottom strip.
    DrawUiText(dc, dpi, L"\u70b9\u51fb\u56fe\u6807\u6216\u6807\u9898\u6253\u5f00\u8bbe\u7f6e", 8, 310, 215, 24, 11,
               kMuted, false, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void PaintNoticeBar(HDC dc, UINT dpi) {
    const float s = S(dpi);
    // Bar filled with a two-colour fill, then a one-pixel border at y 0.5 so the line falls on the
    // top pixel row rather than straddling it.
    win32::FillRoundRect(dc, 0, 0, 231 * s, 21 * s, 0, {0xf7, 0xfb, 0xf3}, {0xdf, 0xee, 0xd6});
    win32::DrawLine(dc, 0, 0.5f * s, 231 * s, 0.5f * s, kBorder, s);
    // The mark sits at x 5; the main window's notice text starts at 21, to its right.
    DrawUiText(dc, dpi, L"\u203b", 5, 3, 14, 14, 12, RGB(0x00, 0x99, 0x33), true);
}

void PaintSplash(HDC dc, UINT dpi, bool aboutCaption) {
    const float s = S(dpi);
    const float w = 360 * s, h = 240 * s;
    win32::FillRoundRect(dc, 0, 0, w, h, 0, {0x4f, 0xb5, 0x5a}, {0x12, 0x55, 0x29});
    // Faint rings behind the logo.
    const float cx = w * 0.25f, cy = h * 0.42f;
    // Three translucent discs of radius 44, 60 and 76 with alpha 42, 28 and 14, smallest first.
    // Each larger disc is drawn over the smaller ones, so the centre gathers all three and the
    // glow fades outward.
    for (int i = 3; i >= 1; --i) {
        const float r = (44.0f + 16 * (3 - i)) * s;
        win32::FillEllipse(dc, cx, cy, r, r, {255, 255, 255, static_cast<BYTE>(14 * i)});
    }
    // The 84-pixel logo is centred on (90, 101), the rings' centre rounded.
    Art(dc, dpi, IDR_ART_VOLTEN, 90 - 42, 101 - 42, 84, 84);
    DrawUiText(dc, dpi, L"\u6c83\u817e\u661f", 158, 58, 200, 44, 34, RGB(255, 255, 255), true);
    DrawUiText(dc, dpi, L"V O L T E N", 160, 103, 200, 22, 15, RGB(0xdf, 0xf5, 0xd2), true);
    win32::DrawLine(dc, 160 * s, 130 * s, 324 * s, 130 * s, {255, 255, 255, 120}, s);
    DrawUiText(dc, dpi, L"\u7535\u8111\u8282\u80fd\u52a9\u624b", 160, 134, 200, 18, 12, RGB(0xf3, 0xfa, 0xee));
    // TntLabel1 and, in the about box, TntLabel3.
    DrawUiText(dc, dpi, Utf8ToUtf16(SplashWindow::kVersion).c_str(), 280, 16, 60, 12, 12, RGB(255, 255, 255), true);
    // Only the about box shows the bottom caption; the splash at start-up shows just the version.
    if (aboutCaption)
        DrawUiText(dc, dpi, Utf8ToUtf16(SplashWindow::kCaption).c_str(), 10, 219, 319, 12, 12, RGB(255, 255, 255),
                   true);
}

}  // namespace volten::win32art

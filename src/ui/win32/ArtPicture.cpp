/*
 * Draws the program's PNG resources and antialiased shapes on a Win32 device context with GDI+.
 * Each drawing function builds a Graphics on the given DC, sets it up through Prepare, and draws
 * once; colours pass through ToColor. Picture caches each decoded resource by id for the program's
 * life. A GdiplusSession has to be alive around all of these calls, since GDI+ must be started
 * before any of them.
 */
#include "ui/win32/ArtPicture.h"

#include <objidl.h>
#include <shlwapi.h>
// GDI+'s headers use min and max unqualified.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <map>
#include <memory>

namespace volten::win32 {
namespace {

using Gdiplus::Color;
using Gdiplus::Graphics;

Color ToColor(Rgb c) {
    // Gdiplus::Color takes alpha first, then red, green and blue.
    return Color(c.a, c.r, c.g, c.b);
}

void Prepare(Graphics& g) {
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    // Bicubic interpolation is what DrawImage uses when it stretches a picture to its rectangle.
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
}

// The pictures read so far, by resource id, kept for the program's life.
Gdiplus::Bitmap* Picture(int id) {
    // A failed load is stored too, as null, so a missing or unreadable resource is looked up once
    // and DrawArt skips it every time after.
    static std::map<int, std::unique_ptr<Gdiplus::Bitmap>> pictures;
    auto it = pictures.find(id);
    if (it != pictures.end()) return it->second.get();
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    HGLOBAL data = res ? LoadResource(nullptr, res) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    if (bytes) {
        if (IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(bytes), SizeofResource(nullptr, res))) {
            bitmap.reset(Gdiplus::Bitmap::FromStream(stream));
            stream->Release();
            // A bitmap that GDI+ could not decode is dropped, leaving null.
            if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) bitmap.reset();
        }
    }
    return (pictures[id] = std::move(bitmap)).get();
}

void RoundRect(Gdiplus::GraphicsPath& path, float x, float y, float w, float h, float r) {
    // The corners are quarter arcs in 2r squares, clockwise from the top left at 180 degrees: with
    // x 0, w 20 and r 4, the top arcs sit at x 0 and x 12.
    const float d = 2 * r;
    path.AddArc(x, y, d, d, 180, 90);
    path.AddArc(x + w - d, y, d, d, 270, 90);
    path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
    path.AddArc(x, y + h - d, d, d, 90, 90);
    path.CloseFigure();
}

}  // namespace

GdiplusSession::GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
}

GdiplusSession::~GdiplusSession() {
    // A token still 0 means there is no startup to undo.
    if (token_) Gdiplus::GdiplusShutdown(token_);
}

void DrawArt(HDC dc, int resourceId, const RECT& where) {
    Gdiplus::Bitmap* picture = Picture(resourceId);
    if (!picture) return;
    Graphics g(dc);
    Prepare(g);
    g.DrawImage(picture, Gdiplus::Rect(where.left, where.top, where.right - where.left, where.bottom - where.top));
}

void FillRoundRect(HDC dc, float x, float y, float w, float h, float radius, Rgb top, Rgb bottom, Rgb pen,
                   float penWidth) {
    Graphics g(dc);
    Prepare(g);
    Gdiplus::GraphicsPath path;
    // A radius of 0 or less gives square corners.
    if (radius > 0)
        RoundRect(path, x, y, w, h, radius);
    else
        path.AddRectangle(Gdiplus::RectF(x, y, w, h));
    // A gradient brush a pixel taller than the shape: GDI+ wraps at its ends.
    Gdiplus::LinearGradientBrush brush(Gdiplus::PointF(0, y - 1), Gdiplus::PointF(0, y + h + 1), ToColor(top),
                                       ToColor(bottom));
    g.FillPath(&brush, &path);
    // The default pen has alpha 0, so a fill given no pen is not outlined.
    if (pen.a) {
        Gdiplus::Pen p(ToColor(pen), penWidth);
        g.DrawPath(&p, &path);
    }
}

void DrawEllipse(HDC dc, float cx, float cy, float rx, float ry, Rgb pen, float penWidth) {
    Graphics g(dc);
    Prepare(g);
    Gdiplus::Pen p(ToColor(pen), penWidth);
    // Centre and radii become a bounding box: cx 10 and rx 4 give left 6 and width 8.
    g.DrawEllipse(&p, cx - rx, cy - ry, 2 * rx, 2 * ry);
}

void FillEllipse(HDC dc, float cx, float cy, float rx, float ry, Rgb fill) {
    Graphics g(dc);
    Prepare(g);
    Gdiplus::SolidBrush b(ToColor(fill));
    g.FillEllipse(&b, cx - rx, cy - ry, 2 * rx, 2 * ry);
}

void DrawLine(HDC dc, float x1, float y1, float x2, float y2, Rgb pen, float width, bool dashed) {
    Graphics g(dc);
    Prepare(g);
    Gdiplus::Pen p(ToColor(pen), width);
    if (dashed) p.SetDashStyle(Gdiplus::DashStyleDash);
    g.DrawLine(&p, x1, y1, x2, y2);
}

}  // namespace volten::win32

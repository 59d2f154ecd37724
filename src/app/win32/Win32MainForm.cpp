/*
 * Builds and runs the main window: a fixed frame holding four panel child windows (banner,
 * dashboard, settings, notice line). Each panel paints its artwork from a bitmap made per DPI. On
 * the panels sit owner-drawn controls and radio buttons that show the MainState view. The
 * constructor creates the hidden window, Build creates panels and controls and records their
 * design rectangles in placed_, Layout makes fonts, renders the panels and places everything at
 * dpi_, and Refresh writes the view into the controls. Panels forward their controls' messages to
 * Handle, which routes clicks through Command into guarded MainState calls and the dialog
 * callbacks.
 */
#include "app/win32/Win32MainForm.h"

#include <commctrl.h>

#include "app/MainViewText.h"
#include "app/TrayRules.h"
#include "app/win32/Resource.h"
#include "app/win32/Win32Artwork.h"
#include "config/Utf16.h"
#include "ui/Guard.h"
#include "ui/win32/ArtPicture.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/UiFont.h"

namespace volten {
namespace {

constexpr wchar_t kFormClass[] = L"TForm1";
constexpr wchar_t kPanelClass[] = L"VoltenArtPanel";
constexpr int kClientWidth = 231, kClientHeight = 474;
// WS_CLIPCHILDREN keeps the frame's background erase from painting over the panels.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// WS_EX_CONTROLPARENT lets dialog-style keyboard navigation go down into the panels' controls.
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
constexpr COLORREF kFocusFrame = RGB(0x1f, 0x5f, 0xbf);

// Keys of fonts_ and of Drawn::font; Layout creates one font for each.
enum Font { kTimeFont, kModeFont, kFigureFont, kEntryFont, kNoticeFont, kPlainFont };

std::wstring W(const std::string& s) {
    return Utf8ToUtf16(s);
}

// Right and bottom carry width and height, as Layout's MoveWindow and Panel's constructor read
// them.
RECT Designed(int x, int y, int w, int h) {
    return {x, y, w, h};
}

// A figure's accessible name: the words painted before and after it on its row.
std::string FigureName(const art::FigureCaption& caption, const std::string& figure, const std::string& more = {}) {
    std::string before = caption.before;
    const std::string dash = "——";
    // Every "——" is removed wherever it appears. With before "A——B", figure "12", after "C" and no
    // more, the name is "AB 12 C".
    for (size_t at; (at = before.find(dash)) != std::string::npos;) before.erase(at, dash.size());
    return before + " " + figure + " " + caption.after + more;
}

}  // namespace

// What a drawn control shows: a text in a font and colour, or a picture.
struct Win32MainForm::Drawn {
    std::wstring text;
    int font = kPlainFont;
    COLORREF color = win32art::kText;
    UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    // Resource id of the picture to draw, or 0 for none.
    int picture = 0;
    bool hotspot = false;  // clickable: a hand cursor and a focus frame
    // Paints the control white before its text instead of leaving the panel's artwork behind it.
    bool opaqueWhite = false;
};

// A panel: a child window that paints its artwork from a bitmap made once per
// DPI, and hands its controls' notifications to the main window.
class Win32MainForm::Panel : public win32::WindowHandler {
public:
    // Width and height are design pixels; Render scales them for each DPI.
    Panel(Win32MainForm& form, std::function<void(HDC, UINT)> paint, int width, int height)
        : form_(form), paint_(std::move(paint)), width_(width), height_(height) {}
    ~Panel() override { Drop(); }

    HWND hwnd = nullptr;

    // Drop releases the previous DPI's objects first. The bitmap is screen-compatible at the
    // scaled size and is painted once. The pattern brush made from it gives children the same
    // artwork as a background, and the invalidate makes WM_PAINT copy the new picture.
    void Render(UINT dpi) {
        Drop();
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, win32::Scale(width_, dpi), win32::Scale(height_, dpi));
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(dc_, bitmap_);
        paint_(dc_, dpi);
        brush_ = CreatePatternBrush(bitmap_);
        if (hwnd) InvalidateRect(hwnd, nullptr, TRUE);
    }
    // The artwork under a child control, copied into dc at (0, 0).
    void Background(HDC dc, HWND child, const RECT& size) const {
        RECT r;
        GetWindowRect(child, &r);
        // The child's screen rectangle is mapped into panel client coordinates, which are the
        // bitmap's coordinates.
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
        // The artwork under the child is copied to dc's origin, where DrawItem's off-screen bitmap
        // starts.
        BitBlt(dc, 0, 0, size.right - size.left, size.bottom - size.top, dc_, r.left, r.top, SRCCOPY);
    }
    // A brush of the artwork aligned for a child's painting.
    HBRUSH BrushFor(HDC dc, HWND child) const {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
        // Moves the brush origin back by the child's offset, so the pattern's pixel (0, 0) lines
        // up with the panel's corner rather than the child's.
        SetBrushOrgEx(dc, -r.left, -r.top, nullptr);
        return brush_;
    }

    LRESULT Handle(HWND h, UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
            case WM_ERASEBKGND:
                // WM_PAINT covers the whole client area with the bitmap, so erasing first would
                // only cause flicker.
                return 1;
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(h, &ps);
                Copy(dc);
                EndPaint(h, &ps);
                return 0;
            }
            case WM_PRINTCLIENT:
                Copy(reinterpret_cast<HDC>(wp));
                return 0;
            // Static and button controls (the radio buttons) paint with a transparent background
            // over the aligned artwork brush.
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORBTN:
                SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
                return reinterpret_cast<LRESULT>(BrushFor(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp)));
            case WM_COMMAND:
            case WM_DRAWITEM:
            case WM_SETCURSOR:
                // Controls report to their parent, the panel, but drawn_, Command and the cursor
                // rules live in the form, so these messages go on to it. A WM_SETCURSOR for the
                // panel itself falls through to DefWindowProcW.
                if (msg != WM_SETCURSOR || reinterpret_cast<HWND>(wp) != h)
                    return form_.Handle(form_.hwnd_, msg, wp, lp);
                break;
            default:
                break;
        }
        return DefWindowProcW(h, msg, wp, lp);
    }

private:
    void Copy(HDC dc) const {
        RECT r;
        GetClientRect(hwnd, &r);
        BitBlt(dc, 0, 0, r.right, r.bottom, dc_, 0, 0, SRCCOPY);
    }
    // The bitmap is deselected before the DC is deleted. The handles are reset so a later Drop, as
    // in the destructor after Render, does nothing.
    void Drop() {
        if (brush_) DeleteObject(brush_);
        if (dc_) {
            SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
        if (bitmap_) DeleteObject(bitmap_);
        brush_ = nullptr;
        dc_ = nullptr;
        bitmap_ = nullptr;
    }

    Win32MainForm& form_;
    std::function<void(HDC, UINT)> paint_;
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    HBRUSH brush_ = nullptr;
};

Win32MainForm::Win32MainForm(MainState& state, Win32TrayIcon& tray, Dialogs dialogs)
    : state_(state), tray_(tray), dialogs_(std::move(dialogs)) {
    // CS_HREDRAW and CS_VREDRAW repaint the whole frame when its size changes.
    win32::RegisterHandlerClass(kFormClass, CS_HREDRAW | CS_VREDRAW,
                                LoadIconW(win32::Module(), MAKEINTRESOURCEW(IDI_VOLTEN)));
    win32::RegisterHandlerClass(kPanelClass, 0);
    // Centred on the screen, hidden: the program starts in the tray.
    dpi_ = win32::DpiOf(nullptr);
    const SIZE outer =
        win32::OuterSize(win32::Scale(kClientWidth, dpi_), win32::Scale(kClientHeight, dpi_), kStyle, kExStyle, dpi_);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - outer.cx) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - outer.cy) / 2;
    // this is passed as the handler, so messages sent during creation already reach Handle.
    hwnd_ = CreateWindowExW(kExStyle, kFormClass, W(MainState::kCaption).c_str(), kStyle, x, y, outer.cx, outer.cy,
                            nullptr, nullptr, win32::Module(), static_cast<WindowHandler*>(this));
    dpi_ = win32::DpiOf(hwnd_);
    Build();
    Layout();
    // Every view change refreshes the controls. The destructor clears this before the window goes.
    state_.OnViewChanged([this] { Refresh(); });
    tray_.SetWindow(hwnd_);
    // Every tray command runs inside Guard except the ones that only show the window (showWindow,
    // N5Click, balloonClick).
    tray_.SetHandlers({
        .menuAboutClick =
            [this] {
                Guard([this] {
                    if (dialogs_.about) dialogs_.about(hwnd_);
                });
            },
        .N6Click = [this] { Guard([this] { state_.OpenHelp(); }); },
        .menuUpdateClick = [this] { Guard([this] { state_.menuUpdateClick(); }); },
        .N5Click = [this] { N5Click(); },
        .N2Click = [this] { Guard([this] { N2Click(); }); },
        .pauseHour = [this] { Guard([this] { state_.Pause(MainState::PauseLength::kOneHour); }); },
        .pauseTomorrow = [this] { Guard([this] { state_.Pause(MainState::PauseLength::kUntilTomorrow); }); },
        .pauseUntilResumed = [this] { Guard([this] { state_.Pause(MainState::PauseLength::kUntilResumed); }); },
        .resume = [this] { Guard([this] { state_.Resume(); }); },
        .showWindow = [this] { ShowAndRaise(); },
        .balloonClick = [this] { BalloonClick(); },
    });
    // First fill of the controls from the current view.
    Refresh();
}

Win32MainForm::~Win32MainForm() {
    state_.OnViewChanged(nullptr);
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    // The fonts are deleted only after the window and its controls, which were given them by
    // WM_SETFONT, are destroyed.
    for (auto& [key, font] : fonts_) DeleteObject(font);
}

HWND Win32MainForm::Item(int id) const {
    // Searches the panels' children first, then the panels themselves, so ids such as Panel1 and
    // Panel2 resolve too. An unknown id gives nullptr.
    for (const auto& p : panels_)
        if (HWND h = GetDlgItem(p->hwnd, id)) return h;
    for (const auto& p : panels_)
        if (GetDlgCtrlID(p->hwnd) == id) return p->hwnd;
    return nullptr;
}

HWND Win32MainForm::AddControl(HWND parent, int id, const wchar_t* cls, DWORD style, RECT designed,
                               const std::wstring& name) {
    // Controls are created at zero size; Layout places them from the design rectangle recorded in
    // placed_. The window text is the control's name for screen readers.
    HWND h = CreateWindowExW(0, cls, name.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), win32::Module(), nullptr);
    placed_.push_back({h, designed});
    return h;
}

void Win32MainForm::AddTip(HWND control, const std::wstring& text) {
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    // TTF_IDISHWND makes the control's handle the tool id, which Refresh's tip updates rely on.
    // TTF_SUBCLASS lets the tooltip watch the control's mouse messages itself.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void Win32MainForm::Build() {
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                            0, hwnd_, nullptr, win32::Module(), nullptr);
    // Hints appear at once and stay for a minute.
    SendMessageW(tips_, TTM_SETDELAYTIME, TTDT_INITIAL, 1);
    SendMessageW(tips_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 32767);
    // A maximum width makes long tips wrap onto several lines, which the multi-line reasons tip
    // needs.
    SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, 400);

    const auto panel = [this](int id, std::function<void(HDC, UINT)> paint, RECT designed, const std::string& name) {
        // The design rectangle's right and bottom are the panel's width and height.
        auto p = std::make_unique<Panel>(*this, std::move(paint), designed.right, designed.bottom);
        p->hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, W(name).c_str(),
                                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, hwnd_,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), win32::Module(),
                                  static_cast<WindowHandler*>(p.get()));
        placed_.push_back({p->hwnd, designed});
        // panels_ keeps creation order, which is also the order Item searches and the order Tab
        // follows among the window's children.
        panels_.push_back(std::move(p));
        return panels_.back()->hwnd;
    };
    HWND banner = panel(TntImage6, win32art::PaintBanner, Designed(0, 0, 231, 109), "节能方案");
    HWND dashboard = panel(Panel1, win32art::PaintDashboard, Designed(0, 111, 231, 341), art::kDashboardTab);
    // The settings panel starts outside the 231-pixel client area; Refresh moves it in when it is
    // in front.
    HWND settings = panel(Panel2, win32art::PaintSettingsPanel, Designed(240, 111, 231, 341), art::kSettingsTab);
    HWND notice = panel(PanelAD, win32art::PaintNoticeBar, Designed(0, 453, 231, 21), "公告栏");

    // The plan buttons: real radio buttons named by their hints (their text
    // stays outside their 13 pixels, so only the words of the banner show).
    const struct {
        int id, x;
        const char* hint;
    } plans[] = {{rbBest, 94, "高效节能方案"},
                 {rbMiddle, 124, "中效节能方案"},
                 {rbLess, 156, "低效节能方案"},
                 {rbUseDefined, 210, "用户自定义节能方案"}};
    for (const auto& p : plans) {
        // BS_RADIOBUTTON does not check itself on a click: Refresh sets the checks from the view.
        // WS_GROUP on the first button keeps the arrow keys inside the four.
        HWND rb = AddControl(banner, p.id, WC_BUTTONW, BS_RADIOBUTTON | WS_TABSTOP | (p.id == rbBest ? WS_GROUP : 0),
                             Designed(p.x, 82, 13, 13), W(p.hint));
        AddTip(rb, W(p.hint));
    }

    const auto drawn = [this](HWND parent, int id, RECT designed, const std::string& name, Drawn d) {
        const bool hotspot = d.hotspot;
        // Clickable items are owner-drawn buttons, so they take Tab focus and send BN_CLICKED. The
        // others are owner-drawn statics, which SS_NOTIFY lets report clicks as STN_CLICKED.
        HWND h = AddControl(parent, id, hotspot ? WC_BUTTONW : WC_STATICW,
                            hotspot ? (BS_OWNERDRAW | WS_TABSTOP) : (SS_OWNERDRAW | SS_NOTIFY), designed, W(name));
        // drawn_ is keyed by control id, so DrawItem, SetFigure and the cursor handling find what
        // each control shows.
        drawn_[id] = std::make_unique<Drawn>(std::move(d));
        return h;
    };
    // The dashboard's figures, named by the words around them.
    for (int i = 0; i < 10; ++i) {
        const win32art::DashboardRow& r = win32art::kDashboardRows[i];
        Drawn d;
        d.font = r.style == win32art::FigureStyle::kTime   ? kTimeFont
                 : r.style == win32art::FigureStyle::kMode ? kModeFont
                                                           : kFigureFont;
        d.color = r.style == win32art::FigureStyle::kTime   ? RGB(0x1f, 0x5f, 0xbf)
                  : r.style == win32art::FigureStyle::kMode ? RGB(0x00, 0x80, 0x00)
                                                            : RGB(0xc2, 0x3b, 0x16);
        d.format = r.align | DT_VCENTER | DT_SINGLELINE;
        drawn(dashboard, lblCloseMonitor + i, Designed(r.figure.left, r.figure.top, r.figure.right, r.figure.bottom),
              "", d);
    }
    // What the other drawn controls show: nothing over a tab, words, or a picture.
    const auto tab = [] {
        Drawn d;
        d.hotspot = true;
        return d;
    };
    const auto words = [](std::wstring text, int font, COLORREF color, UINT format, bool hotspot) {
        Drawn d;
        d.text = std::move(text);
        d.font = font;
        d.color = color;
        d.format = format;
        d.hotspot = hotspot;
        return d;
    };
    const auto picture = [](int id) {
        Drawn d;
        d.picture = id;
        d.hotspot = true;
        return d;
    };
    constexpr UINT kLine = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    // Placed over the back tab, which PanelFrame draws at 79.5 when the dashboard is in front.
    HWND tab5 = drawn(dashboard, TntLabel5, Designed(79, 2, 72, 23), art::kSettingsTab, tab());
    AddTip(tab5, W(art::kSettingsTab));
    HWND records = drawn(dashboard, lblRecords, Designed(166, 113, 56, 18), "节能记录", [&] {
        Drawn d = words(L"\u8282\u80fd\u8bb0\u5f55", kNoticeFont, RGB(0, 0, 0xff),
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE, true);
        d.opaqueWhite = true;
        return d;
    }());
    AddTip(records, L"\u6700\u8fd130\u5929\u548c12\u4e2a\u6708\u8282\u7ea6\u7684\u7535\u80fd");

    HWND tab6 = drawn(settings, TntLabel6, Designed(2, 2, 72, 22), art::kDashboardTab, tab());
    AddTip(tab6, W(art::kDashboardTab));
    const struct {
        int entry, x, y;
        const char* caption;
        int icon;
        RECT iconRect;
        int picture;
    } entries[] = {
        {TntLabel7, 90, 62, "常规设置", TntLabel16, Designed(14, 38, 45, 43), IDR_ART_ENTRY_GENERAL},
        {TntLabel8, 89, 126, "屏幕省电设置", TntLabel17, Designed(13, 101, 45, 43), IDR_ART_ENTRY_SCREEN},
        {TntLabel9, 91, 192, "节能方案设置", TntLabel18, Designed(13, 167, 45, 43), IDR_ART_ENTRY_PLAN},
        {TntLabel10, 91, 253, "定 时 器", TntLabel19, Designed(12, 231, 48, 43), IDR_ART_ENTRY_TIMER},
    };
    // Each entry's caption and its picture are two controls with separate ids; Command sends both
    // to the same handler.
    for (const auto& e : entries) {
        drawn(settings, e.entry, Designed(e.x, e.y, 120, 16), e.caption,
              words(W(e.caption), kEntryFont, win32art::kDeepGreen, DT_LEFT | DT_VCENTER | DT_SINGLELINE, true));
        HWND icon = drawn(settings, e.icon, e.iconRect, e.caption, picture(e.picture));
        AddTip(icon, W(e.caption));
    }

    // The notice text and the wake reasons share one rectangle, and only one of them is visible at
    // a time. Refresh chooses which.
    drawn(notice, lblAD, Designed(21, 3, 201, 14), "公告", words(L"", kNoticeFont, RGB(0, 0, 0xff), kLine, true));
    HWND awake = drawn(notice, lblAwake, Designed(21, 3, 201, 14), "暂不节能的原因",
                       words(L"", kPlainFont, RGB(0xc0, 0x50, 0x00), kLine, false));
    ShowWindow(awake, SW_HIDE);
    // The tips start empty; Refresh fills them with TTM_UPDATETIPTEXTW, keyed by the same control
    // handles.
    AddTip(Item(lblAD), L"");
    AddTip(awake, L"");
}

void Win32MainForm::Layout() {
    // The previous DPI's fonts are deleted before new ones are made; Layout runs again on every
    // DPI change.
    for (auto& [key, font] : fonts_) DeleteObject(font);
    fonts_.clear();
    // The time figures use Tahoma, bold and underlined, at 12 design pixels.
    HFONT tahoma = [this] {
        LOGFONTW lf{};
        lf.lfHeight = -win32::Scale(12, dpi_);
        lf.lfWeight = FW_BOLD;
        lf.lfUnderline = TRUE;
        lf.lfQuality = CLEARTYPE_QUALITY;
        lstrcpynW(lf.lfFaceName, L"Tahoma", LF_FACESIZE);
        return CreateFontIndirectW(&lf);
    }();
    fonts_[kTimeFont] = tahoma;
    fonts_[kModeFont] = win32::CreateUiFont(12, dpi_, true);
    fonts_[kFigureFont] = win32::CreateUiFont(14, dpi_, true, true);
    fonts_[kEntryFont] = win32::CreateUiFont(12, dpi_, true, true);
    fonts_[kNoticeFont] = win32::CreateUiFont(12, dpi_, false, true);
    fonts_[kPlainFont] = win32::CreateUiFont(12, dpi_);
    // The panel bitmaps are rendered again at the new DPI, so the artwork stays sharp.
    for (const auto& p : panels_) p->Render(dpi_);
    for (const Placed& p : placed_) {
        const RECT& d = p.designed;
        // Each window's design rectangle is scaled: at 192 DPI the dashboard's (0, 111, 231, 341)
        // becomes position (0, 222) and size 462 by 682.
        MoveWindow(p.hwnd, win32::Scale(d.left, dpi_), win32::Scale(d.top, dpi_), win32::Scale(d.right, dpi_),
                   win32::Scale(d.bottom, dpi_), TRUE);
        // Every placed window gets the plain font. Owner-drawn items pick their own font in
        // DrawItem, so this font matters only to the others.
        SendMessageW(p.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[kPlainFont]), TRUE);
    }
}

void Win32MainForm::FormCreate() {
    // MainState receives the tray's Add as a callback, and any error is reported through Guard.
    Guard([this] { state_.FormCreate([this] { tray_.Add(); }); });
}

void Win32MainForm::SetFigure(int id, const std::string& text, const std::string& name) {
    Drawn& d = *drawn_[id];
    const std::wstring t = W(text);
    HWND h = Item(id);
    // Repaints only when the shown text changes, and sets the name only when it differs, so
    // periodic refreshes cause neither flicker nor repeated screen reader announcements.
    if (d.text != t) {
        d.text = t;
        InvalidateRect(h, nullptr, FALSE);
    }
    const std::wstring n = W(name);
    wchar_t current[512];
    GetWindowTextW(h, current, 512);
    if (n != current) SetWindowTextW(h, n.c_str());
}

void Win32MainForm::Refresh() {
    const MainView& v = state_.View();
    const MainViewText t = MainViewText::Of(v, state_.Locale());
    // The same order as kDashboardRows and the ids from lblCloseMonitor.
    const std::string* texts[] = {
        &t.lblCloseMonitor, &t.lblCloseWindows,  &t.lblColseSystemMode,    &t.lblWatt, &t.lblMoney,
        &t.lblPower,        &t.lblOptimizePower, &t.lblProlongLifePercent, &t.lblOil,  &t.lblCO2};
    // The final time's row reads as one, mode and all.
    const std::string finalRow =
        FigureName(art::kFinalTimeCaption, t.lblCloseWindows, t.lblColseSystemMode + art::kFinalModeCaption.after);
    for (int i = 0; i < 10; ++i) {
        // The final time and the final mode figures both get the row's whole sentence as their
        // name.
        const std::string name =
            (i == 1 || i == 2) ? finalRow : FigureName(win32art::kDashboardRows[i].caption, *texts[i]);
        SetFigure(lblCloseMonitor + i, *texts[i], name);
    }

    // The notice line, or what holds the PC awake in its place.
    const bool awake = !t.lblAwake.empty();
    // The notice's name adds its address when there is one.
    SetFigure(lblAD, t.lblAD, v.noticeAddress.empty() ? t.lblAD : t.lblAD + " " + v.noticeAddress);
    std::string reasons = v.awakeReasons;
    // Newlines become spaces for the single-line name; the tip below keeps them.
    for (char& c : reasons)
        if (c == '\n') c = ' ';
    SetFigure(lblAwake, t.lblAwake, awake ? reasons : "暂不节能的原因");
    const auto tip = [this](int id, const std::string& text) {
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = hwnd_;
        ti.uId = reinterpret_cast<UINT_PTR>(Item(id));
        const std::wstring w = W(text);
        ti.lpszText = const_cast<wchar_t*>(w.c_str());
        SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    };
    tip(lblAD, v.noticeAddress);
    tip(lblAwake, v.awakeReasons);
    HWND shown = Item(awake ? lblAwake : lblAD), hidden = Item(awake ? lblAD : lblAwake);
    // Swaps only when the wrong one shows, moving the focus along if the hidden one had it.
    if (IsWindowVisible(hidden) || !IsWindowVisible(shown)) {
        const bool hadFocus = GetFocus() == hidden;
        ShowWindow(shown, SW_SHOWNA);
        ShowWindow(hidden, SW_HIDE);
        if (hadFocus) SetFocus(shown);
    }

    // A checkedPlan outside 0 to 3 leaves all four buttons unchecked.
    for (int i = 0; i < 4; ++i)
        SendMessageW(Item(rbBest + i), BM_SETCHECK, i == v.checkedPlan ? BST_CHECKED : BST_UNCHECKED, 0);

    // The settings panel sits over the dashboard or outside the client area;
    // the one out of sight is hidden as well, so neither Tab nor a screen
    // reader reaches it. A focus inside it goes to the other's tab.
    HWND p1 = Item(Panel1), p2 = Item(Panel2);
    RECT outer;
    GetWindowRect(hwnd_, &outer);
    const int top = win32::Scale(111, dpi_);
    // The panels keep their order among the window's children: it is the
    // order Tab goes in (banner, panel, notice line).
    SetWindowPos(p2, nullptr, v.settingsPanelInFront ? 0 : (outer.right - outer.left) + win32::Scale(10, dpi_), top, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND front = v.settingsPanelInFront ? p2 : p1, back = v.settingsPanelInFront ? p1 : p2;
    ShowWindow(front, SW_SHOWNA);
    // The focus moves to the front panel's tab before the back panel is hidden. Hiding the focused
    // control first would leave the focus nowhere.
    if (IsWindowVisible(back) && IsChild(back, GetFocus()))
        SetFocus(Item(v.settingsPanelInFront ? TntLabel6 : TntLabel5));
    ShowWindow(back, SW_HIDE);

    tray_.ShowState(TrayTip(v), v.paused, v.awakeReasons);
}

void Win32MainForm::DrawItem(const DRAWITEMSTRUCT& d) {
    auto it = drawn_.find(static_cast<int>(d.CtlID));
    // Items drawn_ does not know, such as the radio buttons, are left as they are.
    if (it == drawn_.end()) return;
    const Drawn& item = *it->second;
    const int w = d.rcItem.right - d.rcItem.left, h = d.rcItem.bottom - d.rcItem.top;
    // Drawn off screen, then copied: no flicker while the figures change.
    HDC dc = CreateCompatibleDC(d.hDC);
    HBITMAP bitmap = CreateCompatibleBitmap(d.hDC, w, h);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HWND parent = GetParent(d.hwndItem);
    // The owning panel supplies the artwork behind the control, so its edges blend in.
    for (const auto& p : panels_)
        if (p->hwnd == parent) p->Background(dc, d.hwndItem, d.rcItem);
    RECT r{0, 0, w, h};
    if (item.opaqueWhite) FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (item.picture) {
        // The entries' pictures are square tiles, 4 pixels smaller than their box's shorter side.
        const int side = std::min(w, h) - win32::Scale(4, dpi_);
        const RECT pic{(w - side) / 2, (h - side) / 2, (w - side) / 2 + side, (h - side) / 2 + side};
        win32::DrawArt(dc, item.picture, pic);
    }
    if (!item.text.empty()) {
        HGDIOBJ oldFont = SelectObject(dc, fonts_[item.font]);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, item.color);
        DrawTextW(dc, item.text.c_str(), -1, &r, item.format | DT_NOPREFIX);
        SelectObject(dc, oldFont);
    }
    // Only focusable hotspots get a focus frame, and only while they hold the focus.
    if (item.hotspot && (d.itemState & ODS_FOCUS)) {
        HBRUSH frame = CreateSolidBrush(kFocusFrame);
        FrameRect(dc, &r, frame);
        DeleteObject(frame);
    }
    // The finished picture goes to the control's rectangle in a single copy.
    BitBlt(d.hDC, d.rcItem.left, d.rcItem.top, w, h, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

void Win32MainForm::Guard(const std::function<void()>& handler) {
    // The handler runs through ui::Guard with MainState::ShowError as its error sink.
    ui::Guard(handler, [this](const std::string& error) { state_.ShowError(error); });
}

void Win32MainForm::Command(int id) {
    switch (id) {
        case rbBest:
        case rbMiddle:
        case rbLess:
        case rbUseDefined:
            // The plan index is the id's distance from rbBest; the four plan ids are taken as
            // consecutive here and in Refresh. Ids not listed do nothing.
            return Guard([this, id] { state_.ClickPlan(id - rbBest); });
        case TntLabel5:
            return Guard([this] { TntLabel5Click(); });
        case TntLabel6:
            return Guard([this] { TntLabel6Click(); });
        case TntLabel7:
        case TntLabel16:
            return Guard([this] { TntLabel7Click(); });
        case TntLabel8:
        case TntLabel17:
            return Guard([this] { TntLabel8Click(); });
        case TntLabel9:
        case TntLabel18:
            return Guard([this] { TntLabel9Click(); });
        case TntLabel10:
        case TntLabel19:
            return Guard([this] { TntLabel10Click(); });
        case lblAD:
            return Guard([this] { state_.lblADClick(); });
        case lblRecords:
            return Guard([this] {
                if (dialogs_.records) dialogs_.records(hwnd_);
            });
        default:
            return;
    }
}

void Win32MainForm::TntLabel5Click() {
    state_.ShowSettingsPanel();
}

void Win32MainForm::TntLabel6Click() {
    state_.ShowDashboard();
}

void Win32MainForm::TntLabel7Click() {
    if (dialogs_.TForm2) dialogs_.TForm2(hwnd_);
    // The After verb runs even without a dialog callback, so the state is re-read either way.
    state_.AfterGeneralSettingsDialog();
}

void Win32MainForm::TntLabel8Click() {
    // The stored level becomes the window's at once: the brightness credit follows it.
    if (dialogs_.TForm3) state_.AfterBrightnessDialog(dialogs_.TForm3(hwnd_));
}

void Win32MainForm::TntLabel9Click() {
    // Only a plan the dialog confirmed is applied: without the dialog nothing changes.
    if (dialogs_.TForm4) state_.AfterEnergyPlanDialog(dialogs_.TForm4(hwnd_));
}

void Win32MainForm::TntLabel10Click() {
    if (dialogs_.TForm5) dialogs_.TForm5(hwnd_);
    // The tasks are re-read after the editor closes, whether or not it ran.
    state_.AfterTaskEditor();
}

void Win32MainForm::ShowAndRaise() {
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
}

void Win32MainForm::N5Click() {
    ShowAndRaise();
}

void Win32MainForm::BalloonClick() {
    // The dashboard comes to the front before the window shows, so the balloon's subject is in
    // view.
    state_.ShowDashboard();
    ShowAndRaise();
}

void Win32MainForm::N2Click() {
    // Nothing happens if the user declines.
    if (!state_.ConfirmQuit()) return;
    FormClose();
    // From here on, WM_CLOSE neither hides the window nor calls onHidden; ending the program is
    // left to onQuit.
    closingForGood_ = true;
    ShowWindow(hwnd_, SW_HIDE);
    if (onQuit) onQuit();
}

void Win32MainForm::FormClose() {
    // The tray icon is removed only if it is still shown.
    if (!state_.TrayHidden()) tray_.Remove();
}

LRESULT Win32MainForm::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Tray icon messages take priority over everything else.
    if (tray_.HandleMessage(msg, wp, lp)) return 0;
    switch (msg) {
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(hwnd, &r);
            // Fills only what the panels leave uncovered: the gaps at design y 109 to 111 and 452
            // to 453.
            HBRUSH b = CreateSolidBrush(win32art::kLightGreen);
            FillRect(reinterpret_cast<HDC>(wp), &r, b);
            DeleteObject(b);
            return 1;
        }
        case WM_COMMAND:
            // Enter in the window's keyboard navigation comes as IDOK: it
            // presses the control that has the focus, as Space does.
            if (LOWORD(wp) == IDOK && !lp) {
                HWND focus = GetFocus();
                if (focus && IsChild(hwnd, focus) && (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON))
                    SendMessageW(focus, BM_CLICK, 0, 0);
                return 0;
            }
            if (HIWORD(wp) == BN_CLICKED || HIWORD(wp) == STN_CLICKED) Command(LOWORD(wp));
            return 0;
        case WM_DRAWITEM:
            DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
            return TRUE;
        case WM_SETCURSOR: {
            // wp is the window under the cursor, forwarded from a panel. Hotspots show a hand over
            // their client area only.
            auto it = drawn_.find(GetDlgCtrlID(reinterpret_cast<HWND>(wp)));
            if (it != drawn_.end() && it->second->hotspot && LOWORD(lp) == HTCLIENT) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            return DefWindowProcW(hwnd, msg, wp, lp);
        }
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wp);
            // Layout first, at the new DPI. Refresh runs after the resize because it places the
            // settings panel from the window's new width.
            Layout();
            const RECT* r = reinterpret_cast<const RECT*>(lp);
            SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            Refresh();
            return 0;
        }
        case WM_CLOSE:
            // The close box, Alt+F4 and the window menu hide the window; the
            // program goes on in the tray.
            if (!closingForGood_) {
                ShowWindow(hwnd, SW_HIDE);
                if (onHidden) onHidden();
            }
            return 0;
        case WM_QUERYENDSESSION:
            // The session end is never refused.
            return TRUE;
        case WM_ENDSESSION:
            // A wp of TRUE means the session really ends; FALSE means another program cancelled
            // it.
            if (wp && onSessionEnd) onSessionEnd();
            return 0;
        default:
            // Messages at WM_APP and above go to onAppMessage first; any it does not handle go to
            // DefWindowProcW.
            if (msg >= WM_APP && onAppMessage && onAppMessage(msg)) return 0;
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace volten

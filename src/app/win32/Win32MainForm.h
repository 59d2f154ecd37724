#pragma once
// TForm1 on Windows: the main window as a thin face over MainState. Its
// panels are windows that paint the artwork; every figure is a static
// control named by the words around it, every clickable place a button
// control (focusable, named, with a press action for screen readers). It
// hides instead of closing, until the program ends.
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MainState.h"
#include "app/win32/Win32TrayIcon.h"
#include "ui/win32/WindowClass.h"

namespace volten {

class Win32MainForm : public win32::WindowHandler {
public:
    // The windows the main window opens; each runs modally and returns when closed.
    struct Dialogs {
        std::function<void(HWND)> TForm2;   // general settings
        std::function<int(HWND)> TForm3;    // screen brightness: answers the level it stored
        std::function<int(HWND)> TForm4;    // energy plan dialog: answers the plan it confirmed
        std::function<void(HWND)> TForm5;   // task list editor
        std::function<void(HWND)> about;    // the about box
        std::function<void(HWND)> records;  // the "节能记录" window
    };

    // The controls, by their identifiers.
    enum Control : int {
        rbBest = 101,
        rbMiddle,
        rbLess,
        rbUseDefined,
        TntLabel5 = 110,
        TntLabel6,
        TntLabel7,
        TntLabel8,
        TntLabel9,
        TntLabel10,
        TntLabel16,
        TntLabel17,
        TntLabel18,
        TntLabel19,
        lblAD,
        lblRecords,
        lblAwake,
        lblCloseMonitor = 130,
        lblCloseWindows,
        lblColseSystemMode,
        lblWatt,
        lblMoney,
        lblPower,
        lblOptimizePower,
        lblProlongLifePercent,
        lblOil,
        lblCO2,
        Panel1 = 150,
        Panel2,
        TntImage6,
        PanelAD,
    };

    Win32MainForm(MainState& state, Win32TrayIcon& tray, Dialogs dialogs);
    ~Win32MainForm() override;

    HWND Handle() const { return hwnd_; }
    HWND Item(int id) const;

    // Caption, and the state's FormCreate with the tray icon (unless NoTray)
    // added before the device scan; an error is shown once every step has run.
    void FormCreate();
    // The view's figures, plan buttons and the panel in front.
    void Refresh();

    void TntLabel5Click();
    void TntLabel6Click();
    void TntLabel7Click();
    void TntLabel8Click();
    void TntLabel9Click();
    void TntLabel10Click();
    void N5Click();
    void N2Click();
    void BalloonClick();
    // Removes the tray icon (unless NoTray).
    void FormClose();

    // After a confirmed exit: ends the message loop.
    std::function<void()> onQuit;
    // The session ends (WM_ENDSESSION): what must be stored before the system ends the process.
    std::function<void()> onSessionEnd;
    // The window hid: a moment to trim.
    std::function<void()> onHidden;
    // Messages the window does not handle itself (the trim's), by number.
    std::function<bool(UINT)> onAppMessage;

    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

private:
    class Panel;
    struct Drawn;
    void Build();
    void Layout();
    HWND AddControl(HWND parent, int id, const wchar_t* cls, DWORD style, RECT designed, const std::wstring& name);
    void AddTip(HWND control, const std::wstring& text);
    void Command(int id);
    void DrawItem(const DRAWITEMSTRUCT& d);
    void Guard(const std::function<void()>& handler);
    void ShowAndRaise();
    void SetFigure(int id, const std::string& text, const std::string& name);

    MainState& state_;
    Win32TrayIcon& tray_;
    Dialogs dialogs_;
    HWND hwnd_ = nullptr;
    HWND tips_ = nullptr;
    UINT dpi_ = 96;
    bool closingForGood_ = false;
    std::vector<std::unique_ptr<Panel>> panels_;
    struct Placed {
        HWND hwnd;
        RECT designed;  // left, top, width, height in its parent at 96 DPI
    };
    std::vector<Placed> placed_;
    std::map<int, std::unique_ptr<Drawn>> drawn_;
    std::map<int, HFONT> fonts_;
};

}  // namespace volten

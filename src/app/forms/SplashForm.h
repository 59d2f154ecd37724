#pragma once
// TForm8: the splash shown at start, which shrinks toward the tray after two
// seconds, and, without its timer and with its caption line, the about box.
// A thin face over SplashWindow.
#include <QDialog>
#include <QLabel>
#include <functional>
#include <memory>

#include "app/SplashMotion.h"
#include "core/Timers.h"

namespace volten {

class ClickLabel;

class TForm8 : public QDialog {
public:
    // Where the program's place in the tray is: the icon's rectangle, or the
    // notification area's, invalid where the tray reports none. It is asked at
    // creation and again when the animation starts, since the icon may only
    // get its place while the splash is shown. Timer1 is armed at creation
    // (2000 ms).
    using TrayPlace = std::function<QRect()>;
    TForm8(TimerService& timers, TrayPlace trayPlace);
    ~TForm8() override;

    // Timer1: the closing animation, then the window closes.
    void Timer1Timer();
    // The picture, both labels, Esc, Enter and Space: closes the window, but only while Timer1 is off.
    void TntImage1Click();
    // The about box's form: Timer1 stopped, the caption line shown.
    void MakeAboutBox();

    QWidget* TntImage1 = nullptr;
    ClickLabel* TntLabel1 = nullptr;  // 版本：1.0
    ClickLabel* TntLabel3 = nullptr;  // 离开电脑时替您关屏、待机，节省每一度电
    Timer* Timer1 = nullptr;          // the rules' timer
    // What the animation aims at: read at creation, and again as it starts.
    SplashTarget target;
    static constexpr const char* kCaption = SplashWindow::kCaption;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // Esc, Enter and Space act as a click does; other keys do nothing.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormCreate();
    void Aim();

    SplashWindow rules_;
    TrayPlace trayPlace_;
};

// The splash at start: shown modally until it has shrunk away (or was closed).
void RunSplash(TimerService& timers, TForm8::TrayPlace trayPlace);
// The about box: shown modally until a click, a key (Esc, Enter, Space) or the
// end of the program closes it.
void RunAboutBox(TimerService& timers, TForm8::TrayPlace trayPlace);

}  // namespace volten

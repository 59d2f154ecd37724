#pragma once
// The notice line of the main window: the list fetched from the product web
// server until a valid one arrives, one notice shown every ten seconds, and a
// click that opens the shown notice's address.
#include <memory>
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "core/Clock.h"
#include "core/MainView.h"
#include "core/Timers.h"
#include "hardware/HttpGet.h"
#include "hardware/ShellOpen.h"

namespace volten {

class OnlineNotices {
public:
    // TimerAD (10 s, enabled) and TimerShowAD (10 s, disabled) belong to the main
    // window; their handlers call TimerADTimer and TimerShowADTimer. The notice
    // shown and its address go to view.notice and view.noticeAddress; the
    // address starts as the product web site's home page, which is read from
    // the settings once, here, for every later fetch. The line is taken as
    // hidden until WindowShown says otherwise.
    OnlineNotices(HttpClient& http, ShellOpen& shell, const IniFile& settings, const Clock& clock, MainView& view,
                  Timer& TimerAD, Timer& TimerShowAD);

    // Starts the fetch of the notice list; the later ticks come every ten minutes.
    void TimerADTimer();
    // A reply to that fetch: a valid list becomes the notices for the rest of
    // the run and starts the rotation; anything else is ignored.
    void HTTPGet1DoneString(const std::string& body);
    // Shows the next notice (TimerShowAD's Tag is the index shown last).
    void TimerShowADTimer();
    // Opens the shown notice's address when it is a web address; anything else
    // is ignored.
    void lblADClick();
    // The main window, and with it the line, was shown or hidden. The rotation
    // runs only while the line can be seen: hiding stops TimerShowAD, and
    // showing makes up the ticks it missed at once and keeps their ten-second
    // beat, so the line shows what it would have shown had it rotated all along.
    void WindowShown(bool shown);

    // The notices (the list without its header line).
    const std::vector<std::string>& TntMemo1() const { return memo_; }
    const HttpGet& HTTPGet1() const { return *fetcher_; }

private:
    static constexpr int kRotationMs = 10000;
    // Advances the rotation by ticks and shows the notice it comes to.
    void Rotate(long long ticks);

    ShellOpen& shell_;
    const Clock& clock_;
    const std::string server_;
    MainView& view_;
    Timer& timerAD_;
    Timer& timerShowAD_;
    std::vector<std::string> memo_;
    bool rotating_ = false;  // a valid list arrived
    bool shown_ = false;
    DateTime lastTick_ = 0;             // when the rotation last moved on (or began)
    std::unique_ptr<HttpGet> fetcher_;  // last: its reply may come until it is gone
};

}  // namespace volten

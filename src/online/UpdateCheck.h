#pragma once
// The update check: asks the product web server for the newest version's
// number, once a minute after start and whenever the user asks, and offers the
// product web site when a newer version exists.
#include <memory>
#include <string>

#include "config/IniFile.h"
#include "core/Prompts.h"
#include "core/Timers.h"
#include "hardware/HttpGet.h"
#include "hardware/ShellOpen.h"

namespace volten {

class UpdateCheck {
public:
    // TimerUpdate (60 s, enabled) belongs to the main window; its handler calls
    // TimerUpdateTimer. Its Tag is 1 while the automatic check waits for its
    // reply: the replies that report nothing new are then not shown.
    UpdateCheck(HttpClient& http, ShellOpen& shell, Prompts& prompts, const IniFile& settings, Timer& TimerUpdate);

    // The automatic check: once, marked as automatic.
    void TimerUpdateTimer();
    // The manual check: a fetch of the update file; a pick while one runs does nothing.
    void menuUpdateClick();
    // A reply: the newer-version question always, the other boxes only when the
    // check was not the automatic one; then the mark is cleared.
    void HTTPGetUpdateDoneString(const std::string& body);

    const HttpGet& HTTPGetUpdate() const { return *fetcher_; }

private:
    void Answer(const std::string& body);

    ShellOpen& shell_;
    Prompts& prompts_;
    const std::string server_;  // the product web server, read from the settings once
    Timer& timerUpdate_;
    std::unique_ptr<HttpGet> fetcher_;  // last: its reply may come until it is gone
};

}  // namespace volten

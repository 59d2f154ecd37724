/*
 * Fetches the update file and answers it with message boxes through Prompts. TimerUpdate's tag
 * tells an automatic check (1) from a manual one (0). For the automatic check, only the
 * newer-version question is shown.
 */
#include "online/UpdateCheck.h"

#include <exception>

#include "online/OnlineRules.h"
#include "power/OptionsSettings.h"

namespace volten {

UpdateCheck::UpdateCheck(HttpClient& http, ShellOpen& shell, Prompts& prompts, const IniFile& settings,
                         Timer& TimerUpdate)
    : shell_(shell), prompts_(prompts), server_(ProductWebServer(settings)), timerUpdate_(TimerUpdate) {
    HttpLimits limits;
    limits.maxBodyBytes = kUpdateFileMaxBytes;
    fetcher_ = http.CreateHttpGet(limits, [this](const std::string& body) { HTTPGetUpdateDoneString(body); });
}

void UpdateCheck::TimerUpdateTimer() {
    // Disabling the timer first makes the automatic check run once.
    timerUpdate_.SetEnabled(false);
    menuUpdateClick();
    // The mark is set after the request starts; HTTPGetUpdateDoneString clears it again.
    timerUpdate_.tag = 1;
}

void UpdateCheck::menuUpdateClick() {
    fetcher_->Get(ServerUrl(server_, kUpdatePath));
}

void UpdateCheck::HTTPGetUpdateDoneString(const std::string& body) {
    try {
        Answer(body);
    } catch (const std::exception&) {
        if (timerUpdate_.tag == 0)
            prompts_.MessageBox(kNetworkErrorText, kUpdateCaption, mb::kTopMost | mb::kIconWarning);
    }
    timerUpdate_.tag = 0;
}

void UpdateCheck::Answer(const std::string& body) {
    const auto number = ParseVersionNumber(body);
    if (!number) {
        if (timerUpdate_.tag == 0)
            prompts_.MessageBox(kNetworkErrorText, kUpdateCaption, mb::kTopMost | mb::kIconWarning);
        return;
    }
    // An equal number counts as up to date.
    if (*number <= kVersionNumber) {
        if (timerUpdate_.tag == 0)
            prompts_.MessageBox(kUpToDateText, kUpdateCaption, mb::kTopMost | mb::kIconInformation);
        return;
    }
    const int answer =
        prompts_.MessageBox(kNewerVersionText, kUpdateCaption, mb::kTopMost | mb::kIconQuestion | mb::kYesNo);
    if (answer != mb::kIdYes) return;
    // The home page comes from the settings; only a web address is ever opened.
    if (IsWebAddress(server_)) shell_.OpenWithDefaultProgram(server_);
}

}  // namespace volten

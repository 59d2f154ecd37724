#include "online/OnlineNotices.h"

#include "config/Gbk.h"
#include "online/OnlineRules.h"
#include "power/OptionsSettings.h"

namespace volten {

OnlineNotices::OnlineNotices(HttpClient& http, ShellOpen& shell, const IniFile& settings, MainView& view,
                             Timer& TimerAD, Timer& TimerShowAD)
    : shell_(shell), settings_(settings), view_(view), timerAD_(TimerAD), timerShowAD_(TimerShowAD) {
    view_.noticeAddress = ProductWebServer(settings_);
    HttpLimits limits;
    limits.maxBodyBytes = kNoticeListMaxBytes;
    fetcher_ = http.CreateHttpGet(limits, [this](const std::string& body) { HTTPGet1DoneString(body); });
}

void OnlineNotices::TimerADTimer() {
    timerAD_.SetInterval(600000);
    fetcher_->Get(ServerUrl(ProductWebServer(settings_), kNoticeListPath));
}

void OnlineNotices::HTTPGet1DoneString(const std::string& body) {
    const std::string text = GbkToUtf8(body);
    auto notices = NoticeLines(text);
    if (!notices) {
        memo_ = SplitLines(text);
        return;
    }
    memo_ = std::move(*notices);
    timerShowAD_.SetEnabled(true);
    timerAD_.SetEnabled(false);
}

void OnlineNotices::TimerShowADTimer() {
    const int count = static_cast<int>(memo_.size());
    timerShowAD_.tag = NextNoticeIndex(timerShowAD_.tag, count);
    const int index = timerShowAD_.tag;
    const Notice notice = SplitNotice(index >= 0 && index < count ? memo_[index] : std::string());
    view_.notice = notice.caption;
    view_.noticeAddress = notice.address;
    view_.Changed();
}

void OnlineNotices::lblADClick() {
    if (IsWebAddress(view_.noticeAddress)) shell_.OpenWithDefaultProgram(view_.noticeAddress);
}

}  // namespace volten

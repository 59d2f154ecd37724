/*
 * Drives the main window's notice line. The constructor reads the server address once and routes
 * the fetcher's replies to HTTPGet1DoneString. TimerAD fetches the list every ten minutes until a
 * reply with the header arrives; that reply stops TimerAD and starts the rotation. From then on,
 * TimerShowADTimer and WindowShown both move the rotation through Rotate. Rotate keeps the index
 * shown last in TimerShowAD's tag and writes that notice to the view. lastTick_ is shared by both
 * paths, so time spent hidden can be made up in whole ten-second beats.
 */
#include "online/OnlineNotices.h"

#include <algorithm>
#include <cmath>

#include "config/Gbk.h"
#include "online/OnlineRules.h"
#include "power/OptionsSettings.h"

namespace volten {

OnlineNotices::OnlineNotices(HttpClient& http, ShellOpen& shell, const IniFile& settings, const Clock& clock,
                             MainView& view, Timer& TimerAD, Timer& TimerShowAD)
    : shell_(shell),
      clock_(clock),
      server_(ProductWebServer(settings)),
      view_(view),
      timerAD_(TimerAD),
      timerShowAD_(TimerShowAD) {
    view_.noticeAddress = server_;
    HttpLimits limits;
    limits.maxBodyBytes = kNoticeListMaxBytes;
    fetcher_ = http.CreateHttpGet(limits, [this](const std::string& body) { HTTPGet1DoneString(body); });
}

void OnlineNotices::TimerADTimer() {
    timerAD_.SetInterval(600000);
    fetcher_->Get(ServerUrl(server_, kNoticeListPath));
}

void OnlineNotices::HTTPGet1DoneString(const std::string& body) {
    const std::string text = GbkToUtf8(body);
    auto notices = NoticeLines(text);
    if (!notices) {
        // A reply without the header still replaces the lines TntMemo1 returns, but rotating_
        // stays false and TimerAD keeps fetching.
        memo_ = SplitLines(text);
        return;
    }
    memo_ = std::move(*notices);
    rotating_ = true;
    lastTick_ = clock_.Now();
    // The rotation starts at once only when the line can be seen; otherwise WindowShown(true)
    // starts it later.
    timerShowAD_.SetEnabled(shown_);
    timerAD_.SetEnabled(false);
}

void OnlineNotices::TimerShowADTimer() {
    lastTick_ = clock_.Now();
    // A tick that made up for hidden time came early; the next come at the beat.
    if (timerShowAD_.Interval() != kRotationMs) timerShowAD_.SetInterval(kRotationMs);
    Rotate(1);
}

void OnlineNotices::WindowShown(bool shown) {
    shown_ = shown;
    if (!rotating_) return;
    if (!shown) {
        timerShowAD_.SetEnabled(false);
        return;
    }
    // Whole milliseconds: date-times a whole number of them apart rarely differ by exactly that in binary.
    const long long elapsedMs = std::max(0LL, std::llround((clock_.Now() - lastTick_) * kMsPerDay));
    // For example, 25 s hidden gives elapsedMs 25000 and missed 2, so Rotate(2) runs and the next
    // tick is set to 5000 ms.
    const long long missed = elapsedMs / kRotationMs;
    if (missed > 0) {
        // lastTick_ moves by whole beats only, not up to now, so the 5 s left over keeps the old
        // beat.
        lastTick_ += static_cast<double>(missed) * kRotationMs / kMsPerDay;
        Rotate(missed);
    }
    timerShowAD_.SetInterval(static_cast<int>(kRotationMs - elapsedMs % kRotationMs));
    timerShowAD_.SetEnabled(true);
}

void OnlineNotices::Rotate(long long ticks) {
    const int count = static_cast<int>(memo_.size());
    int& tag = timerShowAD_.tag;
    // For an index in range, steps go modulo count: tag 2, ticks 5 and count 4 give 3.
    if (count > 0 && tag >= 0 && tag < count) {
        tag = static_cast<int>((tag + ticks) % count);  // NextNoticeIndex, ticks times
    } else {
        // An empty list or an out-of-range tag is stepped one tick at a time through
        // NextNoticeIndex.
        for (long long i = 0; i < ticks; ++i) tag = NextNoticeIndex(tag, count);
    }
    const int index = tag;
    // An index outside the list shows an empty caption and an empty address.
    const Notice notice = SplitNotice(index >= 0 && index < count ? memo_[index] : std::string());
    view_.notice = notice.caption;
    view_.noticeAddress = notice.address;
    view_.Changed();
}

void OnlineNotices::lblADClick() {
    if (IsWebAddress(view_.noticeAddress)) shell_.OpenWithDefaultProgram(view_.noticeAddress);
}

}  // namespace volten

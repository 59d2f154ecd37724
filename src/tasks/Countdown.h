#pragma once
// The countdown window's logic (TForm9) without the window: a 15-step countdown
// on Timer1, the optional input watch on Timer2, the two buttons and the close
// box. The caller fills it, shows it modally until Closed(), then reads
// ActionCode: unchanged means go ahead, kCancelled means cancelled.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Prompts.h"
#include "core/Timers.h"
#include "hardware/IdleTime.h"

namespace volten {

class Countdown {
public:
    static constexpr int kSteps = 15;
    static constexpr int kTickMs = 1000;
    static constexpr std::uint8_t kCancelled = CountdownPrompt::kCancelled;
    static constexpr const char* kDesignCaption = "沃腾星 - 定时任务倒计时";

    // The countdown starts now (Timer1 runs from creation).
    Countdown(TimerService& timers, IdleTime& idle);
    ~Countdown();
    Countdown(const Countdown&) = delete;
    Countdown& operator=(const Countdown&) = delete;

    // Step 2 of the protocol: texts, input watch and action code from the caller.
    void Fill(const CountdownRequest& request);

    // Timer2.Enabled.
    void SetInputWatch(bool on);
    bool InputWatch() const;

    void Timer1Timer();
    void Timer2Timer();
    void TntBitBtn1Click();  // "取  消": cancels
    void TntBitBtn2Click();  // "立即执行": goes ahead at once
    void CloseBox();         // the title-bar close box: goes ahead, code unchanged

    bool Closed() const { return closed_; }

    std::string Caption = kDesignCaption;
    std::string TntGroupBox1 = "定时任务：";
    std::string TntPanel1 = "内容";
    std::string TntLabel2 = "程序将要执行以上任务(";
    int TntProgressBar1 = 0;  // 0 ... kSteps
    std::uint8_t ActionCode = 0;

    // Called after every change of the texts or the bar, and once on closing.
    std::function<void()> changed;

private:
    void Close();
    void Notify() const {
        if (changed) changed();
    }

    IdleTime& idle_;
    bool closed_ = false;
    std::unique_ptr<Timer> Timer1;
    std::unique_ptr<Timer> Timer2;
};

}  // namespace volten

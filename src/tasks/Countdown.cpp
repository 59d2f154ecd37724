#include "tasks/Countdown.h"

namespace volten {

Countdown::Countdown(TimerService& timers, IdleTime& idle) : idle_(idle) {
    // Exact periods of their own: the first step comes a full second after the
    // window opens, the fifteenth 15 s after it, whatever other timers do.
    Timer1 = timers.CreateExactTimer("Timer1", kTickMs, true, [this] { Timer1Timer(); });
    Timer2 = timers.CreateExactTimer("Timer2", kTickMs, false, [this] { Timer2Timer(); });
}

Countdown::~Countdown() = default;

void Countdown::Fill(const CountdownRequest& request) {
    if (!request.caption.empty()) Caption = request.caption;
    TntGroupBox1 = request.heading;
    TntPanel1 = request.panelText;
    SetInputWatch(request.watchInput);
    ActionCode = static_cast<std::uint8_t>(request.actionCode);
    Notify();
}

void Countdown::SetInputWatch(bool on) {
    if (!closed_) Timer2->SetEnabled(on);
}

bool Countdown::InputWatch() const {
    return Timer2->Enabled();
}

void Countdown::Timer1Timer() {
    if (closed_) return;
    ++TntProgressBar1;
    TntLabel2 = "程序将要执行以上设定任务( " + std::to_string(kSteps - TntProgressBar1) + " 秒)";
    Notify();
    if (TntProgressBar1 >= kSteps) TntBitBtn2Click();
}

void Countdown::Timer2Timer() {
    if (closed_) return;
    if (idle_.IdleMilliseconds() < 1000) TntBitBtn1Click();
}

void Countdown::TntBitBtn1Click() {
    if (closed_) return;
    ActionCode = kCancelled;
    Close();
}

void Countdown::TntBitBtn2Click() {
    Close();
}

void Countdown::CloseBox() {
    Close();
}

void Countdown::Close() {
    if (closed_) return;
    // The window answers once: no tick may change the code after it closed.
    closed_ = true;
    Timer1->SetEnabled(false);
    Timer2->SetEnabled(false);
    Notify();
}

}  // namespace volten

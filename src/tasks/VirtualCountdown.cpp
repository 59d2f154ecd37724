/*
 * Runs each countdown window in virtual time, spinning the loop until it closes while nested
 * windows stack in current_, open_ and owners_; CancelCountdowns presses cancel on every open
 * window of an owner.
 */
#include "tasks/VirtualCountdown.h"

namespace volten {

int VirtualCountdownPrompt::RunCountdown(const CountdownRequest& request) {
    Countdown window(loop_, idle_);
    window.Fill(request);
    // An index, not a reference: a nested countdown's push_back may move history_'s elements.
    const std::size_t index = history_.size();
    history_.push_back({request, loop_.ElapsedMs()});
    Countdown* outer = current_;
    current_ = &window;
    ++open_;
    owners_.push_back({request.owner, &window});
    if (onShown) onShown(window);
    // The countdown ends the window within 15 s; the limit only guards a broken loop.
    loop_.RunUntil([&] { return window.Closed(); }, 10 * 60 * 1000);
    --open_;
    owners_.pop_back();
    current_ = outer;
    history_[index].closedAtMs = loop_.ElapsedMs();
    history_[index].result = window.ActionCode;
    return window.ActionCode;
}

void VirtualCountdownPrompt::CancelCountdowns(const void* owner) {
    for (const auto& [o, window] : owners_)
        if (o == owner) window->TntBitBtn1Click();
}

}  // namespace volten

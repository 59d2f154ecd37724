/*
 * Turns the one-copy lock's outcome into run or end: a copy of this user's already running ends
 * this one after an error box, while an unverifiable lock only warns and runs.
 */
#include "app/SingleCopy.h"

namespace volten {

bool TakeSingleCopy(SingleInstance& instance, Prompts& prompts) {
    constexpr const char* kCaption = "沃腾星 - 重复运行";
    switch (instance.TryAcquire()) {
        case SingleInstance::Lock::kAcquired:
            return true;
        case SingleInstance::Lock::kBusy:
            prompts.MessageBox("“沃腾星”已经运行，请查看是否在屏幕右下角托盘处。", kCaption,
                               mb::kTopMost | mb::kIconError);
            return false;
        case SingleInstance::Lock::kUnavailable:
            prompts.MessageBox(
                "无法确认“沃腾星”是否已经运行：运行标记已被其他用户占用。本软件将继续运行，但不能防止重复运行。",
                kCaption, mb::kTopMost | mb::kIconWarning);
            return true;
    }
    // A Lock value outside the three cases also lets this copy run.
    return true;
}

}  // namespace volten

/*
 * Tests pred, sleeps one poll and repeats until the deadline, then tests once more, so a fact that
 * arrives during the last sleep still counts.
 */
#include "support/Wait.h"

#include <thread>

namespace volten::test {

bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds deadline, std::chrono::milliseconds poll) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(poll);
    }
    return pred();
}

}  // namespace volten::test

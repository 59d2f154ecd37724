#pragma once
#include <chrono>
#include <functional>

namespace volten::test {

// Polls pred until it holds or the deadline passes; answers whether it held.
// For integration tests that wait on facts, never on a fixed sleep.
bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds deadline = std::chrono::seconds(20),
             std::chrono::milliseconds poll = std::chrono::milliseconds(20));

}  // namespace volten::test

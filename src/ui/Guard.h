#pragma once
// A window's handlers run guarded: an error raised inside one is shown (the
// program's error box) and the program goes on.
#include <functional>
#include <string>

namespace volten::ui {

using ErrorReport = std::function<void(const std::string&)>;

// Runs handler; an exception it raises goes to report (when given) as its text.
// Answers whether the handler ran to its end.
bool Guard(const std::function<void()>& handler, const ErrorReport& report);

}  // namespace volten::ui

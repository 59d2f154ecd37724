/*
 * Runs a handler and catches only errors derived from std::exception; anything else thrown passes
 * on to the caller.
 */
#include "ui/Guard.h"

#include <exception>

namespace volten::ui {

bool Guard(const std::function<void()>& handler, const ErrorReport& report) {
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        if (report) report(e.what());
        return false;
    }
}

}  // namespace volten::ui

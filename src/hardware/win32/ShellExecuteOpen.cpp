#include "hardware/win32/ShellExecuteOpen.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "config/Utf16.h"

namespace volten {
namespace {

// "scheme:" with a scheme of two characters or more (a drive letter "C:" is a path).
bool HasScheme(const std::string& target) {
    const auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (target.empty() || !alpha(target[0])) return false;
    std::size_t i = 1;
    while (i < target.size() && (alpha(target[i]) || (target[i] >= '0' && target[i] <= '9') || target[i] == '+' ||
                                 target[i] == '.' || target[i] == '-'))
        ++i;
    return i >= 2 && i < target.size() && target[i] == ':';
}

std::wstring AbsolutePath(const std::wstring& path) {
    const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return {};
    std::wstring full(n, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (written == 0 || written >= n) return {};
    full.resize(written);
    return full;
}

}  // namespace

bool ShellExecuteOpen::OpenWithDefaultProgram(const std::string& target) {
    if (target.empty() || target.find_first_of("\r\n") != std::string::npos) return false;
    const std::wstring file = HasScheme(target) ? Utf8ToUtf16(target) : AbsolutePath(WidePath(target));
    if (file.empty()) return false;
    // Without an owner window Windows shows its own error box when there is
    // no program for the target; the caller reports the failure itself.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

}  // namespace volten

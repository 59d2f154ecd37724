/*
 * Switches autorun through a REG_SZ value under the current user's Run key. SetAutorun opens or
 * creates the key, then writes the quoted program path or deletes the value. IsAutorunOn only
 * checks that the value exists.
 */
#include "hardware/win32/RegistryAutorun.h"

#include <windows.h>

#include "config/Utf16.h"

namespace volten {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Volten";

// The running executable's full path, however long.
std::wstring RunningExecutable() {
    // Starts at MAX_PATH and doubles the buffer whenever GetModuleFileNameW fills all of it, since
    // a return equal to the size means the path was cut. A return of 0 is failure and gives an
    // empty path.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

RegistryAutorun::RegistryAutorun(std::string executable) : executable_(std::move(executable)) {}

std::wstring RegistryAutorun::CommandLine(const std::wstring& program) {
    // A file name can't hold a double quote, so the quotes can't be broken out of.
    return L"\"" + program + L"\"";
}

bool RegistryAutorun::IsAutorunOn() {
    // Present means on, whatever the value's type.
    return RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

void RegistryAutorun::SetAutorun(bool on) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    if (on) {
        const std::wstring program = executable_.empty() ? RunningExecutable() : WidePath(executable_);
        // With no path to write, the existing value is left as it was.
        if (!program.empty()) {
            const std::wstring data = CommandLine(program);
            // The size is in bytes and includes the terminating null.
            RegSetValueExW(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
        }
    } else {
        RegDeleteValueW(key, kValueName);
    }
    RegCloseKey(key);
}

}  // namespace volten

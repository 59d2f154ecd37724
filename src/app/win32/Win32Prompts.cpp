/*
 * Implements Prompts on MessageBoxW: the UTF-8 text and caption are converted to UTF-16, and the
 * stored untyped owner is cast back to an HWND for each box.
 */
#include "app/win32/Win32Prompts.h"

#include <windows.h>
// The program's Prompts::MessageBox, not the Windows macro.
#undef MessageBox

#include "config/Utf16.h"

namespace volten {

Win32Prompts::Win32Prompts(std::string title, void* owner) : title_(std::move(title)), owner_(owner) {}

int Win32Prompts::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    return MessageBoxW(static_cast<HWND>(owner_), Utf8ToUtf16(text).c_str(), Utf8ToUtf16(caption).c_str(), style);
}

void Win32Prompts::ErrorBox(const std::string& text) {
    // The error box's caption is always the title given at construction, with an OK button and the
    // error icon.
    MessageBoxW(static_cast<HWND>(owner_), Utf8ToUtf16(text).c_str(), Utf8ToUtf16(title_).c_str(),
                MB_OK | MB_ICONERROR);
}

}  // namespace volten

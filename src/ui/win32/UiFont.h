#pragma once
// The one font of the Windows windows: "Microsoft YaHei" where the system has
// it, else "宋体" (SimSun), else a CJK family a Wine prefix finds through
// fontconfig; at a size designed in pixels at 96 DPI.
#include <windows.h>

#include <string>
#include <vector>

namespace volten::win32 {

// The families in the order they are tried.
const std::vector<std::wstring>& UiFontFamilies();
// The first of UiFontFamilies the system has (the last one when none).
const std::wstring& UiFontFace();
// A font of UiFontFace, pixels high at 96 DPI, scaled to dpi. The caller deletes it.
HFONT CreateUiFont(int pixels, UINT dpi, bool bold = false, bool underline = false);

}  // namespace volten::win32

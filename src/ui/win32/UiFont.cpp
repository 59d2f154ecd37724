/*
 * Picks the interface face once, as the first family of a fixed list that the system can
 * enumerate, and creates fonts of that face at a DPI-scaled pixel height.
 */
#include "ui/win32/UiFont.h"

#include "ui/win32/Dpi.h"

namespace volten::win32 {
namespace {

// Returning 0 stops the enumeration at the first match; the flag it sets is HasFamily's local.
int CALLBACK FoundFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool HasFamily(const std::wstring& face) {
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &lf, FoundFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

}  // namespace

const std::vector<std::wstring>& UiFontFamilies() {
    static const std::vector<std::wstring> families{L"Microsoft YaHei", L"\u5b8b\u4f53", L"SimSun",
                                                    L"Noto Sans CJK SC"};
    return families;
}

const std::wstring& UiFontFace() {
    static const std::wstring face = [] {
        for (const std::wstring& f : UiFontFamilies())
            if (HasFamily(f)) return f;
        return UiFontFamilies()[1];
    }();
    return face;
}

HFONT CreateUiFont(int pixels, UINT dpi, bool bold, bool underline) {
    LOGFONTW lf{};
    // A negative height asks for the character height rather than the cell: 12 designed pixels at
    // 144 DPI give -18.
    lf.lfHeight = -Scale(pixels, dpi);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = underline;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    lstrcpynW(lf.lfFaceName, UiFontFace().c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

}  // namespace volten::win32

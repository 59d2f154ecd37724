/*
 * Moves a single ramp between the program and GDI's three-channel layout on the screen's device
 * context. It is written to all three channels and read back from red only.
 */
#include "hardware/win32/GdiGamma.h"

#include <windows.h>

#include <algorithm>

namespace volten {
namespace {

// The GDI layout: red, green and blue, 256 entries each.
using DeviceRamp = WORD[3][256];

}  // namespace

void GdiGamma::SetGammaRamp(const GammaRamp& ramp) {
    DeviceRamp device;
    for (auto& channel : device) std::copy(ramp.begin(), ramp.end(), channel);
    HDC dc = GetDC(nullptr);
    // With no screen device context, the ramp is dropped without a report.
    if (!dc) return;
    SetDeviceGammaRamp(dc, device);
    ReleaseDC(nullptr, dc);
}

std::optional<GammaRamp> GdiGamma::GetGammaRamp() {
    HDC dc = GetDC(nullptr);
    if (!dc) return std::nullopt;
    DeviceRamp device;
    const BOOL read = GetDeviceGammaRamp(dc, device);
    ReleaseDC(nullptr, dc);
    if (!read) return std::nullopt;
    GammaRamp red;
    std::copy(std::begin(device[0]), std::end(device[0]), red.begin());
    return red;
}

}  // namespace volten

/*
 * Reads and sets the mute state of the default render device's endpoint volume. Each call enters
 * COM for its own scope through ComScope and opens the device again through OpenSpeakers. ComPtr
 * releases each interface when the call returns. A missing device stays silent, while a missing
 * volume control or a failed read or write shows a message box titled caption_.
 */
#include "hardware/win32/EndpointMixer.h"

// clang-format off
#include <windows.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
// clang-format on
// The program's Prompts::MessageBox, not the Windows macro.
#undef MessageBox

#include <utility>

#include "hardware/win32/ComScope.h"

namespace volten {
namespace {

// The default render device's endpoint volume, or why there is none.
enum class Line { kFound, kNoDevice, kNoControl };

// Only the kSpeakers component has a line. Any other component gives kNoDevice, as do a failed
// enumerator and the lack of a default console render endpoint.
Line OpenSpeakers(std::uint8_t component, ComPtr<IAudioEndpointVolume>& volume) {
    if (component != kSpeakers) return Line::kNoDevice;
    ComPtr<IMMDeviceEnumerator> devices;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                devices.OutVoid())))
        return Line::kNoDevice;
    ComPtr<IMMDevice> device;
    if (FAILED(devices->GetDefaultAudioEndpoint(eRender, eConsole, device.Out()))) return Line::kNoDevice;
    if (FAILED(device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr, volume.OutVoid())))
        return Line::kNoControl;
    return Line::kFound;
}

}  // namespace

EndpointMixer::EndpointMixer(Prompts& prompts, std::string caption) : prompts_(prompts), caption_(std::move(caption)) {}

void EndpointMixer::Message(const char* text) {
    prompts_.MessageBox(text, caption_, mb::kOk);
}

bool EndpointMixer::GetMixerMute(std::uint8_t component) {
    ComScope com;
    // COM can't be entered on this thread, so the state is reported as not muted and no message is
    // shown.
    if (!com.Usable()) return false;
    ComPtr<IAudioEndpointVolume> volume;
    switch (OpenSpeakers(component, volume)) {
        case Line::kNoDevice:
            return false;
        case Line::kNoControl:
            Message("GetLineInfo Error");
            return false;
        case Line::kFound:
            break;
    }
    BOOL muted = FALSE;
    if (FAILED(volume->GetMute(&muted))) {
        Message("SetControlDetails Error");
        return false;
    }
    // Any nonzero BOOL counts as muted.
    return muted != FALSE;
}

void EndpointMixer::SetMixerMute(std::uint8_t component, bool muted) {
    ComScope com;
    if (!com.Usable()) return;
    ComPtr<IAudioEndpointVolume> volume;
    switch (OpenSpeakers(component, volume)) {
        case Line::kNoDevice:
            return;
        case Line::kNoControl:
            Message("GetLineInfo Error");
            return;
        case Line::kFound:
            break;
    }
    if (FAILED(volume->SetMute(muted ? TRUE : FALSE, nullptr))) Message("SetControlDetails Error");
}

}  // namespace volten

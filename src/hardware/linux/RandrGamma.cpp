/*
 * Sets and reads the screen's gamma through RandR's per-CRTC calls. Both methods go through
 * ForEachActiveCrtc, which checks for RandR 1.2, lists the current CRTCs and passes each one that
 * shows a mode, with its gamma size, to a callback while X errors are swallowed. Setting resamples
 * the one 256-entry ramp to each CRTC's size; reading resamples the first readable red ramp back
 * to 256 entries.
 */
#include "hardware/linux/RandrGamma.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <functional>
#include <vector>

#include "hardware/ResampleRamp.h"

namespace volten {

namespace {

// Drops every X error reported while it is installed, instead of letting it reach the default
// handler.
int IgnoreError(::Display*, XErrorEvent*) {
    return 0;
}

// CRTC gamma requests exist from RandR 1.2 on: a 1.1 or 0.x server answers false, as does one
// without the extension.
bool HasCrtcGamma(::Display* dpy) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(dpy, &event, &error) || !XRRQueryVersion(dpy, &major, &minor)) return false;
    return major > 1 || (major == 1 && minor >= 2);
}

// Runs visit on each CRTC that shows a mode and has a gamma ramp of at least two
// entries, with its gamma size, until visit answers false. Server errors (a CRTC
// gone meanwhile, a server that refuses gamma) are ignored: Xlib's default
// handler would end the program.
void ForEachActiveCrtc(::Display* dpy, const std::function<bool(RRCrtc, int)>& visit) {
    if (!dpy || !HasCrtcGamma(dpy)) return;
    // Flushes earlier requests, so that their errors reach the previous handler and not this one.
    XSync(dpy, False);
    auto previous = XSetErrorHandler(IgnoreError);
    if (XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy, DefaultRootWindow(dpy))) {
        for (int i = 0; i < res->ncrtc; ++i) {
            XRRCrtcInfo* info = XRRGetCrtcInfo(dpy, res, res->crtcs[i]);
            // A CRTC without a mode is off, so its gamma is left untouched.
            const bool active = info && info->mode != None;
            if (info) XRRFreeCrtcInfo(info);
            if (!active) continue;
            const int size = XRRGetCrtcGammaSize(dpy, res->crtcs[i]);
            if (size < 2) continue;
            if (!visit(res->crtcs[i], size)) break;
        }
        XRRFreeScreenResources(res);
    }
    // Waits for the replies and errors of these requests while errors are still ignored, and only
    // then puts the old handler back.
    XSync(dpy, False);
    XSetErrorHandler(previous);
}

}  // namespace

void RandrGamma::SetGammaRamp(const GammaRamp& ramp) {
    ::Display* dpy = x_.Get();
    ForEachActiveCrtc(dpy, [&](RRCrtc crtc, int size) {
        // Resampled per CRTC, as sizes can differ (256 entries on one, 1024 on another); the same
        // curve goes to red, green and blue.
        const std::vector<std::uint16_t> values =
            ResampleRamp(ramp.data(), ramp.size(), static_cast<std::size_t>(size));
        XRRCrtcGamma* gamma = XRRAllocGamma(size);
        // A failed allocation skips only this CRTC; returning true keeps the walk going.
        if (!gamma) return true;
        for (int k = 0; k < size; ++k) gamma->red[k] = gamma->green[k] = gamma->blue[k] = values[k];
        XRRSetCrtcGamma(dpy, crtc, gamma);
        XRRFreeGamma(gamma);
        return true;
    });
}

std::optional<GammaRamp> RandrGamma::GetGammaRamp() {
    ::Display* dpy = x_.Get();
    std::optional<GammaRamp> result;
    ForEachActiveCrtc(dpy, [&](RRCrtc crtc, int) {
        XRRCrtcGamma* gamma = XRRGetCrtcGamma(dpy, crtc);
        if (!gamma) return true;
        if (gamma->size >= 2) {
            const std::vector<std::uint16_t> red =
                ResampleRamp(gamma->red, static_cast<std::size_t>(gamma->size), GammaRamp{}.size());
            result.emplace();
            std::copy(red.begin(), red.end(), result->begin());
        }
        XRRFreeGamma(gamma);
        // False once a ramp is read, so only the first readable CRTC answers; one whose gamma
        // cannot be read, or has fewer than two entries, leaves result empty and the next is
        // tried.
        return !result;
    });
    return result;
}

}  // namespace volten

/*
 * Sets one gamma ramp on every output through the wlr gamma-control protocol, over a client
 * connection of its own. WaylandOutputs keeps the outputs bound, and a gamma control per output is
 * taken only when a non-neutral ramp is set. Each control first reports its ramp size, then Apply
 * resamples the ramp to that size, writes it to a memory file and sends it with set_gamma. Setting
 * the neutral ramp releases every control. usable_ caches whether any output accepted a control,
 * and ramp_ holds the ramp for outputs that report their size later.
 */
#include "hardware/linux/WlrGamma.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "hardware/ResampleRamp.h"
#include "wlr-gamma-control-unstable-v1-client-protocol.h"

namespace volten {

namespace {

const zwlr_gamma_control_v1_listener kListener = {
    [](void* data, zwlr_gamma_control_v1* c, uint32_t size) { static_cast<WlrGamma*>(data)->GammaSize(c, size); },
    [](void* data, zwlr_gamma_control_v1* c) { static_cast<WlrGamma*>(data)->Failed(c); },
};

GammaRamp Neutral() {
    GammaRamp r{};
    // Identity ramp: entry 1 is 256 and entry 255 is 65280.
    for (int i = 0; i < 256; ++i) r[i] = static_cast<std::uint16_t>(i * 256);
    return r;
}

// The three channels of one output's ramp in a sealed-size memory file, as
// set_gamma takes them; -1 when it cannot be made.
int RampFile(const GammaRamp& ramp, std::uint32_t size) {
    // One resampled channel is written three times, once each for red, green and blue. For
    // example, a size of 1024 gives 2048 bytes per channel and 6144 in all.
    const std::vector<std::uint16_t> channel = ResampleRamp(ramp.data(), ramp.size(), size);
    const size_t bytes = channel.size() * sizeof(std::uint16_t);
    const int fd = ::memfd_create("volten-gamma", MFD_CLOEXEC);
    if (fd < 0) return -1;
    for (int c = 0; c < 3; ++c) {
        size_t done = 0;
        const char* data = reinterpret_cast<const char*>(channel.data());
        while (done < bytes) {
            const ssize_t n = ::write(fd, data + done, bytes - done);
            // A failed or zero-length write discards the file.
            if (n <= 0) {
                ::close(fd);
                return -1;
            }
            done += static_cast<size_t>(n);
        }
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

}  // namespace

bool WlrGamma::Available() {
    WaylandClient c;
    // Asked over a temporary connection.
    return c.Offers("zwlr_gamma_control_manager_v1") && c.Offers("wl_output");
}

WlrGamma::WlrGamma() {
    if (!client_.Connected()) return;
    manager_ = client_.Bind(&zwlr_gamma_control_manager_v1_interface, 1);
    // Without the manager nothing more is set up, and Take answers false.
    if (!manager_) return;
    outputs_ = std::make_unique<WaylandOutputs>(
        client_,
        [this](wl_output* o) {
            // Plugged in while the others are held: it takes the ramp when
            // its size comes.
            if (!controls_.empty()) TakeOutput(o);
        },
        [this](wl_output* o) { Removed(o); });
    // Sends the output bind requests and waits for them; after that, Watch lets the Qt event loop
    // dispatch.
    client_.Roundtrip();
    client_.Watch();
}

WlrGamma::~WlrGamma() {
    // The controls refer to output proxies, so they are released before WaylandOutputs destroys
    // those proxies.
    Release();
    outputs_.reset();
    if (manager_) zwlr_gamma_control_manager_v1_destroy(static_cast<zwlr_gamma_control_manager_v1*>(manager_));
    client_.Flush();
}

void WlrGamma::GammaSize(void* control, std::uint32_t size) {
    for (Control& c : controls_)
        if (c.control == control) {
            // size is the number of entries per channel the output takes.
            c.size = size;
            // An output that came while a ramp is set.
            if (ramp_) Apply(c, *ramp_);
        }
}

void WlrGamma::Failed(void* control) {
    // Another program holds the output, or it has no ramp: the control is inert.
    for (Control& c : controls_)
        if (c.control == control) {
            zwlr_gamma_control_v1_destroy(static_cast<zwlr_gamma_control_v1*>(c.control));
            // Clearing both the pointer and the size makes Apply skip this control and Take leave
            // it out of its count.
            c.control = nullptr;
            c.size = 0;
        }
}

bool WlrGamma::Take() {
    if (!manager_) return false;
    // Controls that are already held are reused; new ones are created only when none are held.
    if (controls_.empty()) {
        for (wl_output* output : outputs_->List()) TakeOutput(output);
        // The gamma size or the failure comes at once.
        client_.Roundtrip();
    }
    bool any = false;
    // True when at least one output has a live control with a known size. With two outputs, one of
    // which failed, this is still true.
    for (const Control& c : controls_) any = any || (c.control && c.size > 0);
    return any;
}

void WlrGamma::TakeOutput(wl_output* output) {
    auto* c =
        zwlr_gamma_control_manager_v1_get_gamma_control(static_cast<zwlr_gamma_control_manager_v1*>(manager_), output);
    zwlr_gamma_control_v1_add_listener(c, &kListener, this);
    // The size stays 0 until the gamma-size event arrives.
    controls_.push_back({output, c, 0});
    client_.Flush();
}

void WlrGamma::Apply(const Control& c, const GammaRamp& ramp) {
    // Skips controls that failed or whose size has not arrived yet.
    if (!c.control || c.size == 0) return;
    const int fd = RampFile(ramp, c.size);
    if (fd < 0) return;
    zwlr_gamma_control_v1_set_gamma(static_cast<zwlr_gamma_control_v1*>(c.control), fd);
    ::close(fd);
    // Sends the set_gamma request now.
    client_.Flush();
}

void WlrGamma::Removed(wl_output* output) {
    for (auto c = controls_.begin(); c != controls_.end();)
        if (c->output == output) {
            // A control that failed was already destroyed and set to null.
            if (c->control) zwlr_gamma_control_v1_destroy(static_cast<zwlr_gamma_control_v1*>(c->control));
            c = controls_.erase(c);
        } else {
            ++c;
        }
}

void WlrGamma::Release() {
    for (Control& c : controls_)
        if (c.control) zwlr_gamma_control_v1_destroy(static_cast<zwlr_gamma_control_v1*>(c.control));
    controls_.clear();
    client_.Flush();
}

void WlrGamma::SetGammaRamp(const GammaRamp& ramp) {
    // Compared entry by entry with the identity ramp.
    if (ramp == Neutral()) {
        // Letting go puts the compositor's own ramps back.
        Release();
        ramp_.reset();
        return;
    }
    usable_ = Take();
    // No output accepted a control, so the inert controls are dropped and the next call tries Take
    // again from the start.
    if (!*usable_) {
        Release();
        return;
    }
    for (const Control& c : controls_) Apply(c, ramp);
    // Kept so that outputs plugged in later get the ramp when their size arrives.
    ramp_ = ramp;
}

std::optional<GammaRamp> WlrGamma::GetGammaRamp() {
    if (!usable_) {
        // Whether the outputs can take a ramp at all, asked once.
        const bool held = !controls_.empty();
        usable_ = Take();
        // Controls taken only to answer the question are let go again; controls that were already
        // held stay.
        if (!held) Release();
    }
    if (!*usable_) return std::nullopt;
    // The identity ramp is answered when no ramp has been set.
    return ramp_.value_or(Neutral());
}

}  // namespace volten

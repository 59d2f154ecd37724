// The RandR gamma backend on a real X server: Xorg with the dummy video driver,
// started by each test. The ramps are checked with the test's own RandR queries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "hardware/ResampleRamp.h"
#include "hardware/linux/RandrGamma.h"
#include "screen/Brightness.h"
#include "support/DesktopSession.h"

// Xlib's macros (None, Bool) last: gtest uses those names.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace volten {
namespace {

// Holds one CRTC's gamma ramp as read back from the server; the defaulted == compares all three
// channels entry by entry, so a single wrong value in any channel fails the check.
struct Ramp {
    std::vector<unsigned short> red, green, blue;
    bool operator==(const Ramp&) const = default;
};

// The test's own connection and its view of the server's CRTCs.
class RandrProbe {
public:
    // Throws if the display can't be opened. The screen resources are fetched once here and kept
    // in res_ until MirrorOnSecondCrtc replaces them.
    explicit RandrProbe(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {
        if (!dpy_) throw std::runtime_error("cannot open " + display);
        res_ = XRRGetScreenResourcesCurrent(dpy_, DefaultRootWindow(dpy_));
    }
    // Frees the resources before closing the connection they were fetched over.
    ~RandrProbe() {
        XRRFreeScreenResources(res_);
        XCloseDisplay(dpy_);
    }
    // Lists the CRTCs in the server's order, keeping those showing a mode when active is true and
    // those with no mode when it is false.
    std::vector<RRCrtc> Crtcs(bool active) const {
        std::vector<RRCrtc> out;
        for (int i = 0; i < res_->ncrtc; ++i) {
            XRRCrtcInfo* info = XRRGetCrtcInfo(dpy_, res_, res_->crtcs[i]);
            if ((info->mode != None) == active) out.push_back(res_->crtcs[i]);
            XRRFreeCrtcInfo(info);
        }
        return out;
    }
    // Copies size entries of each channel before freeing the server's reply. Size is the server's
    // ramp length for that CRTC, which Expected resamples to.
    Ramp Read(RRCrtc crtc) const {
        XRRCrtcGamma* g = XRRGetCrtcGamma(dpy_, crtc);
        Ramp r{{g->red, g->red + g->size}, {g->green, g->green + g->size}, {g->blue, g->blue + g->size}};
        XRRFreeGamma(g);
        return r;
    }
    // Shows the first CRTC's mode on a second CRTC and output too (a mirrored second monitor).
    void MirrorOnSecondCrtc() {
        // at(0) throws std::out_of_range when the server has no active CRTC or no idle one, which
        // ends the test.
        const std::vector<RRCrtc> active = Crtcs(true), idle = Crtcs(false);
        XRRCrtcInfo* first = XRRGetCrtcInfo(dpy_, res_, active.at(0));
        RROutput second = 0;
        // Takes the first output that has no CRTC; the loop stops as soon as one is found.
        for (int i = 0; i < res_->noutput && !second; ++i) {
            XRROutputInfo* o = XRRGetOutputInfo(dpy_, res_, res_->outputs[i]);
            if (o->crtc == None) second = res_->outputs[i];
            XRRFreeOutputInfo(o);
        }
        // The mode must first be added to the output's mode list before the server will accept it
        // for that output in XRRSetCrtcConfig.
        XRRAddOutputMode(dpy_, second, first->mode);
        // Puts the idle CRTC at 0,0 with the first CRTC's mode and no rotation, so the two CRTCs
        // show the same picture.
        const Status s =
            XRRSetCrtcConfig(dpy_, res_, idle.at(0), CurrentTime, 0, 0, first->mode, RR_Rotate_0, &second, 1);
        XRRFreeCrtcInfo(first);
        // Waits until the server has handled every request sent so far, so the layout is in place
        // before the resources are read again.
        XSync(dpy_, False);
        if (s != RRSetConfigSuccess) throw std::runtime_error("mirroring refused");
        // The old resources no longer describe the new layout, so they are fetched again; after
        // this, Crtcs(true) returns both CRTCs.
        XRRFreeScreenResources(res_);
        res_ = XRRGetScreenResourcesCurrent(dpy_, DefaultRootWindow(dpy_));
    }

private:
    ::Display* dpy_;
    XRRScreenResources* res_;
};

// Builds the ramp the backend should write for a level: the brightness curve resampled to the
// CRTC's ramp length, with the same values in red, green and blue.
Ramp Expected(int level, std::size_t size) {
    const GammaRamp r = BrightnessRamp(level);
    const std::vector<std::uint16_t> v = ResampleRamp(r.data(), r.size(), size);
    std::vector<unsigned short> c(v.begin(), v.end());
    return {c, c, c};
}

class RandrGammaTest : public ::testing::Test {
protected:
    // Each test sets DISPLAY for its own server, so it is removed afterwards and the next test
    // doesn't find a stale one.
    void TearDown() override { ::unsetenv("DISPLAY"); }
};

// Runs against a mirrored pair of CRTCs plus one idle CRTC, so both "every active CRTC" and "idle
// ones left alone" are checked.
TEST_F(RandrGammaTest, EveryLevelIsSetOnEveryActiveCrtcAndReadBack) {
    test::DummyXorg x;
    ::setenv("DISPLAY", x.DisplayName().c_str(), 1);
    RandrProbe probe(x.DisplayName());
    probe.MirrorOnSecondCrtc();
    const std::vector<RRCrtc> active = probe.Crtcs(true), idle = probe.Crtcs(false);
    // Both the first CRTC and the one just mirrored onto it.
    ASSERT_EQ(active.size(), 2u);
    // Saved now so the end of the test can show the idle CRTC's ramp was never written.
    const Ramp idleBefore = probe.Read(idle.at(0));

    RandrGamma gamma;
    // The server starts on its identity ramp (k << 8): the neutral level.
    EXPECT_EQ(GetScreenBrightness(gamma), kNeutralBrightness);
    // Includes both ends of the range and the neutral level; each ramp is compared against
    // Expected at that CRTC's own ramp length.
    for (int level : {0, 99, 100, 128, 256}) {
        SetScreenBrightness(gamma, level);
        for (RRCrtc crtc : active) {
            const Ramp r = probe.Read(crtc);
            EXPECT_EQ(r, Expected(level, r.red.size())) << "level " << level << " crtc " << crtc;
        }
    }
    EXPECT_EQ(probe.Read(active[0]).red[255], 65535u);  // level 256 is capped from entry 171 on
    // Every level in the range must read back as itself, so the write and the read are exact
    // inverses at each level.
    for (int level = kMinBrightness; level <= kMaxBrightness; ++level) {
        SetScreenBrightness(gamma, level);
        ASSERT_EQ(GetScreenBrightness(gamma), level);
    }
    EXPECT_EQ(probe.Read(idle.at(0)), idleBefore) << "a CRTC that shows nothing is left alone";
}

TEST_F(RandrGammaTest, WithoutAServerNothingIsSetOrRead) {
    // An empty display name and a display where the test starts no server: both must be handled
    // without throwing.
    for (const char* display : {"", ":7919"}) {
        SCOPED_TRACE(display);
        ::setenv("DISPLAY", display, 1);
        RandrGamma gamma;
        SetScreenBrightness(gamma, 60);
        // Without a connection there is no ramp to read, so both the raw ramp and the brightness
        // derived from it are empty.
        EXPECT_EQ(gamma.GetGammaRamp(), std::nullopt);
        EXPECT_EQ(GetScreenBrightness(gamma), std::nullopt);
    }
}

// Xvfb reports an all-zero ramp at first, which must not be read as a brightness; once a ramp has
// been written, it reads back.
TEST_F(RandrGammaTest, XvfbKeepsNoRealRampUntilOneIsSet) {
    test::Xvfb x;
    ::setenv("DISPLAY", x.DisplayName().c_str(), 1);
    RandrGamma gamma;
    EXPECT_EQ(GetScreenBrightness(gamma), std::nullopt) << "Xvfb starts on zeros";
    // The same level comes back through the ramp the backend has just written.
    SetScreenBrightness(gamma, 200);
    EXPECT_EQ(GetScreenBrightness(gamma), 200);
}

}  // namespace
}  // namespace volten

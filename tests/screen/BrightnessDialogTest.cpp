// The brightness dialog's rules without a window: the level it opens on, every
// move on the screen at once with its tool tip, "默认", and the store.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "screen/Brightness.h"
#include "screen/BrightnessDialog.h"
#include "support/RecordingBacklight.h"
#include "support/RecordingGamma.h"
#include "support/TempDir.h"

namespace volten {
namespace {

// A dialog over a recording gamma screen and the settings file, with no backlight. changes counts
// calls of the dialog's changed callback, and Stored gives -999 when no level was written.
struct Fixture {
    test::TempDir dir;
    IniFile settings{dir.File("config.dll")};
    test::RecordingGamma screen;
    BrightnessDialog d{BrightnessDialogPorts{screen, settings}};
    int changes = 0;
    Fixture() {
        d.changed = [this] { ++changes; };
    }
    int Stored() const { return settings.ReadInteger("Monitor", "Brightness", -999); }
};

// When the ramp can be read, the dialog opens on its level and ignores the stored one; otherwise
// the stored level is clamped to 0..256 and applied. An all-black ramp reads as no level, so the
// stored 90 is used.
TEST(BrightnessDialog, OpensOnTheScreensLevelOrTheStoredOneWhenUnreadable) {
    struct Case {
        const char* name;
        bool readable;
        std::optional<int> screenLevel;  // the ramp in force, if any
        int stored;
        int shown;
        std::vector<int> applied;
    } cases[] = {
        {"screen read back", true, 77, 200, 77, {77}},
        {"unreadable: the stored level", false, 77, 200, 200, {200}},
        {"unreadable, stored 1: the initial position, nothing applied", false, std::nullopt, 1, 1, {}},
        {"unreadable, stored below 0: clamped", false, std::nullopt, -50, 0, {0}},
        {"screen beyond 256: clamped", true, 300, 128, 256, {256}},
        {"an all-black ramp (Xvfb) is no level", true, -128, 90, 90, {90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.screen.readable = c.readable;
        if (c.screenLevel) f.screen.ramp = BrightnessRamp(*c.screenLevel);
        f.settings.WriteInteger("Monitor", "Brightness", c.stored);
        f.d.FormCreate();
        EXPECT_EQ(f.d.TntTrackBar1, c.shown);
        EXPECT_EQ(f.screen.applied, c.applied);
        // A level applied at open also sets the tip and calls changed once; with nothing applied,
        // the tip stays empty and changed is not called.
        EXPECT_EQ(f.d.TntTrackBar1Hint, c.applied.empty() ? "" : BrightnessToolTip(c.shown));
        EXPECT_EQ(f.changes, c.applied.empty() ? 0 : 1);
        EXPECT_EQ(f.Stored(), c.stored) << "nothing is stored before the dialog closes";
    }
}

// Each move is clamped to 0..256 and puts both the tip and the ramp on at once. A move to the
// position already shown (81 again, or 256 after 300) applies nothing, so four of the six moves
// reach the screen and changed.
TEST(BrightnessDialog, EveryChangeIsOnTheScreenAtOnceAndDefaultAppliesNeutral) {
    Fixture f;
    f.screen.ramp = BrightnessRamp(77);
    f.d.FormCreate();
    f.screen.applied.clear();
    f.changes = 0;
    struct Move {
        int to, shown;
    } moves[] = {{82, 82}, {81, 81}, {81, 81}, {300, 256}, {256, 256}, {-5, 0}};
    for (const Move& m : moves) {
        f.d.SetTntTrackBar1(m.to);
        EXPECT_EQ(f.d.TntTrackBar1, m.shown) << m.to;
        EXPECT_EQ(f.d.TntTrackBar1Hint, BrightnessToolTip(m.shown)) << m.to;
        EXPECT_EQ(f.screen.ramp, BrightnessRamp(m.shown)) << m.to;
    }
    EXPECT_EQ(f.screen.applied, (std::vector<int>{82, 81, 256, 0})) << "the same position runs nothing";
    EXPECT_EQ(f.changes, 4);

    // "默认": the position moves to 128 (applied), then the neutral ramp once more.
    f.screen.applied.clear();
    // The default button moves to 128, which applies 128 through the move, and then applies the
    // neutral ramp once more; at 128 already, only the second apply happens. Neither stores, so
    // Stored stays -999.
    f.d.TntBitBtn12Click();
    EXPECT_EQ(f.d.TntTrackBar1, 128);
    EXPECT_EQ(f.d.TntTrackBar1Hint, BrightnessToolTip(128));
    EXPECT_EQ(f.screen.applied, (std::vector<int>{128, 128}));
    // Already at 128: no change, only the ramp once more.
    f.screen.applied.clear();
    f.d.TntBitBtn12Click();
    EXPECT_EQ(f.screen.applied, (std::vector<int>{128}));
    EXPECT_EQ(f.screen.ramp, BrightnessRamp(128));
    EXPECT_EQ(f.Stored(), -999);
}

// FormClose writes the position to Monitor/Brightness and returns it; even unmoved, the screen's
// 77 replaces the stored 128.
TEST(BrightnessDialog, TheCloseStoresThePositionAndAnswersIt) {
    struct Case {
        const char* name;
        std::optional<int> moveTo;  // the user's move before the close, if any
        int stored;
    } cases[] = {
        {"moved", 41, 41},
        {"opened on the screen's level, not moved", std::nullopt, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.screen.ramp = BrightnessRamp(77);
        f.settings.WriteInteger("Monitor", "Brightness", 128);
        f.d.FormCreate();
        if (c.moveTo) f.d.SetTntTrackBar1(*c.moveTo);
        EXPECT_EQ(f.d.FormClose(), c.stored);
        EXPECT_EQ(f.Stored(), c.stored);
        EXPECT_EQ(f.screen.ramp, BrightnessRamp(c.stored)) << "the screen keeps the level";
    }
}

// CannotDim is empty when a readable gamma ramp or a backlight is there, and holds the note only
// when there is neither; the close still stores and returns 40 in each case.
TEST(BrightnessDialog, SaysWhenNothingCanDimTheScreen) {
    struct Case {
        const char* name;
        bool gammaReadable, backlight;
        const char* note;
    } cases[] = {
        {"gamma", true, false, ""},
        {"a backlight", false, true, ""},
        {"neither", false, false, "此屏幕无法调暗。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        IniFile settings{dir.File("config.dll")};
        settings.WriteInteger("Monitor", "Brightness", 70);
        test::RecordingGamma gamma;
        gamma.readable = c.gammaReadable;
        gamma.ramp = BrightnessRamp(128);
        test::RecordingBacklight backlight;
        backlight.present = c.backlight;
        backlight.level = 128;
        BrightnessDialog d{{gamma, settings, backlight}};
        d.FormCreate();
        EXPECT_EQ(d.CannotDim, c.note);
        // Whatever can dim it, the position is kept and stored.
        d.SetTntTrackBar1(40);
        EXPECT_EQ(d.FormClose(), 40);
    }
}

// With a backlight the dialog opens on the backlight's level and moves it alone.
TEST(BrightnessDialog, MovesTheBacklightWhereThereIsOne) {
    test::TempDir dir;
    IniFile settings{dir.File("config.dll")};
    settings.WriteInteger("Monitor", "Brightness", 90);
    test::RecordingGamma gamma;
    gamma.ramp = BrightnessRamp(128);
    test::RecordingBacklight backlight;
    backlight.level = 90;
    BrightnessDialog d{{gamma, settings, backlight}};
    d.FormCreate();
    EXPECT_EQ(d.TntTrackBar1, 90);
    d.SetTntTrackBar1(50);
    d.TntBitBtn12Click();
    // The backlight receives the open level 90, the move to 50 and the default button's two
    // applies of 128; the gamma ramp receives nothing.
    EXPECT_EQ(backlight.applied, (std::vector<int>{90, 50, 128, 128}));
    EXPECT_TRUE(gamma.applied.empty());
    EXPECT_EQ(d.CannotDim, "");
}

}  // namespace
}  // namespace volten

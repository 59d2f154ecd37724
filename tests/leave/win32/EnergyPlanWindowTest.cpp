// The energy plan dialog as a Win32 dialog under Wine: opened over the real
// settings file in a temporary folder, driven on its own message loop by
// clicks and keys, closed each way it can close, and the [Leave] keys read
// back from the file (GBK) with the Qt window's cases.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <memory>

#include "config/Utf16.h"
#include "leave/EnergyPlanDialogCases.h"
#include "leave/win32/EnergyPlanWindow.h"
#include "leave/win32/EnergyPlanWindowIds.h"
#include "support/DialogDriver.h"
#include "support/RecordingPower.h"
#include "support/RecordingUi.h"
#include "support/ScriptedKinds.h"
#include "support/TempDir.h"

namespace volten {
namespace {

using test::DialogDriver;

struct Fixture {
    explicit Fixture(const std::string& leaveKeys) {
        if (!leaveKeys.empty()) test::WriteFile(dir.File("config.dll"), "[Leave]\r\n" + leaveKeys);
        leave = LoadLeaveSettings(settings);
        for (auto& s : kinds.states) s.Present = true;
    }
    // Opens the dialog as the main window does, runs the steps on it; answers the plan it returned.
    int Run(std::vector<DialogDriver::Step> steps) {
        DialogDriver driver(std::move(steps));
        const int plan = RunEnergyPlanDialog(nullptr, {leave, settings, kinds, power, ui}, -1);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(DialogDriver::ActiveDialog(), nullptr) << "the window is gone";
        return plan;
    }
    // A [Leave] key as the file holds it, read as the program reads it (GBK).
    std::string Key(const char* key) const {
        const IniFile file(dir.File("config.dll"));
        return file.ValueExists("Leave", key) ? file.ReadString("Leave", key, "") : "(none)";
    }

    test::TempDir dir;
    IniFile settings{dir.File("config.dll")};
    LeaveSettings leave;
    test::ScriptedKinds kinds;
    test::RecordingPower power;
    test::RecordingUi ui;
};

struct Found {
    std::wstring caption;
    HWND control = nullptr;
};

BOOL CALLBACK FindCaption(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<Found*>(p);
    wchar_t text[256] = {};
    GetWindowTextW(w, text, 256);
    if (f->caption == text) {
        f->control = w;
        return FALSE;
    }
    return TRUE;
}

// A control found by its caption, as a user (and a screen reader) finds it.
HWND ByCaption(HWND dialog, const char* caption) {
    Found f{Utf8ToUtf16(caption)};
    EnumChildWindows(dialog, FindCaption, reinterpret_cast<LPARAM>(&f));
    EXPECT_NE(f.control, nullptr) << "no control captioned " << caption;
    return f.control;
}

int ListPlan(HWND d) {
    return static_cast<int>(SendDlgItemMessageW(d, IDC_PLAN_LIST, CB_GETCURSEL, 0, 0));
}

// The tool tip window of the dialog's controls.
HWND TipsOf(HWND dialog) {
    struct Search {
        HWND owner, tips = nullptr;
    } s{dialog};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            wchar_t cls[64] = {};
            GetClassNameW(w, cls, 64);
            if (std::wstring(cls) == TOOLTIPS_CLASSW && GetWindow(w, GW_OWNER) == s->owner) {
                s->tips = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.tips;
}

std::string TipOf(HWND dialog, HWND control) {
    HWND tips = TipsOf(dialog);
    if (!tips) return "";
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = dialog;
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.uFlags = TTF_IDISHWND;
    if (!SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti))) return "";
    wchar_t buf[1024] = {};
    ti.lpszText = buf;
    SendMessageW(tips, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&ti));
    return Utf16ToUtf8(buf);
}

// The steps of a shared case on the Win32 dialog: what posts keys ends its
// step, so the keys are handled before the next one.
std::vector<DialogDriver::Step> Steps(const test::PlanStep& step) {
    switch (step.kind) {
        case test::PlanStep::Choose:
            return {[step](HWND d) {
                ASSERT_NE(ListPlan(d), step.plan) << "the list must move for the choice to count";
                test::Focus(d, IDC_PLAN_LIST);
                test::Key(step.plan == epBest ? VK_HOME : VK_END);
            }};
        case test::PlanStep::Click:
            return {[step](HWND d) {
                if (HWND b = ByCaption(d, step.caption)) test::Click(d, GetDlgCtrlID(b));
            }};
        case test::PlanStep::ClearSpin:
            return {[step](HWND d) {
                        test::Focus(d, step.second ? IDC_PLAN_CLOSE_TIME : IDC_PLAN_LEAVE_TIME);  // selects its text
                        test::Key(VK_DELETE);
                    },
                    [step](HWND d) {
                        EXPECT_EQ(test::Text(d, step.second ? IDC_PLAN_CLOSE_TIME : IDC_PLAN_LEAVE_TIME), "");
                    }};
        case test::PlanStep::Expect:
            return {[step](HWND d) {
                EXPECT_EQ(ListPlan(d), step.plan);
                EXPECT_EQ(GetDlgItemInt(d, IDC_PLAN_LEAVE_TIME, nullptr, FALSE), static_cast<UINT>(step.spin1));
                EXPECT_EQ(GetDlgItemInt(d, IDC_PLAN_CLOSE_TIME, nullptr, FALSE), static_cast<UINT>(step.spin2));
                EXPECT_EQ(IsDlgButtonChecked(d, IDC_PLAN_MODE + 0), BST_CHECKED);
            }};
    }
    return {};
}

TEST(EnergyPlanWindow, OpenChangeAndCloseFollowTheStoredValuesAndTheUsersChanges) {
    for (const test::EnergyPlanCase& c : test::EnergyPlanCases()) {
        SCOPED_TRACE(c.name);
        Fixture f(c.stored);
        if (c.setup) c.setup(f.kinds, f.power);
        const std::string fileBefore = test::ReadFile(f.dir.File("config.dll"));
        std::vector<DialogDriver::Step> steps{[&](HWND d) {
            EXPECT_EQ(test::Text(d, IDC_PLAN_LIST), test::kEnergyPlanItems[c.shownPlan]);
            for (const test::PlanBoxSeen& seen : c.boxes) {
                HWND b = ByCaption(d, seen.caption);
                if (!b) continue;
                EXPECT_EQ(IsWindowEnabled(b) != FALSE, seen.enabled) << seen.caption;
                EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED, seen.ticked) << seen.caption;
                if ((GetWindowLongPtrW(b, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX)
                    EXPECT_EQ(TipOf(d, b), GreyedBoxTip(seen.why)) << seen.caption;
            }
        }};
        for (const test::PlanStep& step : c.steps)
            for (auto& s : Steps(step)) steps.push_back(std::move(s));
        steps.push_back([&](HWND d) {
            EXPECT_EQ(test::Text(d, IDC_PLAN_LIST), test::kEnergyPlanItems[c.endPlan]);
            EXPECT_EQ(test::ReadFile(f.dir.File("config.dll")), fileBefore)
                << "nothing is stored before the dialog closes";
            if (c.close == test::EnergyPlanCase::Ok)
                test::Click(d, IDOK);
            else
                test::CloseBox(d);
        });
        EXPECT_EQ(f.Run(steps), c.endPlan);
        for (const auto& [key, value] : c.keys) EXPECT_EQ(f.Key(key), value) << key;
        // The main window's copy holds what the file holds.
        const LeaveSettings stored = LoadLeaveSettings(f.settings);
        EXPECT_EQ(f.leave.LeaveTime, stored.LeaveTime);
        EXPECT_EQ(f.leave.CloseWindowsTime, stored.CloseWindowsTime);
        EXPECT_EQ(f.leave.ColseSystemMode, stored.ColseSystemMode);
        EXPECT_EQ(f.leave.UD_LeaveTime, stored.UD_LeaveTime);
        EXPECT_EQ(f.leave.UD_ColseSystemMode, stored.UD_ColseSystemMode);
        EXPECT_EQ(f.leave.CloseBluetooth, stored.CloseBluetooth);
        EXPECT_TRUE(f.ui.errors.empty());
    }
}

// Every control a person reaches with Tab: a box or button says its own
// caption; an edit, list or spin box takes its name from the label right
// before it.
TEST(EnergyPlanWindow, ControlsCaptionsNamesAndKeyboard) {
    Fixture f("");
    f.Run({[&](HWND d) {
               wchar_t title[64] = {};
               GetWindowTextW(d, title, 64);
               EXPECT_EQ(Utf16ToUtf8(title), "节能方案设置");
               RECT client{};
               GetClientRect(d, &client);
               EXPECT_EQ(client.right, 482);
               EXPECT_EQ(client.bottom, 470);
               EXPECT_FALSE(GetWindowLongPtrW(d, GWL_STYLE) & WS_THICKFRAME);
               ASSERT_EQ(SendDlgItemMessageW(d, IDC_PLAN_LIST, CB_GETCOUNT, 0, 0), 4);
               for (int plan = 0; plan < 4; ++plan) {
                   wchar_t item[64] = {};
                   SendDlgItemMessageW(d, IDC_PLAN_LIST, CB_GETLBTEXT, plan, reinterpret_cast<LPARAM>(item));
                   EXPECT_EQ(Utf16ToUtf8(item), test::kEnergyPlanItems[plan]);
               }
               for (const auto& [spin, edit, label] :
                    {std::tuple{IDC_PLAN_LEAVE_SPIN, IDC_PLAN_LEAVE_TIME, IDC_PLAN_LEAVE_LABEL},
                     std::tuple{IDC_PLAN_CLOSE_SPIN, IDC_PLAN_CLOSE_TIME, IDC_PLAN_CLOSE_LABEL}}) {
                   int lo = -1, hi = -1;
                   SendDlgItemMessageW(d, spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo),
                                       reinterpret_cast<LPARAM>(&hi));
                   EXPECT_EQ(lo, 0);
                   EXPECT_EQ(hi, 999);
                   EXPECT_EQ(reinterpret_cast<HWND>(SendDlgItemMessageW(d, spin, UDM_GETBUDDY, 0, 0)),
                             GetDlgItem(d, edit));
                   // The spin box sits inside its label's gap of full-width spaces.
                   RECT lr{}, er{};
                   GetWindowRect(GetDlgItem(d, label), &lr);
                   GetWindowRect(GetDlgItem(d, edit), &er);
                   const POINT centre{(er.left + er.right) / 2, (er.top + er.bottom) / 2};
                   EXPECT_TRUE(PtInRect(&lr, centre));
               }
               EXPECT_EQ(TipOf(d, GetDlgItem(d, IDC_PLAN_MODE + 3)).rfind("无论用户当前有无未保存的数据", 0), 0u);
               EXPECT_EQ(LOWORD(SendMessageW(d, DM_GETDEFID, 0, 0)), IDOK);
               // Tab from the plan list visits every control a person uses, in order;
               // in the radio group it stops on the checked button (hibernation by default).
               test::Focus(d, IDC_PLAN_LIST);
           },
           [&](HWND d) {
               const std::vector<int> visited = test::TabOrder(d, IDC_PLAN_LIST);
               const int expected[] = {IDC_PLAN_LIST,
                                       IDC_PLAN_LEAVE_TIME,
                                       IDC_PLAN_BOX + 0,
                                       IDC_PLAN_BOX + 1,
                                       IDC_PLAN_BOX + 2,
                                       IDC_PLAN_BOX + 3,
                                       IDC_PLAN_BOX + 4,
                                       IDC_PLAN_BOX + 5,
                                       IDC_PLAN_BOX + 6,
                                       IDC_PLAN_BOX + 7,
                                       IDC_PLAN_BOX + 8,
                                       IDC_PLAN_BOX + 9,
                                       IDC_PLAN_CLOSE_TIME,
                                       IDC_PLAN_MODE + 1,
                                       IDC_PLAN_EXCLUDE,
                                       IDC_PLAN_BROWSE,
                                       IDOK};
               EXPECT_EQ(visited, std::vector<int>(std::begin(expected), std::end(expected)));
               for (int id : visited) test::ExpectNamed(d, id);
               // Esc is no cancel: it stores and closes, as the close box does.
               test::Key(VK_ESCAPE);
           }});
    EXPECT_NE(f.Key("LeaveTime"), "(none)");
    EXPECT_EQ(f.Key("ColseSystemMode"), "1");
}

// Arrows and typed digits change the idle times as a user sets them; the list follows.
TEST(EnergyPlanWindow, SpinBoxesTakeArrowsAndTypedDigits) {
    Fixture f(test::kPlanMiddle);
    f.Run({[](HWND d) { test::Focus(d, IDC_PLAN_LEAVE_TIME); }, [](HWND) { test::Key(VK_DOWN); },
           [](HWND) { test::Key(VK_DOWN); },
           [](HWND d) {
               EXPECT_EQ(test::Text(d, IDC_PLAN_LEAVE_TIME), "8");
               EXPECT_EQ(test::Text(d, IDC_PLAN_LIST), test::kEnergyPlanItems[epUserDefined]);
               test::Focus(d, IDC_PLAN_CLOSE_TIME);
               test::Type(L"60");
           },
           [](HWND) { test::Key(VK_TAB); },  // leaves the box
           [](HWND d) {
               EXPECT_EQ(test::Text(d, IDC_PLAN_CLOSE_TIME), "60");
               test::Focus(d, IDC_PLAN_LEAVE_TIME);
               test::Type(L"15");
           },
           [](HWND d) {
               EXPECT_EQ(test::Text(d, IDC_PLAN_LIST), test::kEnergyPlanItems[epLess]);
               test::Key(VK_RETURN);  // the default button
           }});
    EXPECT_EQ(f.Key("LeaveTime"), "15");
    EXPECT_EQ(f.Key("CloseWindowsTime"), "60");
    EXPECT_EQ(f.Key("UD_LeaveTime"), "(none)");
}

// The exclusion list is stored as typed, in GBK: what GBK cannot hold becomes "?".
TEST(EnergyPlanWindow, TypedExclusionListIsStoredInGbk) {
    Fixture f("");
    f.Run({[](HWND d) {
               test::Focus(d, IDC_PLAN_EXCLUDE);
               test::Type(L"播放器.exe;\U0001F3B5.exe;;");
           },
           [](HWND d) { test::Click(d, IDOK); }});
    EXPECT_EQ(f.Key("UnLeaveSoft"), "播放器.exe;?.exe;;");
    EXPECT_EQ(f.leave.UnLeaveSoft, "播放器.exe;\U0001F3B5.exe;;");
    EXPECT_NE(test::ReadFile(f.dir.File("config.dll")).find("\xb2\xa5\xb7\xc5\xc6\xf7.exe;?.exe"), std::string::npos);
}

// A refused store keeps the dialog open with what the user chose, and says
// why; the program's end then stores what it can and asks nothing.
TEST(EnergyPlanWindow, ARefusedStoreKeepsTheDialogOpenUntilTheProgramEnds) {
    Fixture f("");
    ASSERT_TRUE(CreateDirectoryW(WidePath(f.dir.File("config.dll")).c_str(), nullptr));
    const int plan = f.Run({[](HWND d) { test::Click(d, IDOK); },
                            [&](HWND d) {
                                EXPECT_TRUE(IsWindowVisible(d));
                                ASSERT_EQ(f.ui.errors.size(), 1u);
                                EXPECT_NE(f.ui.errors[0].find("Unable to write to"), std::string::npos);
                                test::Key(VK_ESCAPE);
                            },
                            [](HWND) {},
                            [&](HWND d) {
                                EXPECT_TRUE(IsWindowVisible(d));
                                EXPECT_EQ(f.ui.errors.size(), 2u);
                                test::CloseBox(d);
                            },
                            [](HWND) {},
                            [&](HWND d) {
                                EXPECT_TRUE(IsWindowVisible(d));
                                EXPECT_EQ(f.ui.errors.size(), 3u);
                                PostQuitMessage(0);
                            }});
    EXPECT_TRUE(test::TakeQuit()) << "the program's end is handed on";
    EXPECT_EQ(plan, -1) << "nothing was confirmed";
    EXPECT_EQ(f.ui.errors.size(), 3u) << "nobody is asked at the program's end";
}

// The program ending under the dialog stores what the user chose.
TEST(EnergyPlanWindow, TheProgramsEndStoresWhatTheUserChose) {
    Fixture f(test::kPlanMiddle);
    const int plan = f.Run({[](HWND d) { test::Click(d, IDC_PLAN_MODE + 3); }, [](HWND) { PostQuitMessage(0); }});
    EXPECT_TRUE(test::TakeQuit());
    EXPECT_EQ(plan, epUserDefined);
    EXPECT_EQ(f.Key("ColseSystemMode"), "3");
    EXPECT_EQ(f.Key("UD_ColseSystemMode"), "3");
}

}  // namespace
}  // namespace volten

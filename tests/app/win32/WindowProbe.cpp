// A look into the running program's windows for the end-to-end script, from
// a second process in the same Wine prefix, and the dialog cases it acts out.
// The script does the clicking and typing with real X input; this tells it
// where a control is and which control has the keyboard focus.
//   rect TITLE [TEXT]      the control captioned TEXT (or the window): x y w h on the screen
//   rect-id TITLE ID       the control of that id
//   focus TITLE            the caption of the control that has the focus
//   plan-case NAME PART    an energy plan case: PART is stored, steps (the plan it opens
//                          on, what the user does, how it closes, the plan it ends on) or keys
//   brightness-keys        the track bar keys (X key names) and the position after each
//   ratings                the rating boxes typed: box id, text; then the stored ratings as keys
//   memory TITLE           the working set, its peak and the private bytes of the window's process, in KiB
// Output is UTF-8, one item a line.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <cstdio>
#include <string>

#include "config/Utf16.h"
#include <array>

#include "devices/GeneralSettingsDialogCases.h"
#include "devices/win32/GeneralSettingsWindowIds.h"
#include "leave/EnergyPlanDialogCases.h"
#include "screen/BrightnessDialogCases.h"

namespace {

void Out(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::wstring Text(HWND h) {
    wchar_t buffer[512] = {};
    GetWindowTextW(h, buffer, 512);
    return buffer;
}

HWND TopWindow(const std::wstring& title) {
    HWND h = FindWindowW(nullptr, title.c_str());
    return h && IsWindowVisible(h) ? h : nullptr;
}

struct ChildSearch {
    std::wstring text;
    int id;
    HWND found;
};

BOOL CALLBACK MatchChild(HWND h, LPARAM p) {
    auto* s = reinterpret_cast<ChildSearch*>(p);
    if (!IsWindowVisible(h)) return TRUE;
    if (s->id >= 0 ? GetDlgCtrlID(h) == s->id : Text(h) == s->text) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

int PrintRect(HWND h) {
    if (!h) return 1;
    RECT r;
    GetWindowRect(h, &r);
    Out(std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
        std::to_string(r.bottom - r.top));
    return 0;
}

const char* XKey(volten::test::TrackKey key) {
    switch (key) {
        case volten::test::TrackKey::PageUp:
            return "Prior";
        case volten::test::TrackKey::Left:
            return "Left";
        case volten::test::TrackKey::End:
            return "End";
    }
    return "";
}

int PlanCase(const std::string& name, const std::string& part) {
    using volten::test::PlanStep;
    for (const auto& c : volten::test::EnergyPlanCases()) {
        if (name != c.name) continue;
        if (part == "stored") {
            Out(c.stored);
        } else if (part == "steps") {
            Out(std::string("open ") + std::to_string(c.shownPlan));
            for (const PlanStep& s : c.steps) {
                if (s.kind == PlanStep::Choose) Out("choose " + std::to_string(s.plan));
                if (s.kind == PlanStep::Click) Out(std::string("click ") + s.caption);
                // What the dialog shows between steps is the dialog tests' to check; an emptied
                // spin box is not acted out here.
                if (s.kind == PlanStep::ClearSpin) return 2;
            }
            Out(c.close == volten::test::EnergyPlanCase::Ok ? "close ok" : "close box");
            Out(std::string("end ") + std::to_string(c.endPlan));
        } else if (part == "keys") {
            for (const auto& [key, value] : c.keys) Out(std::string(key) + "=" + value);
        } else {
            return 2;
        }
        return 0;
    }
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    const std::wstring command = argv[1];
    const auto arg = [&](int i) { return i < argc ? std::wstring(argv[i]) : std::wstring(); };
    if (command == L"rect" || command == L"rect-id") {
        HWND top = TopWindow(arg(2));
        if (!top) return 1;
        if (argc < 4) return PrintRect(top);
        ChildSearch s{arg(3), command == L"rect-id" ? _wtoi(argv[3]) : -1, nullptr};
        EnumChildWindows(top, MatchChild, reinterpret_cast<LPARAM>(&s));
        return PrintRect(s.found);
    }
    if (command == L"focus") {
        HWND top = TopWindow(arg(2));
        if (!top) return 1;
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) || !info.hwndFocus) return 1;
        Out(volten::Utf16ToUtf8(Text(info.hwndFocus)));
        return 0;
    }
    if (command == L"memory") {
        HWND top = FindWindowW(nullptr, arg(2).c_str());  // hidden ones too: the program's own window mostly is
        DWORD pid = 0;
        if (!top || !GetWindowThreadProcessId(top, &pid)) return 1;
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
        if (!process) return 1;
        PROCESS_MEMORY_COUNTERS_EX m{};
        m.cb = sizeof m;
        const BOOL ok = K32GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof m);
        CloseHandle(process);
        if (!ok) return 1;
        Out("working-set " + std::to_string(m.WorkingSetSize / 1024) + " peak " +
            std::to_string(m.PeakWorkingSetSize / 1024) + " private " + std::to_string(m.PrivateUsage / 1024));
        return 0;
    }
    if (command == L"plan-case") return PlanCase(volten::Utf16ToUtf8(arg(2)), volten::Utf16ToUtf8(arg(3)));
    if (command == L"brightness-keys") {
        for (const auto& step : volten::test::kBrightnessKeySteps)
            Out(std::string(XKey(step.key)) + " " + std::to_string(step.position));
        return 0;
    }
    if (command == L"ratings") {
        static const char* const kKeys[] = {"wCPU", "wMainBoard", "wMonitor", "wVedioAdapter",
                                            "wHardDisk", "wSoundAdapter", "wOthers"};
        for (const auto& typed : volten::test::kRatingsTyped)
            Out("type " + std::to_string(IDC_GENERAL_RATING + typed.box) + " " + typed.text);
        for (int i = 0; i < 7; ++i) Out(std::string("key ") + kKeys[i] + "=" + std::to_string(volten::test::kRatingsStored[i]));
        return 0;
    }
    return 2;
}

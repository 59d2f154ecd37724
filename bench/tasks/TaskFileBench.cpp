// The largest task file the program reads (the 4 MiB bound) filled with tiny
// sections, on the real Qt timers and the real task editor window (offscreen):
// what the start spends arming the tasks and running their first checks, what
// opening the task editor spends listing them, and what its close spends
// writing them back.
//
// Run: build-bench/bench/tasks/tasks_file_bench (QT_QPA_PLATFORM is set to
// offscreen unless given).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/qt/QtTimers.h"
#include "config/IniFile.h"
#include "core/Clock.h"
#include "hardware/Platform.h"
#include "tasks/TaskScheduler.h"
#include "tasks/forms/TaskEditorForm.h"

namespace volten {
namespace {

// The shapes of a section, each repeated until the file reaches the bound.
enum Shape {
    // An enabled task with nothing else: a once-task at today's midnight, armed
    // and disarmed at its first check; the editor lists it as damaged.
    kEnabledOnly = 0,
    // A daily task, enabled: armed, waiting for its minute.
    kEnabledDaily = 1,
    // A listed task that is not armed: the editor's whole rows.
    kListedOnly = 2,
    // A section named as the editor names them, without keys: neither armed
    // nor listed whole.
    kEmpty = 3,
};

const char* ShapeName(int shape) {
    switch (shape) {
        case kEnabledOnly:
            return "enabled";
        case kEnabledDaily:
            return "daily";
        case kListedOnly:
            return "listed";
        default:
            return "empty";
    }
}

DateTime At2026() {
    return EncodeDateTime({2026, 1, 1, 0, 0, 0, 0});
}

std::string SectionName(long i) {
    // Base 36: short, distinct names.
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    do {
        s.insert(s.begin(), digits[i % 36]);
        i /= 36;
    } while (i > 0);
    return s;
}

std::string SectionText(int shape, long i) {
    if (shape == kEmpty) {
        // One second apart from 2026-01-01 0:00:00, in the editor's text.
        return "[" + DateTimeToStr(At2026() + static_cast<double>(i) / 86400, LocaleConventions::ZhCn()) + "]\r\n";
    }
    const std::string head = "[" + SectionName(i) + "]\r\n";
    switch (shape) {
        case kEnabledOnly:
            return head + "Enabled=1\r\n";
        case kEnabledDaily:
            return head + "Enabled=1\r\ntype=2\r\ntime=2026-1-1 3:00\r\n";
        default:
            return head + "mode=0\r\ntype=2\r\n";
    }
}

// Writes the file of a shape up to percent of the bound; answers its number of sections.
long WriteBoundFile(const std::filesystem::path& path, int shape, int percent) {
    const size_t size = IniFile::kMaxFileSize * static_cast<size_t>(percent) / 100;
    std::string data;
    long n = 0;
    for (;; ++n) {
        const std::string s = SectionText(shape, n);
        if (data.size() + s.size() > size) break;
        data += s;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
    return n;
}

QApplication& App() {
    static int argc = 1;
    static char name[] = "tasks_file_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

class Silent : public CountdownPrompt, public ReminderPrompt, public Prompts {
public:
    int RunCountdown(const CountdownRequest&) override { return kCancelled; }
    void ShowReminder(const std::string&, const std::string&) override {}
    int MessageBox(const std::string&, const std::string&, unsigned) override { return mb::kIdOk; }
    void ErrorBox(const std::string&) override {}
};

std::filesystem::path BenchFile(int shape) {
    return std::filesystem::temp_directory_path() /
           ("volten-bench-bound-" + std::string(ShapeName(shape)) + "-" + std::to_string(::getpid()) + ".dat");
}

// The start: every task of the file armed on Qt timers, then the event loop
// run until the checks due at once (the once-tasks already past) have run.
void StartWithBoundFile(benchmark::State& state) {
    App();
    const int shape = static_cast<int>(state.range(0));
    const auto path = BenchFile(shape);
    const int percent = static_cast<int>(state.range(1));
    const long sections = WriteBoundFile(path, shape, percent);
    SystemClock clock;
    Silent silent;
    for (auto _ : state) {
        QtTimerService timers;
        timers.ShareTicks(1000);
        TaskScheduler s(TaskPorts{clock, timers, silent, silent, NullShellOpen(), NullPowerActions()}, path.string());
        s.LoadTaskTimers();
        // The once-tasks in the past are disarmed by their first check, a
        // millisecond after they were armed.
        auto anyPastArmed = [&] {
            for (const auto& t : s.TTimers)
                if (t && t->Enabled() && t->Interval() <= 1) return true;
            return false;
        };
        while (anyPastArmed()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        state.PauseTiming();
        s.TTimers.clear();  // not part of the start
        state.ResumeTiming();
    }
    state.counters["sections"] = static_cast<double>(sections);
    std::filesystem::remove(path);
}
// Each shape at a quarter, half and the whole of the bound: the times grow as the file does.
BENCHMARK(StartWithBoundFile)
    ->ArgsProduct({{kEnabledOnly, kEnabledDaily, kListedOnly, kEmpty}, {25, 50, 100}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Opening the task editor: the window built, its list filled and shown.
void OpenEditorWithBoundFile(benchmark::State& state) {
    App();
    const int shape = static_cast<int>(state.range(0));
    const auto path = BenchFile(shape);
    const int percent = static_cast<int>(state.range(1));
    const long sections = WriteBoundFile(path, shape, percent);
    SystemClock clock;
    Silent silent;
    for (auto _ : state) {
        auto form =
            std::make_unique<TForm5>(TaskEditorPorts{path.string(), clock, silent, LocaleConventions::ZhCn(), {}});
        form->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form->ListView1->topLevelItemCount());
        state.PauseTiming();
        form.reset();  // dropped unwritten: the close is measured below
        state.ResumeTiming();
    }
    state.counters["sections"] = static_cast<double>(sections);
    std::filesystem::remove(path);
}
BENCHMARK(OpenEditorWithBoundFile)
    ->ArgsProduct({{kEnabledOnly, kEnabledDaily, kListedOnly, kEmpty}, {25, 50, 100}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Closing the task editor: every row written back to the file.
void CloseEditorWithBoundFile(benchmark::State& state) {
    App();
    const int shape = static_cast<int>(state.range(0));
    const auto path = BenchFile(shape);
    const int percent = static_cast<int>(state.range(1));
    const long sections = WriteBoundFile(path, shape, percent);
    SystemClock clock;
    Silent silent;
    for (auto _ : state) {
        state.PauseTiming();
        WriteBoundFile(path, shape, percent);
        auto form =
            std::make_unique<TForm5>(TaskEditorPorts{path.string(), clock, silent, LocaleConventions::ZhCn(), {}});
        form->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        form->close();
        benchmark::DoNotOptimize(form->Closed());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["sections"] = static_cast<double>(sections);
    std::filesystem::remove(path);
}
// Damaged sections are left as they are: nothing to write. Listed sections
// without "Enabled" get it written, each into its own section of one batch
// committed in one replace: a hundredth of the bound up to the whole show how
// that grows.
BENCHMARK(CloseEditorWithBoundFile)
    ->Args({kEnabledOnly, 100})
    ->Args({kEmpty, 100})
    ->Args({kListedOnly, 1})
    ->Args({kListedOnly, 2})
    ->Args({kListedOnly, 25})
    ->Args({kListedOnly, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Closing the task editor over a list of N ordinary tasks that were not changed.
void CloseEditorWithTasks(benchmark::State& state) {
    App();
    const auto path =
        std::filesystem::temp_directory_path() / ("volten-bench-close-" + std::to_string(::getpid()) + ".dat");
    {
        std::string data;
        for (long i = 0; i < state.range(0); ++i) {
            const int type = static_cast<int>(i % 8);
            data += "[" + DateTimeToStr(At2026() + static_cast<double>(i) / 86400, LocaleConventions::ZhCn()) +
                    "]\r\nEnabled=1\r\nmode=0\r\ntype=" + std::to_string(type) +
                    "\r\ntime=2026-12-12 23:30:00\r\ncontent=task " + std::to_string(i) + "\r\n";
            if (type == 1 || type == 3) data += "Tag=3\r\n";
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
    }
    SystemClock clock;
    Silent silent;
    for (auto _ : state) {
        state.PauseTiming();
        auto form =
            std::make_unique<TForm5>(TaskEditorPorts{path.string(), clock, silent, LocaleConventions::ZhCn(), {}});
        form->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        form->close();
        benchmark::DoNotOptimize(form->Closed());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(CloseEditorWithTasks)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace volten

BENCHMARK_MAIN();

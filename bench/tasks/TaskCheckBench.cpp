// The cost of one task check that finds its task not due: what every armed
// task spends once a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "core/Clock.h"
#include "hardware/Platform.h"
#include "tasks/TaskScheduler.h"

namespace volten {
namespace {

class IdleTimers : public TimerService {
public:
    class IdleTimer : public Timer {
    public:
        void SetEnabled(bool e) override { enabled_ = e; }
        bool Enabled() const override { return enabled_; }
        void SetInterval(int ms) override { interval_ = ms; }
        int Interval() const override { return interval_; }
        void SetSingleShot(bool) override {}
        const std::string& Name() const override { return name_; }

    private:
        bool enabled_ = false;
        int interval_ = 0;
        std::string name_ = "TaskTimer";
    };
    std::unique_ptr<Timer> CreateTimer(std::string, int, bool, std::function<void()>) override {
        return std::make_unique<IdleTimer>();
    }
};

class Silent : public CountdownPrompt, public ReminderPrompt {
public:
    int RunCountdown(const CountdownRequest&) override { return kCancelled; }
    void ShowReminder(const std::string&, const std::string&) override {}
};

void CheckNotDue(benchmark::State& state) {
    SystemClock clock;
    IdleTimers timers;
    Silent silent;
    const auto path = std::filesystem::temp_directory_path() / "volten-bench-none.dat";
    TaskScheduler s(TaskPorts{clock, timers, silent, silent, NullShellOpen(), NullPowerActions()}, path.string());
    s.LoadTaskTimers();  // no file: no slots
    s.TRemind.resize(1);
    s.TTimers.resize(1);
    // Due twelve hours from now, with a reminder too long for the small-string buffer.
    s.CreateTaskTimer(0, tkShowText, static_cast<std::uint8_t>(state.range(0)), clock.Now() + 0.5,
                      std::string(200, 'x'), 3);
    for (auto _ : state) s.TaskTimerTimer(*s.TTimers[0]);
}
BENCHMARK(CheckNotDue)->Arg(rmDaily)->Arg(rmWeekly)->Arg(rmOnce)->Arg(rmEveryXMinutes);

// Loading a task list of N daily tasks, as the start-up and the task editor's close do.
void LoadTaskList(benchmark::State& state) {
    SystemClock clock;
    IdleTimers timers;
    Silent silent;
    const auto path = std::filesystem::temp_directory_path() / "volten-bench-load.dat";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < state.range(0); ++i) {
            out << "[2026-12-11 8:" << (i / 60 % 60) << ":" << (i % 60) << " #" << i << "]\r\nEnabled=1\r\nmode=0\r\n"
                << "type=2\r\ntime=2026-12-12 23:30:00\r\ncontent=task " << i << "\r\n";
        }
    }
    TaskScheduler s(TaskPorts{clock, timers, silent, silent, NullShellOpen(), NullPowerActions()}, path.string());
    for (auto _ : state) s.LoadTaskTimers();
    state.SetComplexityN(state.range(0));
    std::filesystem::remove(path);
}
// Linear in the number of tasks: a long list must not hold up the start.
BENCHMARK(LoadTaskList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void ClockNow(benchmark::State& state) {
    SystemClock clock;
    for (auto _ : state) benchmark::DoNotOptimize(clock.Now());
}
BENCHMARK(ClockNow);

}  // namespace
}  // namespace volten

// One IdleMilliseconds call (on an Xvfb of its own), and one full process list
// beside `pgrep -c .` over the same processes, on this machine as it is and
// with 1000 extra sleeping processes. The spawn of /bin/true is the share of
// the pgrep figure that is starting a program, not scanning /proc.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hardware/linux/ProcProcesses.h"
#include "hardware/linux/X11Idle.h"

// The environment handed to posix_spawnp, so children see the DISPLAY set by BM_IdleMilliseconds.
extern char** environ;

namespace {

// Starts a program found on PATH with stdout and stderr on /dev/null; when passFd is given it
// becomes fd 3 in the child. Answers the child's pid, or -1 when the spawn fails.
pid_t Spawn(std::vector<std::string> argv, int passFd = -1) {
    std::vector<char*> args;
    // argv is taken by value so that data() yields the non-const char* that posix_spawnp wants.
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the child's exit and drops its status, so no zombie is left in later process lists.
void Reap(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Extra sleeping processes, as many as asked for.
std::vector<pid_t> g_sleepers;

// Grows or shrinks g_sleepers to n; shrinking kills the newest first and reaps each. In main's
// order 0 then 1000, the 1000 sleepers are started once by ProcessList/1000 and kept for the two
// benchmarks after it.
void EnsureSleepers(size_t n) {
    while (g_sleepers.size() < n) g_sleepers.push_back(Spawn({"sleep", "3600"}));
    while (g_sleepers.size() > n) {
        ::kill(g_sleepers.back(), SIGKILL);
        Reap(g_sleepers.back());
        g_sleepers.pop_back();
    }
}

void BM_ProcessList(benchmark::State& state) {
    // range(0) is the count of extra sleepers, 0 or 1000 as registered in main.
    EnsureSleepers(static_cast<size_t>(state.range(0)));
    volten::ProcProcesses processes;
    size_t count = 0;
    for (auto _ : state) {
        auto names = processes.RunningExecutableNames();
        // Only the last iteration's count reaches the processes counter.
        count = names.size();
        benchmark::DoNotOptimize(names);
    }
    state.counters["processes"] = static_cast<double>(count);
}

void BM_PgrepCount(benchmark::State& state) {
    EnsureSleepers(static_cast<size_t>(state.range(0)));
    // Each pgrep is started and waited for inside the timing, so its figure includes the spawn
    // that BM_SpawnTrue measures alone.
    for (auto _ : state) Reap(Spawn({"pgrep", "-c", "."}));
}

void BM_SpawnTrue(benchmark::State& state) {
    EnsureSleepers(static_cast<size_t>(state.range(0)));
    for (auto _ : state) Reap(Spawn({"/bin/true"}));
}

// Xvfb -displayfd 3 writes its display number and a newline to fd 3, here the pipe's write end:
// "99\n" gives DISPLAY=":99".
void BM_IdleMilliseconds(benchmark::State& state) {
    int fds[2];
    // O_CLOEXEC keeps the pipe out of the child except as the fd 3 duplicated onto it.
    if (::pipe2(fds, O_CLOEXEC) != 0) return state.SkipWithError("pipe");
    // The parent closes its write end right after, so the read sees end of file if Xvfb dies
    // without a number, and the benchmark is skipped.
    const pid_t server = Spawn({"Xvfb", "-displayfd", "3", "-nolisten", "tcp"}, fds[1]);
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return state.SkipWithError("Xvfb did not start");
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    {
        // The inner scope ends the X11Idle before Xvfb is stopped.
        volten::X11Idle idle;
        // The first call, which opens the connection, stays outside the timed loop.
        idle.IdleMilliseconds();  // connects
        for (auto _ : state) benchmark::DoNotOptimize(idle.IdleMilliseconds());
    }
    ::kill(server, SIGTERM);
    Reap(server);
}

}  // namespace

// Registers by hand to repeat the three process benchmarks for 0 and 1000 extra processes; the
// final EnsureSleepers(0) kills the sleepers still running.
int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("IdleMilliseconds", BM_IdleMilliseconds)->Unit(benchmark::kMicrosecond);
    for (int extra : {0, 1000}) {
        benchmark::RegisterBenchmark("ProcessList", BM_ProcessList)->Arg(extra)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("PgrepCount", BM_PgrepCount)->Arg(extra)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("SpawnTrue", BM_SpawnTrue)->Arg(extra)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EnsureSleepers(0);
    return 0;
}

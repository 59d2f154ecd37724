// The deadline scheduler against the scheduler that checked every task once a
// second: over random task files, reloads and windows left open, both must
// show the same windows and take the same actions, each within a second of
// the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "OneSecondTaskScheduler.h"
#include "core/VirtualTime.h"
#include "support/Dates.h"
#include "support/TempDir.h"
#include "tasks/TaskScheduler.h"

namespace volten {
namespace {

using test::At;

// Every window and action, logged with its moment; a reminder stays open for
// the seconds its text names, a countdown runs out after 15 s. Both open
// nested loops, in which every timer keeps firing.
class Desk : public ReminderPrompt, public CountdownPrompt, public ShellOpen, public PowerActions {
public:
    explicit Desk(VirtualTime& vt) : vt_(vt) {}
    void ShowReminder(const std::string&, const std::string& content) override {
        Log("reminder " + content);
        vt_.Advance(std::stoi(content.substr(content.find('h') + 1)) * 1000LL);
    }
    int RunCountdown(const CountdownRequest& r) override {
        Log("countdown " + r.heading + " " + r.panelText);
        vt_.Advance(15000);
        return r.actionCode;
    }
    void CancelCountdowns(const void*) override {}
    bool OpenWithDefaultProgram(const std::string& target) override {
        Log("open " + target);
        return true;
    }
    int ExecutePowerAction(int code) override {
        Log("power " + std::to_string(code));
        return 0;
    }
    bool CanStandby() override { return true; }
    bool CanHibernate() override { return true; }
    void LockComputer() override {}

    void Log(const std::string& what) { log[what].push_back(vt_.ElapsedMs()); }
    std::map<std::string, std::vector<std::int64_t>> log;  // what -> moments, in order

private:
    VirtualTime& vt_;
};

TEST(TaskDeadlines, ActAsTheOneSecondChecksDoOverRandomTasks) {
    constexpr std::int64_t kSpan = 2 * 86400000LL;
    const DateTime start = At(2026, 12, 11, 7, 58, 20) + 250 / kMsPerDay;  // a Friday
    int fired = 0;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        test::TempDir dir;
        IniFile file(dir.File("Task.dat"));
        std::vector<std::int64_t> due;  // moments worth a reload: inside some task's minute
        struct EveryX {
            std::int64_t startMs, periodMs;
        };
        std::vector<EveryX> everyX;
        for (int i = 0; i < 30; ++i) {
            const int type = pick(0, 9) == 9 ? 9 : pick(0, 7);
            const int kind = pick(0, 3) ? 0 : pick(1, 5);
            // Mostly within the span, at a random second; some long past.
            const std::int64_t offset =
                pick(0, 5) ? pick(0, 2 * 1440) * 60000LL + pick(0, 59) * 1000LL : -pick(1, 400) * 86400000LL;
            const DateTime time = std::floor((start + offset / kMsPerDay) * 86400) / 86400;
            std::string tag = "0";
            if (type == rmEveryXMinutes) tag = std::to_string(std::vector<int>{1, 2, 5, 30, 61}[pick(0, 4)]);
            if (type == rmWeekly) tag = std::to_string(pick(0, 6));
            const std::string content = "t" + std::to_string(i) + " h" + std::to_string(pick(0, 3) ? 0 : pick(1, 90));
            SaveTaskRow(file, "task " + std::to_string(i),
                        TaskRow{pick(0, 4) > 0, std::to_string(kind), std::to_string(type),
                                DateTimeToStr(time, LocaleConventions::ZhCn()), content, tag});
            const std::int64_t timeMs = std::llround((time - start) * kMsPerDay);
            if (type == rmEveryXMinutes) everyX.push_back({timeMs, std::stoi(tag) * 60000LL});
            if (offset > 0) due.push_back((timeMs + 59999) / 60000 * 60000 + pick(2, 57) * 1000 + 500);
        }
        // Reloads (the editor closed) at random moments and inside due minutes.
        // Not in the first two seconds of a minute or the last two: a reload
        // between the deadline's check and the once-a-second check (or so late
        // that the check after it falls in the next minute) makes either
        // outcome right. Likewise not within two seconds after an every-X task
        // fires, its period counted from its start or from the reload after it.
        std::vector<std::int64_t> candidates;
        for (int r = 0; r < 12; ++r) candidates.push_back(pick(0, 2 * 1440) * 60000LL + pick(2, 57) * 1000 + 500);
        for (int r = 0; r < 6 && !due.empty(); ++r)
            candidates.push_back(due[pick(0, static_cast<int>(due.size()) - 1)]);
        std::sort(candidates.begin(), candidates.end());
        std::vector<std::int64_t> reloads;
        for (const std::int64_t r : candidates) {
            const bool nearAFiring = std::any_of(everyX.begin(), everyX.end(), [&](const EveryX& x) {
                std::int64_t anchor = x.startMs;
                for (const std::int64_t before : reloads)
                    if (before > anchor) anchor = before;
                return r > anchor && (r - anchor) % x.periodMs < 2500;
            });
            if (!nearAFiring) reloads.push_back(r);
        }

        auto run = [&](auto makeScheduler) {
            VirtualTime vt(start);
            auto desk = std::make_unique<Desk>(vt);
            auto scheduler = makeScheduler(vt, *desk, dir.File("Task.dat"));
            std::vector<std::unique_ptr<Timer>> scripts;
            for (const std::int64_t ms : reloads) {
                scripts.push_back(vt.CreateTimer("reload", static_cast<int>(ms), true,
                                                 [s = scheduler.get()] { s->LoadTaskTimers(); }));
                scripts.back()->SetSingleShot(true);
            }
            scheduler->LoadTaskTimers();
            vt.Advance(kSpan);
            return std::move(desk->log);
        };
        const auto bySecond = run([](VirtualTime& vt, Desk& d, const std::string& path) {
            return std::make_unique<OneSecondTaskScheduler>(TaskPorts{vt, vt, d, d, d, d}, path);
        });
        const auto byDeadline = run([](VirtualTime& vt, Desk& d, const std::string& path) {
            return std::make_unique<TaskScheduler>(TaskPorts{vt, vt, d, d, d, d}, path);
        });

        ASSERT_EQ(byDeadline.size(), bySecond.size());
        for (const auto& [what, moments] : bySecond) {
            SCOPED_TRACE(what);
            const auto it = byDeadline.find(what);
            ASSERT_NE(it, byDeadline.end());
            ASSERT_EQ(it->second.size(), moments.size());
            for (size_t k = 0; k < moments.size(); ++k) EXPECT_LE(std::abs(it->second[k] - moments[k]), 1000) << k;
            fired += static_cast<int>(moments.size());
        }
    }
    EXPECT_GT(fired, 100);
}

}  // namespace
}  // namespace volten

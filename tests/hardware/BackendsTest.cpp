// The choice among a port's backends: the first candidate that can serve, in
// order, the do-nothing backend when none can.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hardware/Backends.h"

namespace volten {
namespace {

// A bare port interface, so that which backend was chosen can be read off Number() alone.
struct Port {
    virtual ~Port() = default;
    virtual int Number() const = 0;
};

// Numbered(n) stands for candidate n; the number 0 marks the do-nothing backend.
struct Numbered : Port {
    explicit Numbered(int n) : n(n) {}
    int Number() const override { return n; }
    int n;
};

TEST(Backends, TheFirstCandidateThatCanServeIsBuiltTheDoNothingOneLast) {
    struct Case {
        const char* what;
        std::vector<bool> available;  // candidates 1, 2, ...
        int serves;                   // 0: the do-nothing backend
    } cases[] = {
        {"the first of two that can", {true, true}, 1},
        {"one that cannot falls through to the next", {false, true, true}, 2},
        {"several that cannot", {false, false, true}, 3},
        {"none can", {false, false}, 0},
        {"no candidate", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Numbered doNothing(0);
        // The do-nothing backend is passed by reference and lives on this loop's stack, so when
        // the choice falls back to it, chosen.owned stays null and nothing is freed.
        Backends<Port> backends(doNothing);
        std::vector<int> tested, built;
        // Each candidate i records when it is tested and when it is built. i is captured by value
        // because the loop variable changes; c, tested and built are captured by reference.
        for (int i = 1; i <= static_cast<int>(c.available.size()); ++i)
            backends.Add(
                [&, i] {
                    tested.push_back(i);
                    return c.available[i - 1];
                },
                [&, i] {
                    built.push_back(i);
                    return std::make_unique<Numbered>(i);
                });
        const Chosen<Port> chosen = backends.Choose();
        ASSERT_NE(chosen.port, nullptr);
        EXPECT_EQ(chosen.port->Number(), c.serves);
        if (c.serves == 0) {
            EXPECT_EQ(chosen.port, &doNothing);
            EXPECT_EQ(chosen.owned, nullptr);
        } else {
            EXPECT_EQ(chosen.port, chosen.owned.get());
        }
        // Tested in order up to the one that serves; only that one is built.
        const int last = c.serves == 0 ? static_cast<int>(c.available.size()) : c.serves;
        // Example: {false, true, true} serves 2, so tested is {1, 2} and candidate 3 is never
        // asked. {false, false} serves 0, so both are tested and none is built.
        std::vector<int> expectedTested;
        for (int i = 1; i <= last; ++i) expectedTested.push_back(i);
        EXPECT_EQ(tested, expectedTested);
        EXPECT_EQ(built, c.serves == 0 ? std::vector<int>{} : std::vector<int>{c.serves});
    }
}

}  // namespace
}  // namespace volten

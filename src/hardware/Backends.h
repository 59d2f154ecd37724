#pragma once
// The backends one port may use, in order of preference, each with its own test
// of whether it can serve here; the port's do-nothing backend closes the list,
// so a choice always ends on a backend.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace volten {

// The backend a port got: the one built for it, or the do-nothing one.
template <class Port>
struct Chosen {
    std::unique_ptr<Port> owned;  // empty when the do-nothing backend serves
    Port* port = nullptr;         // never null once chosen
};

template <class Port>
class Backends {
public:
    using Test = std::function<bool()>;
    using Make = std::function<std::unique_ptr<Port>()>;

    explicit Backends(Port& doNothing) : doNothing_(doNothing) {}

    // Adds a candidate after those added before, always ahead of the
    // do-nothing backend.
    Backends& Add(Test available, Make make) {
        candidates_.push_back({std::move(available), std::move(make)});
        return *this;
    }

    // Builds the first candidate whose test passes; candidates after it are
    // neither tested nor built. The do-nothing backend when none passes.
    Chosen<Port> Choose() const {
        for (const Candidate& c : candidates_) {
            if (!c.available()) continue;
            Chosen<Port> chosen;
            chosen.owned = c.make();
            chosen.port = chosen.owned.get();
            return chosen;
        }
        Chosen<Port> none;
        none.port = &doNothing_;
        return none;
    }

private:
    struct Candidate {
        Test available;
        Make make;
    };
    Port& doNothing_;
    std::vector<Candidate> candidates_;
};

// The test of a candidate that serves wherever this build runs.
inline bool Always() {
    return true;
}

}  // namespace volten

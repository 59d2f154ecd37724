#pragma once
// Several sources of block inhibitors read as one: the login manager's and the
// desktop's lists side by side, each source's changes reported.
#include <functional>
#include <vector>

#include "hardware/Inhibitors.h"

namespace volten {

class InhibitorsUnion final : public Inhibitors {
public:
    explicit InhibitorsUnion(std::vector<Inhibitors*> sources) : sources_(std::move(sources)) {}

    std::vector<Inhibitor> Blocking() override {
        std::vector<Inhibitor> all;
        for (Inhibitors* s : sources_) {
            std::vector<Inhibitor> some = s->Blocking();
            all.insert(all.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
        }
        return all;
    }
    void Watch(std::function<void()> changed) override {
        for (Inhibitors* s : sources_) s->Watch(changed);
    }

private:
    std::vector<Inhibitors*> sources_;
};

}  // namespace volten

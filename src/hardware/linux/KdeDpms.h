#pragma once
// The monitors' power on KDE Plasma's KWin through org_kde_kwin_dpms. KWin
// turns its outputs back on at the next input by itself; this backend also
// watches the seat for that input (an idle notification) and asks for "on"
// then, so no output stays dark after the user's return.
#include <cstdint>
#include <memory>
#include <vector>

#include "hardware/Display.h"
#include "hardware/linux/WaylandClient.h"
#include "hardware/linux/WaylandIdleNotification.h"
#include "hardware/linux/WaylandOutputs.h"

class QObject;
struct wl_output;

namespace volten {

class KdeDpms : public Display {
public:
    KdeDpms();
    ~KdeDpms() override;
    KdeDpms(const KdeDpms&) = delete;
    KdeDpms& operator=(const KdeDpms&) = delete;

    // Whether the session's compositor offers DPMS, an output and an idle
    // notification to see the user's return by.
    static bool Available();

    // Whether any output can be switched: KWin says which support DPMS (its
    // nested and virtual outputs do not).
    bool CanSwitch() const;

    // Every output off (outputs plugged in meanwhile too); each comes back on
    // at the next keyboard or pointer input. Nothing where no output can be
    // switched. Needs a running Qt event loop.
    void TurnMonitorOff() override;

    // Called by the protocol listener.
    void Supported(void* dpms, std::uint32_t supported);

private:
    struct Output {
        wl_output* output;
        void* dpms;  // org_kde_kwin_dpms
        bool supported = false;
    };
    void Added(wl_output* output);
    void Removed(wl_output* output);
    void SetAll(std::uint32_t mode);

    WaylandClient client_;
    void* manager_ = nullptr;  // org_kde_kwin_dpms_manager
    std::vector<Output> outputs_;
    std::unique_ptr<WaylandOutputs> watch_;
    std::unique_ptr<WaylandIdleNotification> wake_;     // the watch for the return while off
    std::unique_ptr<WaylandIdleNotification> retired_;  // the last one, until the loop takes it
    std::unique_ptr<QObject> context_;
};

}  // namespace volten

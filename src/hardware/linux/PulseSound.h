#pragma once
// Sound playing, as the sound server (PulseAudio, or PipeWire's pulse server)
// sees it: each playback stream that runs, is not muted and is not an event
// sound gets a small peak meter on its own output (ten readings a second,
// only while it runs); it counts as playing once it has been audible for
// kAudibleForMs, and stops counting after kQuietAfterMs without a sound. The
// server's work runs in the program's event loop where that is GLib's (Qt's
// usual one on Linux; no thread of its own), else in libpulse's own thread;
// changes come to the event loop either way.
#include <QObject>
#include <functional>
#include <memory>

#include "hardware/SoundPlaying.h"

namespace volten {

class PulseSound : public QObject, public SoundPlaying {
    Q_OBJECT

public:
    static constexpr int kAudibleForMs = 3000;
    static constexpr int kQuietAfterMs = 2000;

    // Connects to the session's sound server; when it is not there, or goes
    // away, it tries again as soon as a file appears where the server puts its
    // socket (inotify, no timer), and otherwise every quarter of an hour (every
    // minute for a server it cannot watch for, one over the network).
    PulseSound();
    ~PulseSound() override;

    std::vector<SoundStream> Playing() override;
    void Watch(std::function<void()> changed) override;

    struct Server;

private Q_SLOTS:
    void Report();

private:
    std::unique_ptr<Server> server_;
    std::function<void()> changed_;
};

}  // namespace volten

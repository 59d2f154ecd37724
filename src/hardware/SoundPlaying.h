#pragma once
// Which programs are playing sound: a playback stream that runs, is not
// muted, and has been audible for a few seconds. Streams kept open in silence,
// and short sounds such as notifications, do not count.
#include <functional>
#include <string>
#include <vector>

namespace volten {

struct SoundStream {
    std::string application;  // the program's name, as it gave it ("Firefox")
    std::string binary;       // its executable's name ("firefox"), when known
    bool operator==(const SoundStream&) const = default;
};

class SoundPlaying {
public:
    virtual ~SoundPlaying() = default;
    // The streams playing now; none when nothing plays or it cannot be told.
    virtual std::vector<SoundStream> Playing() = 0;
    // Calls changed from the event loop whenever the list may have changed; a
    // source that cannot tell never calls it.
    virtual void Watch(std::function<void()> changed) { (void)changed; }
};

}  // namespace volten

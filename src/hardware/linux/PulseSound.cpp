#include "hardware/linux/PulseSound.h"

#include "hardware/linux/PulseLibrary.h"

#include <pulse/glib-mainloop.h>
#include <pulse/pulseaudio.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace volten {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A peak above this (about -80 dB) is a sound; digital silence is 0.
constexpr float kAudiblePeak = 1e-4f;
// Peak readings a second on each running stream.
constexpr std::uint32_t kPeakRate = 10;
// How long a lost server is left before the next try: long where the folder
// of its socket is watched (a new socket there brings the try at once), a
// minute where it cannot be (a server over the network).
constexpr pa_usec_t kRetryWatchedUsec = 15 * 60 * PA_USEC_PER_SEC;
constexpr pa_usec_t kRetryUsec = 60 * PA_USEC_PER_SEC;
// A socket may be seen a moment before its server listens: a try that a new
// file brought and failed is made once more this soon.
constexpr pa_usec_t kRetrySoonUsec = PA_USEC_PER_SEC;

// The folders where the session's server puts its socket when it starts: the
// folder of PULSE_SERVER's socket when that names one, else
// $XDG_RUNTIME_DIR/pulse and, until that exists, $XDG_RUNTIME_DIR itself.
// Empty when the server is elsewhere (over the network).
std::vector<std::string> SocketFolders() {
    const char* named = std::getenv("PULSE_SERVER");
    if (named && *named) {
        std::string path = named;
        if (path.rfind("unix:", 0) == 0) path = path.substr(5);
        if (path.empty() || path[0] != '/' || path.find_first_of(" \t") != std::string::npos) return {};
        return {path.substr(0, std::max<std::size_t>(path.rfind('/'), 1))};
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') return {};
    return {std::string(runtime) + "/pulse", runtime};
}

// True on the program's main thread when its event loop is GLib's: the
// server's work can then run in that loop, on GLib's default context.
bool OnGlibMainLoop() {
    const QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    return loop && loop->inherits("QEventDispatcherGlib") && QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Lets go of an operation; a request that could not be sent has none.
void Unref(pa_operation* op) {
    if (op) pa_operation_unref(op);
}

std::string Prop(pa_proplist* props, const char* key) {
    const char* value = props ? pa_proplist_gets(props, key) : nullptr;
    return value ? value : "";
}

}  // namespace

struct PulseSound::Server {
    struct Meter {
        pa_stream* stream = nullptr;
        SoundStream who;
        SteadyClock::time_point soundingSince{};  // epoch: not sounding
        SteadyClock::time_point lastAudible{};
        bool playing = false;
    };

    PulseSound* owner = nullptr;
    // The loop the server's work runs in: the program's own (GLib's, no thread
    // of its own) or, where the program's loop is not GLib's, libpulse's thread.
    pa_glib_mainloop* glib = nullptr;
    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;
    pa_context* context = nullptr;
    pa_time_event* retry = nullptr;
    // An inotify descriptor on the socket's folders while the server is away.
    int watch = -1;
    pa_io_event* watchEvent = nullptr;
    bool triedOnChange = false;  // the try under way came from a watched folder
    // By sink input index; touched only in the server's loop.
    std::map<std::uint32_t, Meter> meters;

    std::mutex mutex;
    std::vector<SoundStream> playing;  // what Playing() answers, under mutex

    void Connect() {
        context = pa_context_new(api, "沃腾星");
        if (!context) {
            Lost();
            return;
        }
        pa_context_set_state_callback(context, &Server::ContextState, this);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) Lost();
    }

    // The server went away or never came: forget its streams, try again
    // later (the context is let go then, outside its own callback).
    void Lost() {
        for (auto& [index, meter] : meters) Unmeter(meter);
        meters.clear();
        Publish();
        if (retry) return;
        const bool watched = WatchFolders(api);
        timeval tv{};
        pa_timeval_add(pa_gettimeofday(&tv), triedOnChange ? kRetrySoonUsec : watched ? kRetryWatchedUsec : kRetryUsec);
        triedOnChange = false;
        retry = api->time_new(api, &tv, &Server::Retry, this);
    }

    // Watches the folders where the server's socket appears; false when none can be.
    bool WatchFolders(pa_mainloop_api* api) {
        watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch < 0) return false;
        bool any = false;
        for (const std::string& folder : SocketFolders())
            any |= inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR) >= 0;
        if (any) watchEvent = api->io_new(api, watch, PA_IO_EVENT_INPUT, &Server::FolderChanged, this);
        if (watchEvent) return true;
        close(watch);
        watch = -1;
        return false;
    }

    void StopWaiting(pa_mainloop_api* api) {
        if (retry) api->time_free(retry);
        retry = nullptr;
        if (watchEvent) api->io_free(watchEvent);
        watchEvent = nullptr;
        if (watch >= 0) close(watch);
        watch = -1;
    }

    static void Retry(pa_mainloop_api* api, pa_time_event*, const timeval*, void* self) {
        auto* s = static_cast<Server*>(self);
        s->StopWaiting(api);
        s->Release();
        s->Connect();
    }

    // Something was made in a watched folder: perhaps the server's socket.
    static void FolderChanged(pa_mainloop_api* api, pa_io_event*, int, pa_io_event_flags_t, void* self) {
        auto* s = static_cast<Server*>(self);
        s->StopWaiting(api);
        s->Release();
        s->triedOnChange = true;
        s->Connect();
    }

    void Release() {
        if (!context) return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }

    static void ContextState(pa_context* c, void* self) {
        auto* s = static_cast<Server*>(self);
        switch (pa_context_get_state(c)) {
            case PA_CONTEXT_READY:
                pa_context_set_subscribe_callback(c, &Server::Event, s);
                Unref(pa_context_subscribe(c, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr));
                Unref(pa_context_get_sink_input_info_list(c, &Server::SinkInput, s));
                break;
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
                s->Lost();
                break;
            default:
                break;
        }
    }

    static void Event(pa_context* c, pa_subscription_event_type_t type, std::uint32_t index, void* self) {
        auto* s = static_cast<Server*>(self);
        if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT) return;
        if ((type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE) {
            s->Drop(index);
            return;
        }
        Unref(pa_context_get_sink_input_info(c, index, &Server::SinkInput, s));
    }

    // A stream counts while it runs, is not muted and is not an event sound
    // (notifications, the desktop's clicks).
    static void SinkInput(pa_context* c, const pa_sink_input_info* info, int eol, void* self) {
        auto* s = static_cast<Server*>(self);
        if (eol || !info) return;
        const std::string role = Prop(info->proplist, PA_PROP_MEDIA_ROLE);
        const bool counts = !info->corked && !info->mute && pa_cvolume_max(&info->volume) > PA_VOLUME_MUTED &&
                            role != "event" && role != "notification";
        if (!counts) {
            s->Drop(info->index);
            return;
        }
        Meter& meter = s->meters[info->index];
        meter.who = {Prop(info->proplist, PA_PROP_APPLICATION_NAME),
                     Prop(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY)};
        if (meter.who.application.empty()) meter.who.application = meter.who.binary;
        if (meter.stream) return;
        // The meter reads the output of this stream alone, at its sink's monitor.
        pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, kPeakRate, 1};
        meter.stream = pa_stream_new(c, "沃腾星 peak", &spec, nullptr);
        if (!meter.stream) return;
        pa_stream_set_monitor_stream(meter.stream, info->index);
        pa_stream_set_read_callback(meter.stream, &Server::Peaks, s);
        // Connected at its sink's monitor source, asked for by the sink's index.
        auto* pending = new Pending{s, info->index, meter.stream};
        pa_operation* op = pa_context_get_sink_info_by_index(c, info->sink, &Server::MonitorSource, pending);
        if (op)
            pa_operation_unref(op);
        else
            delete pending;
    }

    struct Pending {
        Server* server;
        std::uint32_t index;
        pa_stream* stream;
    };

    static void MonitorSource(pa_context*, const pa_sink_info* sink, int eol, void* data) {
        auto* pending = static_cast<Pending*>(data);
        if (eol) {
            delete pending;
            return;
        }
        // The stream may have ended, and its meter with it, meanwhile.
        const auto it = pending->server->meters.find(pending->index);
        if (!sink || it == pending->server->meters.end() || it->second.stream != pending->stream) return;
        pa_stream* stream = pending->stream;
        if (pa_stream_get_state(stream) != PA_STREAM_UNCONNECTED) return;
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = sizeof(float);
        pa_stream_connect_record(
            stream, std::to_string(sink->monitor_source).c_str(), &attr,
            static_cast<pa_stream_flags_t>(PA_STREAM_DONT_MOVE | PA_STREAM_PEAK_DETECT | PA_STREAM_ADJUST_LATENCY |
                                           PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND));
    }

    static void Peaks(pa_stream* stream, size_t, void* self) {
        auto* s = static_cast<Server*>(self);
        float peak = 0;
        while (pa_stream_readable_size(stream) > 0) {
            const void* data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0) return;
            if (bytes == 0) break;  // nothing buffered
            if (data)
                for (size_t i = 0; i + sizeof(float) <= bytes; i += sizeof(float))
                    peak = std::max(peak, std::fabs(static_cast<const float*>(data)[i / sizeof(float)]));
            pa_stream_drop(stream);
        }
        const std::uint32_t index = pa_stream_get_monitor_stream(stream);
        const auto it = s->meters.find(index);
        if (it == s->meters.end()) return;
        Meter& m = it->second;
        const auto now = SteadyClock::now();
        if (peak > kAudiblePeak) {
            if (m.soundingSince == SteadyClock::time_point{}) m.soundingSince = now;
            m.lastAudible = now;
        } else if (m.soundingSince != SteadyClock::time_point{} &&
                   now - m.lastAudible >= std::chrono::milliseconds(kQuietAfterMs)) {
            m.soundingSince = {};
        }
        const bool playing = m.soundingSince != SteadyClock::time_point{} &&
                             now - m.soundingSince >= std::chrono::milliseconds(kAudibleForMs);
        if (playing != m.playing) {
            m.playing = playing;
            s->Publish();
        }
    }

    void Drop(std::uint32_t index) {
        const auto it = meters.find(index);
        if (it == meters.end()) return;
        const bool was = it->second.playing;
        Unmeter(it->second);
        meters.erase(it);
        if (was) Publish();
    }

    static void Unmeter(Meter& meter) {
        if (!meter.stream) return;
        pa_stream_set_read_callback(meter.stream, nullptr, nullptr);
        pa_stream_disconnect(meter.stream);
        pa_stream_unref(meter.stream);
        meter.stream = nullptr;
    }

    void Publish() {
        std::vector<SoundStream> now;
        for (const auto& [index, meter] : meters)
            if (meter.playing) now.push_back(meter.who);
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (now == playing) return;
            playing = std::move(now);
        }
        QMetaObject::invokeMethod(owner, "Report", Qt::QueuedConnection);
    }
};

PulseSound::PulseSound() : server_(std::make_unique<Server>()) {
    Server& s = *server_;
    s.owner = this;
    if (OnGlibMainLoop() && LoadPulseGlibLibrary()) s.glib = pa_glib_mainloop_new(nullptr);
    if (s.glib) {
        s.api = pa_glib_mainloop_get_api(s.glib);
        s.Connect();
        return;
    }
    s.loop = pa_threaded_mainloop_new();
    if (!s.loop) return;
    s.api = pa_threaded_mainloop_get_api(s.loop);
    pa_threaded_mainloop_lock(s.loop);
    s.Connect();
    pa_threaded_mainloop_unlock(s.loop);
    pa_threaded_mainloop_start(s.loop);
}

PulseSound::~PulseSound() {
    Server& s = *server_;
    if (!s.api) return;
    if (s.loop) pa_threaded_mainloop_stop(s.loop);
    for (auto& [index, meter] : s.meters) Server::Unmeter(meter);
    s.StopWaiting(s.api);
    s.Release();
    if (s.loop) pa_threaded_mainloop_free(s.loop);
    if (s.glib) pa_glib_mainloop_free(s.glib);
}

std::vector<SoundStream> PulseSound::Playing() {
    std::lock_guard<std::mutex> lock(server_->mutex);
    return server_->playing;
}

void PulseSound::Watch(std::function<void()> changed) {
    changed_ = std::move(changed);
}

void PulseSound::Report() {
    if (changed_) changed_();
}

}  // namespace volten

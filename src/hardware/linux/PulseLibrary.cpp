// libpulse, loaded when the sound watch starts rather than when the program
// does: libpulse brings ten libraries of its own (libsndfile and its codecs
// among them), which would otherwise all be mapped and relocated before the
// tray icon can show. The program is not linked with libpulse; the functions
// the sound watch calls are defined here and pass each call on to the loaded
// library. Their declarations come from libpulse's own headers, so a
// signature that differs does not compile.
#include "hardware/linux/PulseLibrary.h"

#include <dlfcn.h>
#include <pulse/glib-mainloop.h>
#include <pulse/pulseaudio.h>

#include <mutex>

namespace volten {
namespace {

void* Library() {
    static void* handle = nullptr;
    static std::once_flag once;
    std::call_once(once, [] { handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL); });
    return handle;
}

void* GlibLibrary() {
    static void* handle = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        if (Library()) handle = dlopen("libpulse-mainloop-glib.so.0", RTLD_NOW | RTLD_LOCAL);
    });
    return handle;
}

// The library's own function of that name. Only reached once LoadPulseLibrary()
// (or LoadPulseGlibLibrary() for its functions) has succeeded; a missing
// function in a loaded library is a broken install.
template <typename F>
F Real(F, const char* name, void* library = Library()) {
    void* f = library ? dlsym(library, name) : nullptr;
    if (!f) std::abort();
    return reinterpret_cast<F>(f);
}

}  // namespace

bool LoadPulseLibrary() { return Library() != nullptr; }
bool LoadPulseGlibLibrary() { return GlibLibrary() != nullptr; }

}  // namespace volten

using volten::GlibLibrary;

// libpulse-mainloop-glib's functions.
extern "C" {

pa_glib_mainloop* pa_glib_mainloop_new(GMainContext* c) {
    static const auto real = volten::Real(&pa_glib_mainloop_new, "pa_glib_mainloop_new", GlibLibrary());
    return real(c);
}
void pa_glib_mainloop_free(pa_glib_mainloop* g) {
    static const auto real = volten::Real(&pa_glib_mainloop_free, "pa_glib_mainloop_free", GlibLibrary());
    real(g);
}
pa_mainloop_api* pa_glib_mainloop_get_api(pa_glib_mainloop* g) {
    static const auto real = volten::Real(&pa_glib_mainloop_get_api, "pa_glib_mainloop_get_api", GlibLibrary());
    return real(g);
}

}  // extern "C"

// libpulse's own functions.
using volten::Real;

// Each forward looks its function up once.
#define VOLTEN_PULSE_CALL(name, ...)                  \
    static const auto real = Real(&name, #name);      \
    return real(__VA_ARGS__)

extern "C" {

pa_threaded_mainloop* pa_threaded_mainloop_new(void) { VOLTEN_PULSE_CALL(pa_threaded_mainloop_new); }
void pa_threaded_mainloop_free(pa_threaded_mainloop* m) { VOLTEN_PULSE_CALL(pa_threaded_mainloop_free, m); }
int pa_threaded_mainloop_start(pa_threaded_mainloop* m) { VOLTEN_PULSE_CALL(pa_threaded_mainloop_start, m); }
void pa_threaded_mainloop_stop(pa_threaded_mainloop* m) { VOLTEN_PULSE_CALL(pa_threaded_mainloop_stop, m); }
void pa_threaded_mainloop_lock(pa_threaded_mainloop* m) { VOLTEN_PULSE_CALL(pa_threaded_mainloop_lock, m); }
void pa_threaded_mainloop_unlock(pa_threaded_mainloop* m) { VOLTEN_PULSE_CALL(pa_threaded_mainloop_unlock, m); }
pa_mainloop_api* pa_threaded_mainloop_get_api(pa_threaded_mainloop* m) {
    VOLTEN_PULSE_CALL(pa_threaded_mainloop_get_api, m);
}

pa_context* pa_context_new(pa_mainloop_api* mainloop, const char* name) {
    VOLTEN_PULSE_CALL(pa_context_new, mainloop, name);
}
void pa_context_unref(pa_context* c) { VOLTEN_PULSE_CALL(pa_context_unref, c); }
int pa_context_connect(pa_context* c, const char* server, pa_context_flags_t flags, const pa_spawn_api* api) {
    VOLTEN_PULSE_CALL(pa_context_connect, c, server, flags, api);
}
void pa_context_disconnect(pa_context* c) { VOLTEN_PULSE_CALL(pa_context_disconnect, c); }
pa_context_state_t pa_context_get_state(const pa_context* c) { VOLTEN_PULSE_CALL(pa_context_get_state, c); }
void pa_context_set_state_callback(pa_context* c, pa_context_notify_cb_t cb, void* userdata) {
    VOLTEN_PULSE_CALL(pa_context_set_state_callback, c, cb, userdata);
}
void pa_context_set_subscribe_callback(pa_context* c, pa_context_subscribe_cb_t cb, void* userdata) {
    VOLTEN_PULSE_CALL(pa_context_set_subscribe_callback, c, cb, userdata);
}
pa_operation* pa_context_subscribe(pa_context* c, pa_subscription_mask_t m, pa_context_success_cb_t cb,
                                   void* userdata) {
    VOLTEN_PULSE_CALL(pa_context_subscribe, c, m, cb, userdata);
}
pa_operation* pa_context_get_sink_info_by_index(pa_context* c, uint32_t idx, pa_sink_info_cb_t cb, void* userdata) {
    VOLTEN_PULSE_CALL(pa_context_get_sink_info_by_index, c, idx, cb, userdata);
}
pa_operation* pa_context_get_sink_input_info(pa_context* c, uint32_t idx, pa_sink_input_info_cb_t cb,
                                             void* userdata) {
    VOLTEN_PULSE_CALL(pa_context_get_sink_input_info, c, idx, cb, userdata);
}
pa_operation* pa_context_get_sink_input_info_list(pa_context* c, pa_sink_input_info_cb_t cb, void* userdata) {
    VOLTEN_PULSE_CALL(pa_context_get_sink_input_info_list, c, cb, userdata);
}
void pa_operation_unref(pa_operation* o) { VOLTEN_PULSE_CALL(pa_operation_unref, o); }

pa_stream* pa_stream_new(pa_context* c, const char* name, const pa_sample_spec* ss, const pa_channel_map* map) {
    VOLTEN_PULSE_CALL(pa_stream_new, c, name, ss, map);
}
void pa_stream_unref(pa_stream* s) { VOLTEN_PULSE_CALL(pa_stream_unref, s); }
int pa_stream_connect_record(pa_stream* s, const char* dev, const pa_buffer_attr* attr, pa_stream_flags_t flags) {
    VOLTEN_PULSE_CALL(pa_stream_connect_record, s, dev, attr, flags);
}
int pa_stream_disconnect(pa_stream* s) { VOLTEN_PULSE_CALL(pa_stream_disconnect, s); }
pa_stream_state_t pa_stream_get_state(const pa_stream* p) { VOLTEN_PULSE_CALL(pa_stream_get_state, p); }
int pa_stream_set_monitor_stream(pa_stream* s, uint32_t sink_input_idx) {
    VOLTEN_PULSE_CALL(pa_stream_set_monitor_stream, s, sink_input_idx);
}
uint32_t pa_stream_get_monitor_stream(const pa_stream* s) { VOLTEN_PULSE_CALL(pa_stream_get_monitor_stream, s); }
void pa_stream_set_read_callback(pa_stream* p, pa_stream_request_cb_t cb, void* userdata) {
    VOLTEN_PULSE_CALL(pa_stream_set_read_callback, p, cb, userdata);
}
size_t pa_stream_readable_size(const pa_stream* p) { VOLTEN_PULSE_CALL(pa_stream_readable_size, p); }
int pa_stream_peek(pa_stream* p, const void** data, size_t* nbytes) { VOLTEN_PULSE_CALL(pa_stream_peek, p, data, nbytes); }
int pa_stream_drop(pa_stream* p) { VOLTEN_PULSE_CALL(pa_stream_drop, p); }

const char* pa_proplist_gets(const pa_proplist* p, const char* key) { VOLTEN_PULSE_CALL(pa_proplist_gets, p, key); }
pa_volume_t pa_cvolume_max(const pa_cvolume* a) { VOLTEN_PULSE_CALL(pa_cvolume_max, a); }
struct timeval* pa_gettimeofday(struct timeval* tv) { VOLTEN_PULSE_CALL(pa_gettimeofday, tv); }
struct timeval* pa_timeval_add(struct timeval* tv, pa_usec_t v) { VOLTEN_PULSE_CALL(pa_timeval_add, tv, v); }

}  // extern "C"

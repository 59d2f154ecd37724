// libasound, loaded when the mixer is first opened rather than when the program
// starts: the speakers are muted only when the user has been away a while, and
// most starts never get there. The program is not linked with libasound; the
// functions the mixer calls are defined here and pass each call on to the
// loaded library. Their declarations come from ALSA's own headers, so a
// signature that differs does not compile.
#include "hardware/linux/AlsaLibrary.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace volten {
namespace {

void* Library() {
    static void* handle = nullptr;
    static std::once_flag once;
    std::call_once(once, [] { handle = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL); });
    return handle;
}

// The library's own function of that name. Only reached once LoadAlsaLibrary()
// has succeeded; a missing function in a loaded libasound is a broken install.
template <typename F>
F Real(F, const char* name) {
    void* f = Library() ? dlsym(Library(), name) : nullptr;
    if (!f) std::abort();
    return reinterpret_cast<F>(f);
}

}  // namespace

bool LoadAlsaLibrary() { return Library() != nullptr; }

}  // namespace volten

using volten::Real;

// Each forward looks its function up once.
#define VOLTEN_ALSA_CALL(name, ...)              \
    static const auto real = Real(&name, #name); \
    return real(__VA_ARGS__)

extern "C" {

int snd_mixer_open(snd_mixer_t** mixer, int mode) { VOLTEN_ALSA_CALL(snd_mixer_open, mixer, mode); }
int snd_mixer_close(snd_mixer_t* mixer) { VOLTEN_ALSA_CALL(snd_mixer_close, mixer); }
int snd_mixer_attach(snd_mixer_t* mixer, const char* name) { VOLTEN_ALSA_CALL(snd_mixer_attach, mixer, name); }
int snd_mixer_load(snd_mixer_t* mixer) { VOLTEN_ALSA_CALL(snd_mixer_load, mixer); }
int snd_mixer_selem_register(snd_mixer_t* mixer, struct snd_mixer_selem_regopt* options,
                             snd_mixer_class_t** classp) {
    VOLTEN_ALSA_CALL(snd_mixer_selem_register, mixer, options, classp);
}
size_t snd_mixer_selem_id_sizeof(void) { VOLTEN_ALSA_CALL(snd_mixer_selem_id_sizeof); }
void snd_mixer_selem_id_set_index(snd_mixer_selem_id_t* obj, unsigned int val) {
    VOLTEN_ALSA_CALL(snd_mixer_selem_id_set_index, obj, val);
}
void snd_mixer_selem_id_set_name(snd_mixer_selem_id_t* obj, const char* val) {
    VOLTEN_ALSA_CALL(snd_mixer_selem_id_set_name, obj, val);
}
snd_mixer_elem_t* snd_mixer_find_selem(snd_mixer_t* mixer, const snd_mixer_selem_id_t* id) {
    VOLTEN_ALSA_CALL(snd_mixer_find_selem, mixer, id);
}
int snd_mixer_selem_has_playback_channel(snd_mixer_elem_t* obj, snd_mixer_selem_channel_id_t channel) {
    VOLTEN_ALSA_CALL(snd_mixer_selem_has_playback_channel, obj, channel);
}
int snd_mixer_selem_has_playback_switch(snd_mixer_elem_t* elem) {
    VOLTEN_ALSA_CALL(snd_mixer_selem_has_playback_switch, elem);
}
int snd_mixer_selem_get_playback_switch(snd_mixer_elem_t* elem, snd_mixer_selem_channel_id_t channel, int* value) {
    VOLTEN_ALSA_CALL(snd_mixer_selem_get_playback_switch, elem, channel, value);
}
int snd_mixer_selem_set_playback_switch_all(snd_mixer_elem_t* elem, int value) {
    VOLTEN_ALSA_CALL(snd_mixer_selem_set_playback_switch_all, elem, value);
}

}  // extern "C"

/* An ALSA control plugin for the mixer tests: one "Master Playback Switch"
 * that reads as on and refuses every write, as a device that fails does. */
#include <alsa/asoundlib.h>
#include <alsa/control_external.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

/* The one element's name; ElemList reports it and FindElem matches ids against it. */
static const char kName[] = "Master Playback Switch";

static int ElemCount(snd_ctl_ext_t* ext) {
    return 1;
}

/* Every offset gets the same mixer-interface id, since ElemCount reports a single element. */
static int ElemList(snd_ctl_ext_t* ext, unsigned int offset, snd_ctl_elem_id_t* id) {
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_id_set_name(id, kName);
    return 0;
}

static snd_ctl_ext_key_t FindElem(snd_ctl_ext_t* ext, const snd_ctl_elem_id_t* id) {
    /* Key 0 is the only element; any other name is reported as not found. */
    return strcmp(snd_ctl_elem_id_get_name(id), kName) == 0 ? 0 : SND_CTL_EXT_KEY_NOT_FOUND;
}

static int GetAttribute(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, int* type, unsigned int* acc, unsigned int* count) {
    *type = SND_CTL_ELEM_TYPE_BOOLEAN;
    *acc = SND_CTL_EXT_ACCESS_READWRITE;
    *count = 1;
    return 0;
}

static int GetIntegerInfo(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* imin, long* imax, long* istep) {
    *imin = 0;
    *imax = 1;
    *istep = 1;
    return 0;
}

/* Every read reports 1, the switch on, whatever a caller has tried to write. */
static int ReadInteger(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
    *value = 1;
    return 0;
}

static int WriteInteger(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
    /* Every write fails with -EIO, so the value read back stays on. */
    return -EIO;
}

static int ReadEvent(snd_ctl_ext_t* ext, snd_ctl_elem_id_t* id, unsigned int* mask) {
    /* No event is ever ready; -EAGAIN tells the caller there is none to read, in line with the
       poll_fd of -1. */
    return -EAGAIN;
}

static void Close(snd_ctl_ext_t* ext) {
    /* Frees the struct that the plugin's open function allocated once creation has succeeded. */
    free(ext);
}

static const snd_ctl_ext_callback_t kCallbacks = {
    .close = Close,
    .elem_count = ElemCount,
    .elem_list = ElemList,
    .find_elem = FindElem,
    .get_attribute = GetAttribute,
    .get_integer_info = GetIntegerInfo,
    .read_integer = ReadInteger,
    .write_integer = WriteInteger,
    .read_event = ReadEvent,
};

SND_CTL_PLUGIN_DEFINE_FUNC(volten_failing) {
    /* calloc zeroes the struct, so every field not set below starts empty. */
    snd_ctl_ext_t* ext = calloc(1, sizeof *ext);
    if (!ext) return -ENOMEM;
    ext->version = SND_CTL_EXT_VERSION;
    ext->card_idx = 0;
    strcpy(ext->id, "failing");
    strcpy(ext->driver, "failing");
    strcpy(ext->name, "Failing");
    strcpy(ext->longname, "Failing mixer");
    strcpy(ext->mixername, "Failing");
    ext->poll_fd = -1;
    ext->callback = &kCallbacks;
    const int err = snd_ctl_ext_create(ext, name, mode);
    /* If creation fails, ext is freed here and the error is passed back to ALSA. */
    if (err < 0) {
        free(ext);
        return err;
    }
    *handlep = ext->handle;
    return 0;
}

SND_CTL_PLUGIN_SYMBOL(volten_failing);

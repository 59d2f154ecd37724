/* A program that plays to the sound server for the sound tests:
 *   pulse_player NAME tone|silence [ROLE]
 * plays a 440 Hz tone (or digital silence) as application NAME, with the
 * media role ROLE when given, until its standard input closes; the lines
 * "cork" and "uncork" on its standard input pause and resume the stream. It
 * prints "playing" once the stream runs. */
#include <math.h>
#include <pulse/pulseaudio.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static pa_mainloop* loop;
static pa_stream* stream;
static int tone;
static double phase;

static void on_write(pa_stream* s, size_t bytes, void* userdata) {
    (void)userdata;
    void* buffer = NULL;
    if (pa_stream_begin_write(s, &buffer, &bytes) < 0 || !buffer) return;
    float* samples = buffer;
    for (size_t i = 0; i < bytes / sizeof(float); ++i) {
        samples[i] = tone ? (float)(0.5 * sin(phase)) : 0.0f;
        phase += 2 * M_PI * 440 / 44100;
    }
    pa_stream_write(s, buffer, bytes, NULL, 0, PA_SEEK_RELATIVE);
}

static void on_stream_state(pa_stream* s, void* userdata) {
    (void)userdata;
    if (pa_stream_get_state(s) == PA_STREAM_READY) {
        printf("playing\n");
        fflush(stdout);
    } else if (pa_stream_get_state(s) == PA_STREAM_FAILED) {
        pa_mainloop_quit(loop, 1);
    }
}

static void on_input(pa_mainloop_api* api, pa_io_event* e, int fd, pa_io_event_flags_t flags, void* userdata) {
    (void)api, (void)e, (void)flags, (void)userdata;
    char line[64];
    ssize_t n = read(fd, line, sizeof line - 1);
    if (n <= 0) {
        pa_mainloop_quit(loop, 0);
        return;
    }
    line[n] = 0;
    if (strstr(line, "uncork"))
        pa_operation_unref(pa_stream_cork(stream, 0, NULL, NULL));
    else if (strstr(line, "cork"))
        pa_operation_unref(pa_stream_cork(stream, 1, NULL, NULL));
}

static void on_context_state(pa_context* c, void* userdata) {
    const char* role = userdata;
    switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY: {
            pa_sample_spec spec = {PA_SAMPLE_FLOAT32NE, 44100, 1};
            pa_proplist* props = pa_proplist_new();
            if (role) pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, role);
            stream = pa_stream_new_with_proplist(c, "test sound", &spec, NULL, props);
            pa_proplist_free(props);
            pa_stream_set_state_callback(stream, on_stream_state, NULL);
            pa_stream_set_write_callback(stream, on_write, NULL);
            pa_stream_connect_playback(stream, NULL, NULL, 0, NULL, NULL);
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            pa_mainloop_quit(loop, 1);
            break;
        default:
            break;
    }
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    tone = strcmp(argv[2], "tone") == 0;
    loop = pa_mainloop_new();
    pa_mainloop_api* api = pa_mainloop_get_api(loop);
    pa_context* context = pa_context_new(api, argv[1]);
    pa_context_set_state_callback(context, on_context_state, argc > 3 ? argv[3] : NULL);
    if (pa_context_connect(context, NULL, PA_CONTEXT_NOAUTOSPAWN, NULL) < 0) return 1;
    api->io_new(api, 0, PA_IO_EVENT_INPUT, on_input, NULL);
    int result = 0;
    pa_mainloop_run(loop, &result);
    pa_context_disconnect(context);
    return result;
}

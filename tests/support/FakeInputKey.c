/* Presses and releases a key through KWin's fake input, as a person at the
 * compositor's seat would; exits 0 once the compositor has handled it, 1 when
 * it offers no fake input to this client, 2 without a compositor. */
#include <linux/input-event-codes.h>
#include <string.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* input;

static void OnGlobal(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void OnGlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

int main(void) {
    static const struct wl_registry_listener listener = {OnGlobal, OnGlobalRemove};
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) return 2;
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, NULL);
    if (wl_display_roundtrip(display) < 0 || !input) return 1;
    org_kde_kwin_fake_input_authenticate(input, "volten tests", "a person's input");
    org_kde_kwin_fake_input_keyboard_key(input, KEY_A, 1);
    org_kde_kwin_fake_input_keyboard_key(input, KEY_A, 0);
    const int ok = wl_display_roundtrip(display) >= 0;
    org_kde_kwin_fake_input_destroy(input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return ok ? 0 : 2;
}

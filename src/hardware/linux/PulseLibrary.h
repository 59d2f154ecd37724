#pragma once
// libpulse, loaded at the first use (PulseLibrary.cpp): the program is not
// linked with it, so it and its ten libraries cost nothing at the start.

namespace volten {

// Loads libpulse.so.0 once; false when it cannot be loaded (then the sound
// watch is not built, and no libpulse function may be called).
bool LoadPulseLibrary();
// Loads libpulse-mainloop-glib.so.0 (libpulse's loop on GLib's) once, with
// libpulse; false when it cannot be loaded (then none of its functions may be
// called).
bool LoadPulseGlibLibrary();

}  // namespace volten

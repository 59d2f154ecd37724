#pragma once
// libasound, loaded at the first use of the mixer (AlsaLibrary.cpp): the
// program is not linked with it, so a start that never mutes the speakers does
// not map and relocate it.

namespace volten {

// Loads libasound.so.2 once; false when it cannot be loaded (then there is no
// mixer, and no ALSA function may be called).
bool LoadAlsaLibrary();

}  // namespace volten

#pragma once
// Resampling of a gamma ramp to the number of entries an output has, for the
// backends whose outputs carry ramps of other sizes than GammaRamp.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace volten {

// Linear resampling of a ramp to another number of entries, first and last
// entries kept; rounding to the nearest. The brightness ramps (256 entries,
// levels 0 ... 256) resampled to any size of at least 256 and back keep their
// second entry, which carries the level.
std::vector<std::uint16_t> ResampleRamp(const std::uint16_t* ramp, std::size_t size, std::size_t newSize);

}  // namespace volten

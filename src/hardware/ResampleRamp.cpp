/*
 * Resamples a ramp linearly with exact integer arithmetic. Each new entry's position in the old
 * ramp is an index k plus a fraction rem/den. The two neighbours are weighted by that fraction and
 * rounded half up.
 */
#include "hardware/ResampleRamp.h"

#include <algorithm>

namespace volten {

std::vector<std::uint16_t> ResampleRamp(const std::uint16_t* ramp, std::size_t size, std::size_t newSize) {
    std::vector<std::uint16_t> out(newSize);
    if (newSize == 0 || size == 0) return out;
    if (size == 1 || newSize == 1) {
        std::fill(out.begin(), out.end(), ramp[0]);
        return out;
    }
    // Entry j sits at j x (size - 1) / (newSize - 1) in the old ramp, computed exactly.
    const std::uint64_t den = newSize - 1;
    for (std::size_t j = 0; j < newSize; ++j) {
        const std::uint64_t pos = static_cast<std::uint64_t>(j) * (size - 1);
        const std::size_t k = static_cast<std::size_t>(pos / den);
        const std::uint64_t rem = pos % den;
        if (rem == 0) {
            out[j] = ramp[k];
            continue;
        }
        // rem is only non-zero below the last entry, so k + 1 stays in range. For size 3 and
        // newSize 5, den is 4. Then j 1 gives pos 2, k 0 and rem 2, and the entry is (ramp[0]·2 +
        // ramp[1]·2 + 2) / 4.
        const std::uint64_t sum = static_cast<std::uint64_t>(ramp[k]) * (den - rem) + ramp[k + 1] * rem;
        out[j] = static_cast<std::uint16_t>((sum + den / 2) / den);
    }
    return out;
}

}  // namespace volten

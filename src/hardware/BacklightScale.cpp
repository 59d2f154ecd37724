#include <algorithm>
#include <cstdlib>

#include "hardware/Backlight.h"

namespace volten {

namespace {

constexpr int kNeutral = 128;
constexpr int kTop = 256;

// a x b / c rounded to the nearest, in 64 bits (sysfs maxima reach millions).
long long Scaled(long long a, long long b, long long c) {
    return c == 0 ? 0 : (a * b * 2 + c) / (c * 2);
}

}  // namespace

int BacklightValue(int level, int user, int maximum) {
    level = std::clamp(level, 0, kTop);
    maximum = std::max(maximum, 0);
    user = std::clamp(user, 0, maximum);
    long long value;
    if (level <= kNeutral) {
        value = Scaled(user, level + kNeutral, kTop);
        if (user > 0) value = std::max<long long>(value, 1);
    } else {
        value = user + Scaled(maximum - user, level - kNeutral, kTop - kNeutral);
    }
    return static_cast<int>(std::clamp<long long>(value, 0, maximum));
}

int BacklightLevel(int value, int user, int maximum) {
    // The levels map onto the values in order, so the nearest is found by
    // bisection over 0 ... 256.
    int lo = 0, hi = kTop;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (BacklightValue(mid, user, maximum) < value)
            lo = mid + 1;
        else
            hi = mid;
    }
    // lo is the first level reaching value; the one before may be nearer.
    int best = lo;
    if (lo > 0 &&
        std::abs(BacklightValue(lo - 1, user, maximum) - value) < std::abs(BacklightValue(lo, user, maximum) - value))
        best = lo - 1;
    const int v = BacklightValue(best, user, maximum);
    if (v == BacklightValue(kNeutral, user, maximum)) return kNeutral;
    return best;
}

}  // namespace volten

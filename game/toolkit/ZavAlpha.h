#pragma once
// The toolkit's conversion of a float on the opacity scale 0..255 to the engine's 8-bit opacity:
// towards zero, negative values give 0, and only the low 8 bits are kept (256 gives 0, 300 gives 44).
// NaN gives 0; very large values keep the low 8 bits of their integer part.

#include <cmath>
#include <cstdint>

inline uint8_t zavAlphaToOpacity(float alpha) {
    if (!(alpha > 0.0f)) return 0;
    double whole = std::trunc(static_cast<double>(alpha));
    return static_cast<uint8_t>(static_cast<uint32_t>(std::fmod(whole, 256.0)));
}

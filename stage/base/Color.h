/*
 * Plain colour values that start out white, and opaque where they carry alpha; conversion goes one
 * way, from bytes to floats.
 */
#pragma once
// Colours: 8-bit channels (Color3B, Color4B) and float channels 0..1 (Color4F).

#include <cstdint>

namespace stage {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    // Dividing by 255 maps the byte range ends exactly: 0 gives 0, 255 gives 1, and 51 gives about
    // 0.2.
    static constexpr Color4F from(Color4B c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
};

}  // namespace stage

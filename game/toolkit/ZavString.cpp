/*
 * Creates reference-counted strings, either formatted and autoreleased or copied and owned by the
 * caller.
 */
#include "game/toolkit/ZavString.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

ZavString* ZavString::stringWithFormat(const char* format, ...) {
    auto* s = new ZavString();
    s->autorelease();
    if (!format) {
        stage::logWarning("ZavString: null format");
        return s;
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures, and it uses up the copy so that args stays fresh for the second
    // pass.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        // "%d" with 42 gives n = 2 and a buffer of 3, the last for the terminator.
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        s->text_.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return s;
}

ZavString* ZavString::string(const char* text) {
    auto* s = new ZavString();
    s->applystring(text);
    return s;
}

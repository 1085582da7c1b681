#pragma once
// What an HTTP request gives back, and the limits every transfer runs under.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stage {

struct HttpResponse {
    std::string url;       // as requested
    std::string tag;       // as given to send()
    bool success = false;  // a 2xx answer whose body arrived whole
    long status = 0;       // the final HTTP status after redirects; 0 when no answer came
    std::string error;     // why it failed ("HTTP status 404", "Connection refused", ...); empty on success
    std::vector<uint8_t> body;  // the bytes as received: not text, not null-terminated; kept for non-2xx too
};

// Runs on the main thread, once per request.
using HttpCallback = std::function<void(const HttpResponse& response)>;

struct HttpLimits {
    long connectTimeoutMs = 5000;      // to establish the connection
    long totalTimeoutMs = 15000;       // for the whole transfer, redirects included
    long lowSpeedBytesPerSecond = 32;  // abort when slower than this ...
    long lowSpeedSeconds = 10;         // ... for this long
    size_t maxBodyBytes = 1 << 20;     // the body is counted as it arrives; beyond this the transfer stops
    long maxRedirects = 3;             // followed within http and https only
};

}  // namespace stage

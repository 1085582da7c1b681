/*
 * Formats printf-style messages, echoes them to standard error when enabled and keeps the newest
 * ones in memory. Each logging function ends in logv, which builds the text and hands it to
 * LogTail::append; append numbers and stores it, dropping the oldest line once the tail is full.
 * LogTail has no data of its own: its methods lock and use the one TailState behind state().
 */
#include "stage/base/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace stage {
namespace {

constexpr size_t kTailCapacity = 4096;

struct TailState {
    std::mutex mutex;   // the HTTP worker logs too
    std::deque<LogLine> lines;
    uint64_t sequence = 0;
    bool echo = true;
    LogLevel minimumEcho = LogLevel::Debug;
};

TailState& state() {
    static TailState s;
    return s;
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void logv(LogLevel level, const char* format, va_list args) {
    // vsnprintf uses up the va_list it is given, so the measuring pass runs on a copy and args
    // stays fresh for the writing pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        // The extra char takes the terminator that vsnprintf writes, and the second resize cuts it
        // off: "ab" gives n = 2, a buffer of 3 and a final length of 2.
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(n));
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    LogTail::instance().append(level, std::move(text));
}

#define STAGE_LOG_BODY(level)      \
    va_list args;                  \
    va_start(args, format);        \
    logv(level, format, args);     \
    va_end(args)

void log(LogLevel level, const char* format, ...) { STAGE_LOG_BODY(level); }
void logDebug(const char* format, ...) { STAGE_LOG_BODY(LogLevel::Debug); }
void logInfo(const char* format, ...) { STAGE_LOG_BODY(LogLevel::Info); }
void logWarning(const char* format, ...) { STAGE_LOG_BODY(LogLevel::Warning); }
void logError(const char* format, ...) { STAGE_LOG_BODY(LogLevel::Error); }

LogTail& LogTail::instance() {
    static LogTail tail;
    return tail;
}

void LogTail::append(LogLevel level, std::string text) {
    TailState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo && level >= s.minimumEcho) std::fprintf(stderr, "[%s] %s\n", logLevelName(level), text.c_str());
    // Numbering under the lock keeps the lines sorted by sequence. The echo above must come first,
    // because this moves the text away.
    s.lines.push_back({++s.sequence, level, std::move(text)});
    if (s.lines.size() > kTailCapacity) s.lines.pop_front();
}

std::vector<LogLine> LogTail::since(uint64_t sequence) const {
    TailState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<LogLine> out;
    for (const LogLine& line : s.lines)
        if (line.sequence > sequence) out.push_back(line);
    return out;
}

uint64_t LogTail::lastSequence() const {
    TailState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.sequence;
}

bool LogTail::contains(const std::string& fragment) const {
    TailState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const LogLine& line : s.lines)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

void LogTail::clear() {
    TailState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The sequence is not reset, so a number kept for since() still works after a clear.
    s.lines.clear();
}

void LogTail::setEcho(bool echo) {
    TailState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = echo;
}

void LogTail::setMinimumEchoLevel(LogLevel level) {
    TailState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.minimumEcho = level;
}

}  // namespace stage

#pragma once
// The engine log: printf-style lines with a level, written to standard error and kept in a bounded
// in-memory tail that tests and the headless runner read.
//
// Lines start with their module where they come from the engine ("TEXTURE: cannot open %s").

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace stage {

enum class LogLevel { Debug, Info, Warning, Error };

#if defined(__GNUC__)
#define STAGE_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define STAGE_PRINTF(fmt, args)
#endif

void log(LogLevel level, const char* format, ...) STAGE_PRINTF(2, 3);
void logv(LogLevel level, const char* format, va_list args);
void logDebug(const char* format, ...) STAGE_PRINTF(1, 2);
void logInfo(const char* format, ...) STAGE_PRINTF(1, 2);
void logWarning(const char* format, ...) STAGE_PRINTF(1, 2);
void logError(const char* format, ...) STAGE_PRINTF(1, 2);

struct LogLine {
    uint64_t sequence;   // 1, 2, 3, ... for the whole process
    LogLevel level;
    std::string text;    // without the trailing newline
};

class LogTail {
public:
    static LogTail& instance();
    std::vector<LogLine> since(uint64_t sequence) const;  // lines with a sequence greater than the one given
    uint64_t lastSequence() const;
    bool contains(const std::string& fragment) const;     // any kept line contains the fragment
    void clear();
    void setEcho(bool echo);                              // write to stderr (default true)
    void setMinimumEchoLevel(LogLevel level);             // echo only lines at or above this level
    void append(LogLevel level, std::string text);

private:
    LogTail() = default;
};

const char* logLevelName(LogLevel level);

}  // namespace stage

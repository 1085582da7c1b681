// libFuzzer target of the headless script language: any text parses into commands or stops at a line with
// its number and reason, and every parsed command written back by the recorder's formatter parses again into
// the same command.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "hosts/headless/ScriptParser.h"
#include "stage/base/Log.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stage::LogTail::instance().setEcho(false);  // refusals are expected; echoing them slows the fuzzer
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<hosts::Command> commands;
    hosts::ParseError error;
    if (!hosts::parseScript(text, commands, error)) {
        check(error.line >= 1);
        check(error.message.rfind("RUNNER: line " + std::to_string(error.line) + ": ", 0) == 0);
    }
    for (const hosts::Command& c : commands) {
        for (double v : c.numbers) check(std::isfinite(v));
        const std::string line = hosts::formatCommand(c);
        std::optional<hosts::ParseError> bad;
        const std::optional<hosts::Command> again = hosts::parseLine(line, c.line, bad);
        check(!bad && again.has_value());
        check(again->kind == c.kind && again->count == c.count && again->path == c.path);
        check(again->numbers.size() == c.numbers.size());
        // The formatter keeps three decimals; written again, the line stays the same.
        for (size_t i = 0; i < c.numbers.size(); ++i)
            check(std::fabs(again->numbers[i] - c.numbers[i]) <= 0.0005 + 1e-9 * std::fabs(c.numbers[i]));
        check(hosts::formatCommand(*again) == line);
    }
    return 0;
}

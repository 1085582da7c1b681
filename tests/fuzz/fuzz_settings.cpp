// libFuzzer target of the settings file: any text is either taken, with every value within its documented
// range, or refused with one "SETTINGS: " line per problem, never a fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "stage/base/Log.h"
#include "stage/core/Settings.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stage::LogTail::instance().setEcho(false);  // refusals are expected; echoing them slows the fuzzer
    const std::string text(reinterpret_cast<const char*>(data), size);
    stage::Settings settings;
    std::vector<std::string> errors;
    const bool ok = stage::loadSettingsText(text, "/nonexistent/fuzz/settings.json", settings, errors);
    check(ok == errors.empty());
    for (const std::string& e : errors) check(e.rfind("SETTINGS: ", 0) == 0);
    check(settings.frameWidth >= 1 && settings.frameWidth <= 8192);
    check(settings.frameHeight >= 1 && settings.frameHeight <= 8192);
    check(stage::checkHttpUrl(settings.promoUrl).empty());
    return 0;
}

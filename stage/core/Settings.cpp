/*
 * Turns text from a JSON file, environment variables and command-line flags into one checked
 * Settings value. Each source hands its values as text to applyText, which picks the check for the
 * key, stores a good value and adds one line to the error list for a bad one, so the same rules
 * hold wherever a value comes from. SettingsOptions::resolve runs the sources on a local Settings,
 * later ones overwriting earlier ones, and copies it out only when none failed. A bad value does
 * not stop the run, so the remaining ones are still checked and reported. prepareDataDir stands
 * apart: it is the one function here that creates something on disk.
 */
#include "stage/core/Settings.h"

#include <CLI/CLI.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "stage/core/FileIO.h"

namespace stage {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kMaxFrameSide = 8192;  // the largest surface and texture the renderer makes
// In bytes. The messages below spell the number out, so a new limit means changing their text too.
constexpr size_t kMaxStringSetting = 2048;

bool hasControlCharacter(const std::string& s) {
    // The loop variable must be unsigned: where char is signed, the bytes of UTF-8 text are
    // negative, would compare below 0x20 and be refused.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

std::string lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string checkPlainString(const std::string& value) {
    if (value.empty()) return "must not be empty";
    if (value.size() > kMaxStringSetting) return "longer than 2048 bytes";
    if (hasControlCharacter(value)) return "contains control characters";
    return {};
}

// A percent sign passes here on its own; checkHostName looks at the two digits that must follow
// it.
bool isHostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' ||
           c == '%';
}

// A host name or IPv4 address: host characters only, no empty label ("a..b", ".a"); percent escapes whole.
std::string checkHostName(const std::string& host) {
    if (host.empty()) return "has no host";
    for (size_t i = 0; i < host.size(); ++i) {
        const char c = host[i];
        if (!isHostCharacter(c)) return "has a bad character in its host";
        // The length test comes first and keeps both index accesses inside the string. In "a%4"
        // the sign is at 1 and 1 + 2 >= 3, so the escape is broken; in "a%41" the size is 4 and
        // the two digits are examined.
        if (c == '%' && (i + 2 >= host.size() || !std::isxdigit(static_cast<unsigned char>(host[i + 1])) ||
                         !std::isxdigit(static_cast<unsigned char>(host[i + 2]))))
            return "has a broken percent escape in its host";
        // Only the character before a dot is looked at, so one trailing dot ("example.com.") is
        // accepted.
        if (c == '.' && (i == 0 || host[i - 1] == '.')) return "has an empty label in its host";
    }
    return {};
}

// "[v6 address]": the brackets closed and a valid IPv6 address inside (a zone is not taken).
std::string checkIpv6Literal(const std::string& inside) {
    in6_addr address{};
    if (inside.empty() || inet_pton(AF_INET6, inside.c_str(), &address) != 1)
        return "has a bad IPv6 address in its host";
    return {};
}

// The port after the host: 1..65535 in decimal.
std::string checkPort(const std::string& port) {
    if (port.empty()) return "has an empty port";
    // The length limit keeps std::stoi below from overflowing: five digits make at most 99999. It
    // counts leading zeros, so "000080" is refused.
    if (port.size() > 5) return "has a port out of the range 1..65535";
    // The digit test must come before std::stoi, which would throw on letters and accept a sign or
    // trailing text.
    for (char c : port)
        if (c < '0' || c > '9') return "has a port that is not a number";
    const int n = std::stoi(port);
    if (n < 1 || n > 65535) return "has a port out of the range 1..65535";
    return {};
}

// An empty advertising request is the setting for "no advertising request at all".
std::string checkAdRequest(const std::string& value) {
    return value.empty() ? std::string() : checkPlainString(value);
}

std::string checkAssetDir(const std::string& value) {
    if (std::string why = checkPlainString(value); !why.empty()) return why;
    // The error_code overloads report failure through ec instead of throwing; a path that cannot
    // be examined counts as not a directory.
    std::error_code ec;
    if (!fs::is_directory(value, ec)) return "\"" + value + "\" is not a directory";
    return {};
}

std::string checkDataDir(const std::string& value) {
    if (std::string why = checkPlainString(value); !why.empty()) return why;
    std::error_code ec;
    if (fs::exists(value, ec) && !fs::is_directory(value, ec))
        return "\"" + value + "\" exists and is not a directory";
    // The folder is made at start: what of it exists already must be folders all the way down.
    for (fs::path p = fs::absolute(fs::path(value), ec).parent_path(); !ec && !p.empty();
         p = p.parent_path()) {
        // The walk goes up to the nearest ancestor that exists. For "/srv/x/data" with only /srv
        // present, /srv/x is skipped, /srv is found to be a directory and the walk ends; were
        // /srv/x a plain file, the value would be refused. An error while probing ends the walk
        // without a message.
        if (fs::exists(p, ec)) {
            if (!fs::is_directory(p, ec))
                return "\"" + value + "\" lies below " + p.string() + ", which is not a directory";
            break;
        }
        // The parent of the root is the root itself, so p never becomes empty on an absolute path
        // and this test ends the walk.
        if (p == p.root_path()) break;
    }
    return {};
}

bool isBoolKey(const std::string& key) {
    return key == "mute" || key == "headless" || key == "parental_gate";
}

// Any key other than the first two yields parentalGate, so callers must have passed isBoolKey
// first. A new switch needs a line both there and here.
bool& boolSetting(const std::string& key, Settings& s) {
    if (key == "mute") return s.mute;
    if (key == "headless") return s.headless;
    return s.parentalGate;
}

// One source of textual values (environment or flags): checks `text` for `key` and stores it.
// `where` names the source in the message ("FEZZY_FRAME", "--frame").
bool applyText(const std::string& key, const std::string& where, const std::string& text, Settings& s,
               std::vector<std::string>& errors) {
    // Stays empty when the value is good. Each branch stores only after its check has passed, so a
    // bad value leaves the setting as an earlier source or the default made it.
    std::string why;
    if (key == "promo_url") {
        why = checkHttpUrl(text);
        if (why.empty()) s.promoUrl = text;
    } else if (key == "store_web_url") {
        why = checkStoreWebUrl(text);
        if (why.empty()) s.storeWebUrl = text;
    } else if (key == "ad_request") {
        why = checkAdRequest(text);
        if (why.empty()) s.adRequest = text;
    } else if (key == "asset_dir") {
        why = checkAssetDir(text);
        if (why.empty()) s.assetDir = text;
    } else if (key == "data_dir") {
        why = checkDataDir(text);
        if (why.empty()) s.dataDir = text;
    } else if (key == "fit") {
        if (text == "crop" || text == "show-all" || text == "expand" || text == "auto")
            s.fit = text;
        else
            why = "expected crop, show-all, expand or auto, got \"" + text + "\"";
    } else if (key == "frame") {
        int w = 0, h = 0;
        if (parseFrameSize(text, w, h)) {
            s.frameWidth = w;
            s.frameHeight = h;
        } else {
            why = "expected WIDTHxHEIGHT with each side 1.." + std::to_string(kMaxFrameSide) + ", got \"" +
                  text + "\"";
        }
    } else if (isBoolKey(key)) {
        bool b = false;
        if (parseBool(text, b))
            boolSetting(key, s) = b;
        else
            why = "expected true or false, got \"" + text + "\"";
    } else if (key == "seed") {
        uint32_t seed = 0;
        if (parseSeed(text, seed))
            s.seed = seed;
        else
            why = "expected an integer 0..4294967295, got \"" + text + "\"";
    } else {
        // The keys in the file, environment and flag tables each have a branch above; this catches
        // a key added to a table without one.
        why = "unknown setting";
    }
    if (why.empty()) return true;
    errors.push_back("SETTINGS: bad value for " + key + " (" + where + "): " + why);
    return false;
}

std::string resolveAgainst(const fs::path& base, const std::string& value) {
    // An empty value stays empty so that the later check reports it; joined to base it would
    // silently become the base folder.
    if (value.empty()) return value;
    fs::path p(value);
    if (p.is_absolute()) return value;
    // With base /etc/game, "../data" becomes /etc/data. The normalising is purely textual and does
    // not follow symbolic links.
    return (base / p).lexically_normal().string();
}

// The JSON form of one key, converted to the text form the shared checks take.
bool jsonToText(const std::string& key, const json& v, std::string& text, std::string& why) {
    if (isBoolKey(key)) {
        // Only a real JSON boolean passes here; "yes" or 1 is accepted from the environment and
        // the flags but not from the file.
        if (!v.is_boolean()) {
            why = "expected true or false";
            return false;
        }
        text = v.get<bool>() ? "true" : "false";
        return true;
    }
    if (key == "seed") {
        if (!v.is_number_integer()) {
            why = "expected an integer 0..4294967295";
            return false;
        }
        // The range is left to parseSeed: -1 becomes "-1" and fails there on the minus sign. A
        // number written as 7.0 is not an integer to the JSON library and was refused above.
        text = v.dump();
        return true;
    }
    if (key == "frame") {
        if (v.is_string()) {
            text = v.get<std::string>();
            return true;
        }
        // [640, 960] becomes "640x960"; parseFrameSize then checks the range, and a negative side
        // fails on its sign.
        if (v.is_array() && v.size() == 2 && v[0].is_number_integer() && v[1].is_number_integer()) {
            text = v[0].dump() + "x" + v[1].dump();
            return true;
        }
        why = "expected \"WIDTHxHEIGHT\" or [WIDTH, HEIGHT]";
        return false;
    }
    if (!v.is_string()) {
        why = "expected a string";
        return false;
    }
    text = v.get<std::string>();
    return true;
}

// The keys a settings file may hold. A new setting needs an entry here, one in kEnvKeys, a flag in
// SettingsOptions and a branch in applyText.
const char* const kFileKeys[] = {"promo_url",     "ad_request", "asset_dir",    "data_dir",
                                 "frame",         "mute",       "seed",         "headless",
                                 "parental_gate", "fit",        "store_web_url"};

struct EnvKey {
    const char* variable;
    const char* key;
};
// FEZZY_SETTINGS is absent because resolve() reads it itself, before the file is loaded. Problems
// are reported in the order of this table.
const EnvKey kEnvKeys[] = {
    {"FEZZY_PROMO_URL", "promo_url"},
    {"FEZZY_AD_REQUEST", "ad_request"},
    {"FEZZY_ASSET_DIR", "asset_dir"},
    {"FEZZY_DATA_DIR", "data_dir"},
    {"FEZZY_FRAME", "frame"},
    {"FEZZY_MUTE", "mute"},
    {"FEZZY_SEED", "seed"},
    {"FEZZY_HEADLESS", "headless"},
    {"FEZZY_PARENTAL_GATE", "parental_gate"},
    {"FEZZY_FIT", "fit"},
    {"FEZZY_STORE_WEB_URL", "store_web_url"},
};

EnvironmentLookup processEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

}  // namespace

// Runs whenever a Settings is built with its default dataDir. It reads the process environment
// directly, so an EnvironmentLookup given to resolve() does not affect it. The system's temporary
// folder is the last resort when neither variable holds an absolute path.
std::string Settings::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG base directory rules ignore relative values of XDG_DATA_HOME.
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "fezzy-doctor").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return (fs::path(home) / ".local" / "share" / "fezzy-doctor").string();
    return (fs::temp_directory_path() / "fezzy-doctor").string();
}

std::string checkStoreWebUrl(const std::string& value) {
    if (std::string why = checkHttpUrl(value); !why.empty()) return why;
    const size_t at = value.find(kStoreIdField);
    // The second search starts one character after the first match, so a repeated field is found.
    // A field in the host name never gets this far, since braces are not host characters.
    if (at == std::string::npos || value.find(kStoreIdField, at + 1) != std::string::npos)
        return "must hold {id} exactly once";
    return {};
}

std::string checkHttpUrl(const std::string& value) {
    if (value.empty()) return "must not be empty";
    if (value.size() > kMaxStringSetting) return "longer than 2048 bytes";
    if (hasControlCharacter(value) || value.find(' ') != std::string::npos)
        return "contains spaces or control characters";
    const std::string l = lower(value);
    size_t hostStart = 0;
    if (l.rfind("http://", 0) == 0)
        hostStart = 7;
    else if (l.rfind("https://", 0) == 0)
        hostStart = 8;
    else
        return "expected an http:// or https:// URL, got \"" + value + "\"";
    // The authority runs to the path, the query or the fragment; user information ends at its last '@'.
    const size_t authorityEnd = std::min(value.find_first_of("/?#", hostStart), value.size());
    std::string authority = value.substr(hostStart, authorityEnd - hostStart);
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string host, port, why;
    bool hasPort = false;
    // A bracketed address is handled apart because its own colons must not be taken for the start
    // of the port.
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) {
            why = "has an IPv6 host without its closing \"]\"";
        } else {
            // In "[::1]:80" the closing bracket is at 4, so the three characters from 1 are "::1"
            // and the rest is ":80".
            why = checkIpv6Literal(authority.substr(1, close - 1));
            const std::string rest = authority.substr(close + 1);
            if (why.empty() && !rest.empty() && rest.front() != ':')
                why = "has a bad character after its host";
            hasPort = !rest.empty();
            if (hasPort) port = rest.substr(1);
        }
    } else {
        // The first colon ends the host. An unbracketed "::1" therefore has no host, and "host:"
        // has an empty port, which checkPort refuses.
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        why = checkHostName(host);
        hasPort = colon != std::string::npos;
        if (hasPort) port = authority.substr(colon + 1);
    }
    if (why.empty() && hasPort) why = checkPort(port);
    if (!why.empty()) return "the URL \"" + value + "\" " + why;
    return {};
}

bool parseFrameSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    auto side = [](const std::string& part, int& out) {
        // Five digits at most keep std::stoi in range. The digit test below also refuses a second
        // separator: in "640x960x2" the second side is "960x2".
        if (part.empty() || part.size() > 5) return false;
        for (char c : part)
            if (c < '0' || c > '9') return false;
        out = std::stoi(part);
        return out >= 1 && out <= kMaxFrameSide;
    };
    int w = 0, h = 0;
    if (!side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) return false;
    // The results are written only once both sides are good, so a failed parse leaves the caller's
    // numbers alone.
    width = w;
    height = h;
    return true;
}

bool parseSeed(const std::string& text, uint32_t& seed) {
    // Ten digits always fit the 64-bit sum, so it cannot wrap before the range test: 4294967296 is
    // added up in full and then refused.
    if (text.empty() || text.size() > 10) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0xffffffffull) return false;
    seed = static_cast<uint32_t>(v);
    return true;
}

// Letter case does not matter. On false, value is left as it was.
bool parseBool(const std::string& text, bool& value) {
    const std::string l = lower(text);
    if (l == "1" || l == "true" || l == "yes" || l == "on") {
        value = true;
        return true;
    }
    if (l == "0" || l == "false" || l == "no" || l == "off") {
        value = false;
        return true;
    }
    return false;
}

bool prepareDataDir(const std::string& dir, std::string& why) {
    std::error_code ec;
    // An existing folder is no error here, so the outcome is judged by ec and not by the return
    // value, which is false in that case.
    fs::create_directories(dir, ec);
    // The first test that fails supplies the reason. Creating files in a folder takes both write
    // and search permission, hence W_OK together with X_OK.
    std::string problem;
    if (ec)
        problem = ec.message();
    else if (!fs::is_directory(dir, ec))
        problem = "not a directory";
    else if (::access(dir.c_str(), W_OK | X_OK) != 0)
        problem = std::strerror(errno);
    if (problem.empty()) return true;
    why = "SETTINGS: the writable folder " + dir + " cannot be used: " + problem;
    return false;
}

bool loadSettingsFile(const std::string& path, Settings& settings, std::vector<std::string>& errors) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (readRegularFile(path, kMaxSettingsFileBytes, bytes, why) != ReadStatus::Ok) {
        errors.push_back("SETTINGS: cannot open settings file " + path + ": " + why);
        return false;
    }
    return loadSettingsText(std::string(bytes.begin(), bytes.end()), path, settings, errors);
}

bool loadSettingsText(const std::string& content, const std::string& path, Settings& settings,
                      std::vector<std::string>& errors) {
    // With exceptions turned off, malformed text gives a discarded value, which the next test
    // turns into a message.
    json doc = json::parse(content, nullptr, false);
    if (doc.is_discarded()) {
        errors.push_back("SETTINGS: " + path + " is not valid JSON");
        return false;
    }
    if (!doc.is_object()) {
        errors.push_back("SETTINGS: " + path + " must hold one JSON object");
        return false;
    }
    // Made absolute first, so that a path such as "game.json" still yields a folder: the current
    // one.
    const fs::path base = fs::absolute(fs::path(path)).parent_path();
    bool ok = true;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        bool known = false;
        for (const char* k : kFileKeys) known = known || key == k;
        if (!known) {
            errors.push_back("SETTINGS: unknown key \"" + key + "\" in " + path);
            ok = false;
            continue;
        }
        std::string text, why;
        if (!jsonToText(key, it.value(), text, why)) {
            errors.push_back("SETTINGS: bad value for " + key + " (" + path + "): " + why);
            ok = false;
            continue;
        }
        // This must come before applyText, whose directory checks would otherwise look from the
        // current folder. Relative directories from the environment or flags are not converted and
        // do refer to the current folder.
        if (key == "asset_dir" || key == "data_dir") text = resolveAgainst(base, text);
        // applyText stands left of && so that it runs even when ok is already false; swapped, the
        // keys after the first bad one would be neither checked nor stored.
        ok = applyText(key, path, text, settings, errors) && ok;
    }
    return ok;
}

bool applySettingsEnvironment(const EnvironmentLookup& env, Settings& settings,
                              std::vector<std::string>& errors) {
    bool ok = true;
    for (const EnvKey& e : kEnvKeys) {
        const char* value = env(e.variable);
        // Only null means unset. A variable set to nothing is applied: it switches the advertising
        // request off, and for the other keys it is an error.
        if (value) ok = applyText(e.key, e.variable, value, settings, errors) && ok;
    }
    return ok;
}

void SettingsOptions::addTo(CLI::App& app) {
    // The options are bound to this object's members, so it must stay alive and in place until the
    // parse is done. They are taken as plain text, which leaves judging the values to applyText,
    // and an option that was not given leaves its member empty.
    app.add_option("--settings", settingsFile_, "Settings file (JSON)");
    app.add_option("--promo-url", promoUrl_, "Promotion service endpoint (http or https URL)");
    app.add_option("--ad-request", adRequest_, "Advertising request string");
    app.add_option("--assets", assetDir_, "Asset directory");
    app.add_option("--data-dir", dataDir_, "Writable directory");
    app.add_option("--frame", frame_, "Frame size in pixels, WIDTHxHEIGHT");
    app.add_option("--seed", seed_, "Seed of the random source, 0..4294967295");
    // A switch given bare is on; given a value (--mute=false) the value is checked like any other.
    app.add_flag("--mute{true}", mute_, "Silence the audio output");
    app.add_flag("--headless{true}", headless_, "No window and no audio device");
    app.add_flag("--parental-gate{true}", parentalGate_, "Ask a grown-up before any link leaves the game");
    app.add_option("--fit", fit_, "The 320 x 480 screen on the surface: crop, show-all, expand or auto");
    app.add_option("--store-web-url", storeWebUrl_,
                   "The store's web page for an application id in a browser (http or https, {id} once)");
}

bool SettingsOptions::resolve(Settings& out, std::vector<std::string>& errors,
                              const EnvironmentLookup& env) const {
    const EnvironmentLookup lookup = env ? env : processEnvironment();
    Settings s;
    bool ok = true;
    std::optional<std::string> file = settingsFile_;
    if (!file) {
        // Consulted only without --settings, so the flag replaces the file named by the
        // environment; the two files are not merged.
        if (const char* fromEnv = lookup("FEZZY_SETTINGS")) file = std::string(fromEnv);
    }
    // A bad value in the file fails the whole load, even if the environment or a flag overrides
    // that key with a good one.
    if (file) ok = loadSettingsFile(*file, s, errors) && ok;
    ok = applySettingsEnvironment(lookup, s, errors) && ok;
    // Runs parallel to flagNames below: the same index must mean the same setting in both, or an
    // error would name the wrong flag.
    const std::pair<const std::optional<std::string>*, const char*> flags[] = {
        {&promoUrl_, "promo_url"},
        {&adRequest_, "ad_request"},
        {&assetDir_, "asset_dir"},
        {&dataDir_, "data_dir"},
        {&frame_, "frame"},
        {&seed_, "seed"},
        {&fit_, "fit"},
        {&storeWebUrl_, "store_web_url"},
        {&mute_, "mute"},
        {&headless_, "headless"},
        {&parentalGate_, "parental_gate"},
    };
    const char* const flagNames[] = {"--promo-url", "--ad-request", "--assets",       "--data-dir",
                                     "--frame",     "--seed",       "--fit",          "--store-web-url",
                                     "--mute",      "--headless",   "--parental-gate"};
    for (size_t i = 0; i < std::size(flags); ++i)
        if (*flags[i].first) ok = applyText(flags[i].second, flagNames[i], **flags[i].first, s, errors) && ok;
    // On failure out keeps what the caller had in it, not a partly merged result.
    if (ok) out = s;
    return ok;
}

}  // namespace stage

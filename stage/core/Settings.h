#pragma once
// Run-time settings of the game: a JSON settings file, environment variables and command-line flags, applied
// in that order over the built-in defaults (flags win over the environment, the environment over the file).
//
// Keys (file key / environment variable / flag):
//   promo_url      FEZZY_PROMO_URL      --promo-url URL  promotion service endpoint, an http(s) URL
//   ad_request     FEZZY_AD_REQUEST     --ad-request S   the advertising request for the open-URL call;
//                                                        empty: no advertising request at all
//   asset_dir      FEZZY_ASSET_DIR      --assets DIR     asset folder (must exist); empty: host default
//   data_dir       FEZZY_DATA_DIR       --data-dir DIR   writable folder (created at start)
//   frame          FEZZY_FRAME          --frame WxH      frame in pixels, "640x960" (a file: [640, 960])
//   mute           FEZZY_MUTE           --mute           silence the audio output
//   seed           FEZZY_SEED           --seed N         seed of the random source, 0..4294967295
//   headless       FEZZY_HEADLESS       --headless       no window and no audio device
//   parental_gate  FEZZY_PARENTAL_GATE  --parental-gate  a grown-up's task before a link leaves the game
//   fit            FEZZY_FIT            --fit MODE       the 320 x 480 screen on the surface: crop (fill it,
//                                                        cropping), show-all (all of it, bands beside),
//                                                        expand (all of it, the scene drawn out to the
//                                                        surface's edges) or auto (expand)
//   store_web_url  FEZZY_STORE_WEB_URL  --store-web-url U  the store's web page of an application, where a
//                                                        store link cannot open (a browser): http(s) with
//                                                        {id} once, the application id's place
// Switches (mute, headless, parental_gate) take true/false, 1/0, yes/no or on/off, nothing else; their
// flags given bare turn them on, given a value (--mute=false) set them to it.
// URLs are checked whole: the scheme, the host (a name, an IPv4 address or a bracketed IPv6 one) and the
// port (1..65535). The writable folder must be a folder or creatable as one (not below a file);
// prepareDataDir() creates it at start and checks that it can be written.
// The file itself comes from --settings FILE or FEZZY_SETTINGS. Relative directories in the file are taken
// relative to the file's own folder.
//
// Nothing falls back silently: an unknown key or a bad value is reported by its name and the load fails; the
// host then prints the errors and stops with a non-zero status.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace stage {

struct Settings {
    std::string promoUrl = "http://127.0.0.1:8642/TolvanService.aspx";
    std::string adRequest = "fezzy://ads/request";
    std::string assetDir;  // empty: the host's default asset pack
    std::string dataDir = defaultDataDir();
    int frameWidth = 640;   // pixels
    int frameHeight = 960;  // pixels
    bool mute = false;
    std::optional<uint32_t> seed;  // unset: the host picks one
    bool headless = false;
    bool parentalGate = false;  // links wait for a grown-up (game/toolkit/ZavParentalGate.h)
    std::string fit = "auto";   // "crop", "show-all", "expand" or "auto" (stage::parseResolutionPolicy)
    std::string storeWebUrl = "https://play.google.com/store/apps/details?id={id}";

    // $XDG_DATA_HOME/fezzy-doctor, else ~/.local/share/fezzy-doctor.
    static std::string defaultDataDir();
};

// Reads an environment variable; returns null when unset. Tests pass their own table.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// Merges a settings file into `settings`. Returns false and appends one line per problem to `errors`
// ("SETTINGS: unknown key \"colour\" in /x/settings.json"); `settings` then holds the keys that were valid.
bool loadSettingsFile(const std::string& path, Settings& settings, std::vector<std::string>& errors);
// The same for settings text already read; `path` names it in errors and relative directories are taken
// relative to its folder.
bool loadSettingsText(const std::string& content, const std::string& path, Settings& settings,
                      std::vector<std::string>& errors);

// Merges the environment variables listed above (FEZZY_SETTINGS excepted) into `settings`.
bool applySettingsEnvironment(const EnvironmentLookup& env, Settings& settings,
                              std::vector<std::string>& errors);

// The settings flags of both hosts. Add them to a CLI11 App before parsing; after a successful parse,
// resolve() applies defaults, the settings file, the environment and the flags in that order.
class SettingsOptions {
  public:
    // Adds --settings, --promo-url, --ad-request, --assets, --data-dir, --frame, --mute, --seed,
    // --headless, --parental-gate, --fit and --store-web-url.
    void addTo(CLI::App& app);
    // Builds the final settings; false when any source held a bad value (every problem is in `errors`).
    bool resolve(Settings& out, std::vector<std::string>& errors,
                 const EnvironmentLookup& env = nullptr) const;

  private:
    std::optional<std::string> settingsFile_, promoUrl_, adRequest_, assetDir_, dataDir_, frame_, seed_, fit_,
        storeWebUrl_;
    std::optional<std::string> mute_, headless_, parentalGate_;  // "true" when given bare
};

// Value checks shared by every source; each returns an empty string when the value is good, else the reason.
std::string checkHttpUrl(const std::string& value);
// The application id's place in store_web_url.
constexpr const char* kStoreIdField = "{id}";
std::string checkStoreWebUrl(const std::string& value);  // an http(s) URL holding {id} exactly once
bool parseFrameSize(const std::string& text, int& width, int& height);  // "640x960"; 1..8192 on each axis
bool parseSeed(const std::string& text, uint32_t& seed);                // decimal 0..4294967295
bool parseBool(const std::string& text, bool& value);                   // true/false, 1/0, yes/no, on/off

// Creates the writable folder `dir` (and its parents) when absent and checks that it is a folder this
// process can write in. False with the reason in `why` ("SETTINGS: the writable folder ... cannot be used:
// ..."); the host prints it and stops with its settings-error status.
bool prepareDataDir(const std::string& dir, std::string& why);

}  // namespace stage

/*
 * Checks where each setting's value comes from and which values are refused. The fixture cases
 * write a settings file into a folder of their own, fill a map that stands in for the environment,
 * and send a made-up command line through a CLI11 App before resolving. The outcome is judged by
 * the returned flag, the list of error lines and the filled settings, with flags ranking over the
 * environment, the environment over the file, and the file over the defaults. The map is read
 * during the resolve, so a case has to fill it first. The later cases call the value parsers
 * directly.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "stage/core/Settings.h"

namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so env_ starts empty and dir_ is set anew.
// Within one test both are shared by the cases of a loop, which must therefore overwrite what the
// case before left behind.
class SettingsTest : public ::testing::Test {
  protected:
    using Settings = stage::Settings;

    // The process id and the test's name keep test processes running side by side out of each
    // other's folders. The folder is emptied first, because an aborted run may have left one with
    // the same name. "assets" is made in advance for the settings file that names it as a relative
    // asset_dir.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("fezzy-settings-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "assets");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The stream is a temporary, so it is flushed and closed at the end of its statement, before
    // the caller hands the path on. Writing the same name again replaces the old text, which the
    // table loops rely on.
    std::string writeFile(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p.string();
    }

    // The flags, the environment and a settings file's text (null: no file) of one case, resolved.
    bool resolveCase(std::vector<std::string> args, const std::map<std::string, std::string>& env,
                     const char* file, Settings& out, std::vector<std::string>& errors) {
        // Replaces the whole map instead of adding to it, so a variable set by one case cannot
        // leak into the next.
        env_ = env;
        // Only a null pointer means no file; an empty string would still write one and pass its
        // path.
        if (file) {
            args.push_back("--settings");
            args.push_back(writeFile("s.json", file));
        }
        return resolve(args, out, errors);
    }

    // Parses argv through a CLI11 App carrying the shared options, then resolves against `env`.
    bool resolve(std::vector<std::string> args, Settings& out, std::vector<std::string>& errors) {
        // A new App and new options for each call, so no flag value survives from an earlier case.
        // The parse throws on a command line CLI11 itself rejects, which would fail the test
        // instead of returning false. The bad flag values in these tests therefore have to pass
        // the parse as text and be refused by the resolve.
        CLI::App app("test");
        stage::SettingsOptions options;
        options.addTo(app);
        // CLI11 takes the first argv entry as the program's name, so without this one the first
        // real flag would be swallowed.
        args.insert(args.begin(), "fezzy");
        std::vector<const char*> argv;
        // The pointers lead into the strings of args, so args must not change from here until the
        // parse is done. The loop goes by reference for the same reason: a pointer into a copy
        // would dangle.
        for (const std::string& a : args) argv.push_back(a.c_str());
        app.parse(static_cast<int>(argv.size()), argv.data());
        // An absent variable gives null and a variable set to nothing gives "", two different
        // answers: an empty FEZZY_AD_REQUEST is a value, while an absent one leaves the choice to
        // the file or the default. The pointer stays valid as long as env_ is not changed.
        return options.resolve(out, errors, [this](const char* name) -> const char* {
            auto it = env_.find(name);
            return it == env_.end() ? nullptr : it->second.c_str();
        });
    }

    fs::path dir_;
    std::map<std::string, std::string> env_;
};

TEST_F(SettingsTest, DefaultsWithoutAnySource) {
    Settings s;
    std::vector<std::string> errors;
    ASSERT_TRUE(resolve({}, s, errors));
    EXPECT_EQ(s.promoUrl, "http://127.0.0.1:8642/TolvanService.aspx");
    EXPECT_FALSE(s.adRequest.empty());
    EXPECT_EQ(s.frameWidth, 640);
    EXPECT_EQ(s.frameHeight, 960);
    EXPECT_FALSE(s.mute);
    EXPECT_FALSE(s.seed.has_value());
    EXPECT_TRUE(s.dataDir.ends_with("fezzy-doctor"));
}

TEST_F(SettingsTest, FlagsBeatEnvironmentWhichBeatsTheFile) {
    // The file sets six keys, the environment then overrides three of them and the flags two, so
    // each rank is seen winning over the one below. mute and asset_dir are left to the file alone.
    const std::string file = writeFile("s.json", R"({
        "promo_url": "http://file.example/TolvanService.aspx",
        "ad_request": "file-ad",
        "frame": [800, 600],
        "seed": 7,
        "mute": true,
        "asset_dir": "assets"
    })");
    // Here the file is named through the environment, the other way to name it besides the
    // --settings flag.
    env_["FEZZY_SETTINGS"] = file;
    env_["FEZZY_PROMO_URL"] = "https://env.example/TolvanService.aspx";
    env_["FEZZY_AD_REQUEST"] = "env-ad";
    env_["FEZZY_SEED"] = "8";
    Settings s;
    std::vector<std::string> errors;
    ASSERT_TRUE(
        resolve({"--promo-url", "http://flag.example/TolvanService.aspx", "--frame", "320x480"}, s, errors))
        << errors.front();
    EXPECT_EQ(s.promoUrl, "http://flag.example/TolvanService.aspx");  // flag over env over file
    EXPECT_EQ(s.adRequest, "env-ad");                                 // env over file
    // The seed is an optional, and an empty optional never equals a number, so this also proves
    // that a seed was set.
    EXPECT_EQ(s.seed, 8u);
    // The two numbers are one setting with two spellings: the text "320x480" of the flag replaces
    // the pair [800, 600] of the file as a whole.
    EXPECT_EQ(s.frameWidth, 320);  // flag over file
    EXPECT_EQ(s.frameHeight, 480);
    EXPECT_TRUE(s.mute);  // only the file set it
    // A relative directory in the file is relative to the file's folder, not to the working directory.
    EXPECT_EQ(fs::path(s.assetDir), (dir_ / "assets").lexically_normal());
}

TEST_F(SettingsTest, EveryProblemIsReportedByNameAndTheLoadFails) {
    struct Case {
        const char* json;
        const char* expected;  // fragment of an error line
    };
    // Several rows sit right at a limit: the seed 4294967296 is 2^32, one more than 32 bits hold,
    // the frame width 8193 is one over the largest, and port 99999 is above 65535. The "\n" is a
    // JSON escape, so that file is valid JSON and it is the decoded line break that gets refused.
    const Case cases[] = {
        {R"({"colour": "red"})", "unknown key \"colour\""},
        {R"({"promo_url": "ftp://127.0.0.1/x"})", "promo_url"},
        {R"({"promo_url": "file:///etc/passwd"})", "promo_url"},
        {R"({"promo_url": "http://"})", "promo_url"},
        {R"({"promo_url": 5})", "promo_url"},
        {R"({"ad_request": "line\nbreak"})", "ad_request"},
        {R"({"parental_gate": "yes"})", "parental_gate"},
        {R"({"fit": "stretch"})", "fit"},
        {R"({"fit": true})", "fit"},
        {R"({"store_web_url": "https://store.example/app"})", "store_web_url"},        // no {id}
        {R"({"store_web_url": "https://store.example/{id}/{id}"})", "store_web_url"},  // two
        {R"({"store_web_url": "market://details?id={id}"})", "store_web_url"},         // not http(s)
        {R"({"frame": "640by960"})", "frame"},
        {R"({"frame": [0, 960]})", "frame"},
        {R"({"frame": [640]})", "frame"},
        {R"({"seed": -1})", "seed"},
        {R"({"seed": 4294967296})", "seed"},
        {R"({"seed": "12"})", "seed"},
        {R"({"mute": "yes"})", "mute"},
        {R"({"asset_dir": "no-such-folder"})", "asset_dir"},
        {R"({"data_dir": "s.json"})", "data_dir"},      // an existing file, not a folder
        {R"({"data_dir": "s.json/sub"})", "data_dir"},  // below a file: it can never be made
        {R"({"promo_url": "http://127.0.0.1:99999/x"})", "promo_url"},
        {R"({"promo_url": "http://[::1/"})", "promo_url"},
        {R"({"promo_url": "http://@/"})", "promo_url"},
        {R"({"frame": [8193, 960]})", "frame"},
        {R"([1, 2])", "one JSON object"},
        {R"({"promo_url": )", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The name matters to the data_dir rows: relative paths start at the file's folder, so
        // "s.json" there means this very file.
        const std::string file = writeFile("s.json", c.json);
        Settings s;
        const Settings before = s;
        std::vector<std::string> errors;
        EXPECT_FALSE(resolve({"--settings", file}, s, errors));
        // Stops the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
        // Searching backwards from position 0 can only match at the very start, so this checks the
        // prefix and not just its presence.
        EXPECT_EQ(errors.front().rfind("SETTINGS: ", 0), 0u);
        EXPECT_EQ(s.promoUrl, before.promoUrl);  // a failed load leaves the caller's settings alone
    }
}

TEST_F(SettingsTest, BadFlagsAndEnvironmentAreNamedToo) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        const char* expected;
    };
    // The message must name the source as the user wrote it, "--frame" or "FEZZY_FRAME", so that
    // it can be found and corrected. An empty FEZZY_PROMO_URL is an error, unlike an empty
    // advertising request. The switches carry their bad value after "=" in the same argument,
    // because a bare switch is valid and means on.
    const Case cases[] = {
        {{"--frame", "640x"}, {}, "--frame"},
        {{"--seed", "abc"}, {}, "--seed"},
        {{"--mute=2"}, {}, "--mute"},
        {{"--parental-gate=maybe"}, {}, "--parental-gate"},
        {{"--promo-url", "javascript:alert(1)"}, {}, "--promo-url"},
        {{}, {{"FEZZY_MUTE", "maybe"}}, "FEZZY_MUTE"},
        {{}, {{"FEZZY_FRAME", "99999x10"}}, "FEZZY_FRAME"},
        {{}, {{"FEZZY_PROMO_URL", ""}}, "FEZZY_PROMO_URL"},
        {{}, {{"FEZZY_PARENTAL_GATE", "sometimes"}}, "FEZZY_PARENTAL_GATE"},
        {{}, {{"FEZZY_SETTINGS", "/no/such/settings.json"}}, "cannot open settings file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        env_ = c.env;
        Settings s;
        std::vector<std::string> errors;
        EXPECT_FALSE(resolve(c.args, s, errors));
        // One bad value must give exactly one line, so a problem is neither repeated nor followed
        // by others that stem from it.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
    }
}

// The family build's two settings: the gate is off until a source turns it on, and an empty advertising
// request is a value of its own (no request at all), from every source.
TEST_F(SettingsTest, ParentalGateAndAnEmptyAdvertisingRequestFromEverySource) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        const char* file;  // settings file text, or null
        bool gate;
        const char* adRequest;  // null: the default
    };
    // "environment over the file" turns the gate off with "0" although the file says true: false
    // from a higher source is a value, not a missing one. The flags row does the reverse, with a
    // bare --parental-gate beating "no".
    const Case cases[] = {
        {"defaults", {}, {}, nullptr, false, nullptr},
        {"file", {}, {}, R"({"parental_gate": true, "ad_request": ""})", true, ""},
        {"environment", {}, {{"FEZZY_PARENTAL_GATE", "on"}, {"FEZZY_AD_REQUEST", ""}}, nullptr, true, ""},
        {"environment over the file",
         {},
         {{"FEZZY_PARENTAL_GATE", "0"}, {"FEZZY_AD_REQUEST", ""}},
         R"({"parental_gate": true, "ad_request": "file-ad"})",
         false,
         ""},
        {"flags",
         {"--parental-gate", "--ad-request", ""},
         {{"FEZZY_PARENTAL_GATE", "no"}},
         nullptr,
         true,
         ""},
    };
    // Taken from a default-constructed Settings, so the test holds no second copy of the default
    // text to keep in step.
    const std::string defaultAd = Settings{}.adRequest;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        std::vector<std::string> errors;
        ASSERT_TRUE(resolveCase(c.args, c.env, c.file, s, errors)) << errors.front();
        EXPECT_EQ(s.parentalGate, c.gate);
        EXPECT_EQ(s.adRequest, c.adRequest ? c.adRequest : defaultAd);
    }
}

// The fit (auto by default) and the store's web page, from the file, the environment and the flag in turn;
// a bad value from the environment or the flag stops the load like any bad value.
TEST_F(SettingsTest, FitAndStoreWebUrlFromEverySource) {
    // The pointer to member lets one loop check two different fields: each row says which string
    // of Settings it is about.
    struct Case {
        const char* name;
        std::string Settings::*field;
        const char* key;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        const char* file;
        const char* value;  // null: the load fails naming the key
    };
    // The fit names are case-sensitive: "Show-All" is refused where "show-all" is accepted, unlike
    // the yes and no words of parseBool.
    const Case cases[] = {
        {"default", &Settings::fit, "fit", {}, {}, nullptr, "auto"},
        {"file", &Settings::fit, "fit", {}, {}, R"({"fit": "crop"})", "crop"},
        {"environment over the file",
         &Settings::fit,
         "fit",
         {},
         {{"FEZZY_FIT", "show-all"}},
         R"({"fit": "crop"})",
         "show-all"},
        {"flag over the environment",
         &Settings::fit,
         "fit",
         {"--fit", "crop"},
         {{"FEZZY_FIT", "show-all"}},
         nullptr,
         "crop"},
        {"bad environment", &Settings::fit, "fit", {}, {{"FEZZY_FIT", "Show-All"}}, nullptr, nullptr},
        {"bad flag", &Settings::fit, "fit", {"--fit", "letterbox"}, {}, nullptr, nullptr},
        {"store default",
         &Settings::storeWebUrl,
         "store_web_url",
         {},
         {},
         nullptr,
         "https://play.google.com/store/apps/details?id={id}"},
        {"store file",
         &Settings::storeWebUrl,
         "store_web_url",
         {},
         {},
         R"({"store_web_url": "https://a.example/?app={id}"})",
         "https://a.example/?app={id}"},
        {"store environment over the file",
         &Settings::storeWebUrl,
         "store_web_url",
         {},
         {{"FEZZY_STORE_WEB_URL", "http://b.example/{id}"}},
         R"({"store_web_url": "https://a.example/?app={id}"})",
         "http://b.example/{id}"},
        {"store flag over the environment",
         &Settings::storeWebUrl,
         "store_web_url",
         {"--store-web-url", "https://c.example/{id}.html"},
         {{"FEZZY_STORE_WEB_URL", "http://b.example/{id}"}},
         nullptr,
         "https://c.example/{id}.html"},
        {"store bad flag",
         &Settings::storeWebUrl,
         "store_web_url",
         {"--store-web-url", "https://c.example/"},
         {},
         nullptr,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        std::vector<std::string> errors;
        const bool ok = resolveCase(c.args, c.env, c.file, s, errors);
        // The key is looked for in its file spelling, which neither FEZZY_FIT nor --store-web-url
        // contains, so the message has to give the key besides the source's own name.
        if (!c.value) {
            ASSERT_FALSE(ok);
            EXPECT_NE(errors.front().find(c.key), std::string::npos) << errors.front();
            continue;
        }
        ASSERT_TRUE(ok) << errors.front();
        EXPECT_EQ(s.*c.field, c.value);
    }
}

TEST(SettingsValues, ParsersAcceptOnlyWellFormedText) {
    int w = 0, h = 0;
    EXPECT_TRUE(stage::parseFrameSize("1x8192", w, h));  // the largest surface the renderer makes
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 8192);
    // Both sides must lie in 1 to 8192 and the whole text must match: a third number, a sign or a
    // blank is refused, not skipped.
    for (const char* bad :
         {"", "x", "640", "640x960x2", "-640x960", "640 x960", "8193x10", "16385x10", "0x0"})
        EXPECT_FALSE(stage::parseFrameSize(bad, w, h)) << bad;
    uint32_t seed = 1;
    EXPECT_TRUE(stage::parseSeed("4294967295", seed));
    EXPECT_EQ(seed, 4294967295u);
    // 4294967295 above is the largest 32-bit number. 42949672950 is ten times that and would wrap
    // to 4294967286 if the overflow went unnoticed. A leading blank or plus sign, which strtoul
    // would accept, is refused as well.
    for (const char* bad : {"", "+1", "1.5", "42949672950", " 1"})
        EXPECT_FALSE(stage::parseSeed(bad, seed)) << bad;
    bool b = false;
    for (const char* yes : {"1", "true", "YES", "on"}) EXPECT_TRUE(stage::parseBool(yes, b) && b) << yes;
    // b is still true from the loop above, so the first word here must really clear it and not
    // merely leave it alone.
    for (const char* no : {"0", "false", "No", "off"}) EXPECT_TRUE(stage::parseBool(no, b) && !b) << no;
    EXPECT_FALSE(stage::parseBool("2", b));
}

// URLs are checked whole: scheme, host and port; what curl would reject or misread is refused here.
TEST(SettingsValues, UrlsAreCheckedWhole) {
    // An empty answer means accepted; otherwise the text is the reason. The lists pair near
    // neighbours: "h%41st" has a complete escape and "h%4" a cut one, a dot may end the host but
    // "a..b" has an empty part, and ports run from 1 to 65535.
    for (const char* good :
         {"http://127.0.0.1:8642/TolvanService.aspx", "https://promo.example.org/x?y=1#z", "HTTP://host",
          "http://[::1]:8642/", "http://[2001:db8::1]/", "http://user@host:1/", "http://a-b.c_d.example./",
          "http://host:65535", "http://h%41st/"})
        EXPECT_EQ(stage::checkHttpUrl(good), "") << good;
    for (const char* bad :
         {"http://127.0.0.1:99999/x", "http://host:0/", "http://host:/", "http://host:80a/", "http://[::1/",
          "http://[::1]x/", "http://[zz::1]/", "http://@/", "http:///x", "http://a..b/", "http://.a/",
          "http://ho st/", "http://h%4/", "http://h!st/", "http://:80/", "ftp://host/"})
        EXPECT_NE(stage::checkHttpUrl(bad), "") << bad;
}

// The writable folder is made at start, or the start stops with the reason.
TEST_F(SettingsTest, TheWritableFolderIsMadeOrRefusedAtStart) {
    std::string why;
    EXPECT_TRUE(stage::prepareDataDir((dir_ / "made" / "here").string(), why)) << why;
    EXPECT_TRUE(fs::is_directory(dir_ / "made" / "here"));
    const std::string file = writeFile("plain", "x");
    // A path below a plain file cannot become a folder for any user, root included, so this
    // refusal is checked without conditions.
    EXPECT_FALSE(stage::prepareDataDir(file + "/sub", why));
    EXPECT_NE(why.find("SETTINGS: the writable folder " + file + "/sub cannot be used"), std::string::npos)
        << why;
    // Root is not held back by permission bits, so the locked folder would be writable and the
    // checks would fail for the wrong reason.
    if (::geteuid() != 0) {
        fs::create_directories(dir_ / "locked");
        fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        // The folder exists but cannot be written, so finding it there is not enough: the check
        // must cover writing too.
        EXPECT_FALSE(stage::prepareDataDir((dir_ / "locked").string(), why));
        EXPECT_FALSE(stage::prepareDataDir((dir_ / "locked" / "sub").string(), why));
        // Gives the write permission back before TearDown, since deleting anything inside a folder
        // needs it.
        fs::permissions(dir_ / "locked", fs::perms::owner_all);
    }
}

}  // namespace

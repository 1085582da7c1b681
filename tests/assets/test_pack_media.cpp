// Sounds decode, have sane lengths and loop without a seam; particle definitions carry the keys the
// engine reads and name a texture in the pack; the font aliases point at real font files.
#include "PackTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>

using namespace packtest;

namespace {

// Collects the bare names of the pack folder's direct entries that end in ext; subfolders are not
// searched. The sound and particle sweeps turn each name back into a path with packPath.
std::vector<std::string> packFiles(const std::string& ext) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(packDir())) {
        const std::string name = entry.path().filename().string();
        if (endsWith(name, ext)) names.push_back(name);
    }
    // Directory iteration has no defined order, so sorting makes failures come out in the same
    // sequence on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PackSounds, EverySoundDecodesWithASaneLength) {
    const auto names = packFiles(".ogg");
    // Without a floor on the count, an empty pack would pass, since the loop below would have
    // nothing to check.
    EXPECT_GE(names.size(), 43u);
    for (const auto& name : names) {
        const Sound s = decodeOgg(packPath(name));
        // ASSERT leaves the whole test at the first undecodable sound, so later names go
        // unchecked; the EXPECTs below let the sweep continue.
        ASSERT_TRUE(s.ok) << name << " does not decode";
        EXPECT_EQ(s.channels, 1) << name;
        EXPECT_TRUE(s.rate == 22050 || s.rate == 44100) << name << ": " << s.rate << " Hz";
        EXPECT_GT(s.seconds(), 0.05) << name;
        EXPECT_LT(s.seconds(), 60.0) << name;
        float peak = 0;
        for (float v : s.samples) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f) << name << " is nearly silent";
        // Lossy decoding can overshoot full scale slightly, so 2 % above 1.0 is tolerated.
        EXPECT_LE(peak, 1.02f) << name << " clips";
    }
}

TEST(PackSounds, DurationsFitHowTheScenesUseThem) {
    struct Limit {
        const char* name;
        // Both ends are inclusive. For the gate's words the maximum is the slot plus 0.02 s: 0.9
        // gives 0.92, 0.85 gives 0.87 and 0.6 gives 0.62, so a change to a slot length has to be
        // carried over here.
        double minSeconds, maxSeconds;
    };
    const Limit limits[] = {
        {"title.ogg", 0.5, 1.3},          // the logo's voice is locked for 1.3 s
        {"Fezzy_Button.ogg", 0.03, 0.4},  // a click must not lag behind the tap
        {"Tool Selection.ogg", 0.1, 0.8},
        {"1Title.ogg", 0.8, 4.0},
        {"Fezzy_BG.ogg", 10.0, 60.0},
        {"apply the soap.ogg", 0.6, 4.0},
        {"check my heartbeat ecg moniter.ogg", 1.0, 6.0},
        // The gate plays the parts of its sum one slot apart (0.9, 0.85 and 0.6 s), 20 ms of air included.
        {"gate_say_what_is.ogg", 0.15, 0.92},
        {"gate_say_plus.ogg", 0.15, 0.62},
        {"gate_say_2.ogg", 0.1, 0.87},
        {"gate_say_3.ogg", 0.1, 0.87},
        {"gate_say_4.ogg", 0.1, 0.87},
        {"gate_say_5.ogg", 0.1, 0.87},
        {"gate_say_6.ogg", 0.1, 0.87},
        {"gate_say_7.ogg", 0.1, 0.87},
        {"gate_say_8.ogg", 0.1, 0.87},
        {"gate_say_9.ogg", 0.1, 0.87},
    };
    for (const auto& limit : limits) {
        const Sound s = decodeOgg(packPath(limit.name));
        ASSERT_TRUE(s.ok) << limit.name;
        EXPECT_GE(s.seconds(), limit.minSeconds) << limit.name;
        EXPECT_LE(s.seconds(), limit.maxSeconds) << limit.name;
    }
}

TEST(PackSounds, LoopsJoinWithoutAClick) {
    const char* loops[] = {"01 shope.ogg",           "02 ice cold enswell.ogg", "04 brush.ogg",
                           "08 stetoscope.ogg",      "10 x ray machine.ogg",    "15 ECG monitor.ogg",
                           "16 electric machine.ogg", "17.1 Cotton.ogg",        "Crying 1.ogg",
                           "Fezzy_BG.ogg"};
    for (const char* name : loops) {
        const Sound s = decodeOgg(packPath(name));
        ASSERT_TRUE(s.ok) << name;
        // Guarantees at least 1000 steps, so the percentile index below is meaningful and front()
        // and back() have samples to return.
        ASSERT_GT(s.samples.size(), 1000u) << name;
        std::vector<float> steps;
        for (size_t i = 1; i < s.samples.size(); ++i) steps.push_back(std::fabs(s.samples[i] - s.samples[i - 1]));
        std::sort(steps.begin(), steps.end());
        // The 99.9th percentile rather than the maximum, so a few sharp transients cannot excuse a
        // bad seam. Multiplying before dividing matters in integer arithmetic: 22049 steps give
        // index 22026, leaving 22 larger entries above it, while 999 / 1000 on its own would be 0.
        const float typical = steps[steps.size() * 999 / 1000];
        // When the loop wraps, playback goes straight from the last sample to the first, a step
        // the list above does not contain.
        const float seam = std::fabs(s.samples.front() - s.samples.back());
        // The fixed 0.02 keeps very smooth or quiet loops from failing over a tiny jump: a typical
        // step of 0.05 allows a seam of up to 0.07.
        EXPECT_LE(seam, typical + 0.02f) << name << ": the jump from the last sample to the first is " << seam
                                         << ", larger than almost every step inside the loop (" << typical << ")";
        // The seam check alone would accept a loop whose two ends both sit at 0.5, yet starting
        // that loop from silence would click.
        EXPECT_LT(std::fabs(s.samples.front()), 0.08f) << name << " does not start near a zero crossing";
    }
}

// ---- particles ---------------------------------------------------------------------------------

std::map<std::string, std::string> readPlist(const std::string& path, std::string& error) {
    // On failure the caller gets the pairs read so far and a filled error. Success leaves error
    // untouched, so callers must pass in an empty string and test it before using the values.
    std::map<std::string, std::string> values;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed) {
        error = parsed.description();
        return values;
    }
    const pugi::xml_node dict = doc.child("plist").child("dict");
    // pugixml returns a null node when a child is looked up on a null node, so this one test
    // covers a missing plist as well as a missing dict.
    if (!dict) {
        error = "no plist/dict";
        return values;
    }
    // Only direct children of the top dict are visited; keys inside a nested dict are not
    // collected.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node value = key.next_sibling();
        // Two keys in a row mean the first has no value. Accepting the second as its value would
        // store the name of one setting as the content of another.
        if (!value || std::string(value.name()) == "key") {
            error = std::string("key without a value: ") + key.text().get();
            return values;
        }
        // Values stay as text and callers convert them. A repeated key keeps its last value.
        values[key.text().get()] = value.text().get();
    }
    return values;
}

TEST(PackParticles, EveryDefinitionCarriesTheKeysTheEngineReads) {
    const char* required[] = {"maxParticles", "duration", "particleLifespan", "particleLifespanVariance", "angle",
                              "angleVariance", "speed", "speedVariance", "gravityx", "gravityy",
                              "radialAcceleration", "tangentialAcceleration", "startParticleSize",
                              "finishParticleSize", "startColorRed", "startColorGreen", "startColorBlue",
                              "startColorAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue",
                              "finishColorAlpha", "rotationStart", "rotationEnd", "blendFuncSource",
                              "blendFuncDestination", "emitterType", "sourcePositionVariancex",
                              "sourcePositionVariancey", "textureFileName"};
    const auto names = packFiles(".plist");
    // The exact count matches the nine endless and four burst definitions listed in the next test.
    // A new definition needs this number raised and its name added to one of those lists.
    EXPECT_EQ(names.size(), 13u);
    for (const auto& name : names) {
        std::string error;
        const auto values = readPlist(packPath(name), error);
        ASSERT_TRUE(error.empty()) << name << ": " << error;
        // Reports every absent key of a definition in one run. The at() lookups further down throw
        // if their key is absent, which ends the test there.
        for (const char* key : required) EXPECT_TRUE(values.count(key)) << name << " lacks " << key;
        for (const auto& [key, value] : values) {
            // Everything except the texture name must be numeric, including keys outside the
            // required list.
            if (key == "textureFileName") continue;
            char* end = nullptr;
            const double v = std::strtod(value.c_str(), &end);
            // The whole text has to be consumed, so "1.5x" fails. The isfinite test is needed
            // because strtod accepts "nan" and "inf".
            EXPECT_TRUE(end && *end == '\0' && std::isfinite(v)) << name << ": " << key << " = " << value;
        }
        EXPECT_GT(std::stod(values.at("maxParticles")), 0) << name;
        EXPECT_GT(std::stod(values.at("particleLifespan")), 0) << name;
        for (const char* blend : {"blendFuncSource", "blendFuncDestination"}) {
            const int f = std::stoi(values.at(blend));
            // stoi reads decimal text: "770" is 0x302 and passes, "777" is 0x309 and fails.
            EXPECT_TRUE(f == 0 || f == 1 || (f >= 0x300 && f <= 0x308)) << name << ": " << blend << " = " << f;
        }
        const Picture texture = decodePng(packPath(values.at("textureFileName")));
        EXPECT_TRUE(texture.ok) << name << " names " << values.at("textureFileName") << ": " << texture.error;
    }
}

TEST(PackParticles, SwitchedEmittersRunForeverAndBurstsEnd) {
    // The scenes switch these on and off through the particle life, so they must never run out.
    const char* forever[] = {"SOAP_PARTICLE.plist", "SOAP_PARTICLE1.plist", "Ice_particle.plist",
                             "brush_particle.plist", "Mask_particle.plist", "redWireTail.plist",
                             "Hot_bag_particle.plist", "tube_particle.plist", "cry_particle.plist"};
    // These are created for a moment and left in the scene: they must stop by themselves.
    const char* bursts[] = {"Glodstar.plist", "dressup_particle2.plist", "blood_particle.plist",
                            "phase3_complete.plist"};
    for (const char* name : forever) {
        std::string error;
        const auto values = readPlist(packPath(name), error);
        ASSERT_TRUE(error.empty()) << name << ": " << error;
        // Exact comparison works because -1 has an exact double representation, so "-1" and
        // "-1.00" both match.
        EXPECT_EQ(std::stod(values.at("duration")), -1.0) << name;
    }
    for (const char* name : bursts) {
        std::string error;
        const auto values = readPlist(packPath(name), error);
        ASSERT_TRUE(error.empty()) << name << ": " << error;
        const double duration = std::stod(values.at("duration"));
        // Also rejects the -1 that marks the endless emitters above.
        EXPECT_GT(duration, 0.0) << name;
        EXPECT_LE(duration, 3.0) << name;
    }
}

// ---- fonts -------------------------------------------------------------------------------------

TEST(PackFonts, AliasesPointAtFontFilesWithTheirLicences) {
    const auto table = readBytes(packPath("fonts.json"));
    // With exceptions turned off, malformed or empty input yields a discarded value, which
    // is_object() rejects along with arrays and plain values.
    const nlohmann::json j = nlohmann::json::parse(table.begin(), table.end(), nullptr, false);
    ASSERT_TRUE(j.is_object()) << "fonts.json is not a JSON object";
    const auto licences = readBytes(packPath("LICENSES.txt"));
    const std::string licenceText(licences.begin(), licences.end());
    // The same two aliases that the listed-name test in test_pack_contents.cpp skips, so an alias
    // added there needs checking here too.
    for (const char* alias : {"angrybirdsregular", "Arial"}) {
        // contains() has to come first: j is const, and operator[] on a const object requires the
        // key to exist.
        ASSERT_TRUE(j.contains(alias) && j[alias].is_string()) << alias;
        const std::string file = j[alias];
        const auto bytes = readBytes(packPath(file));
        // The size floor also makes the four-byte signature reads below valid.
        ASSERT_GE(bytes.size(), 1000u) << alias << " -> " << file;
        // OTTO opens an OpenType file with CFF outlines, and 00 01 00 00 one with TrueType
        // outlines. Other containers, such as font collections starting with "ttcf", are refused.
        const bool openType = std::memcmp(bytes.data(), "OTTO", 4) == 0;
        const bool trueType = bytes[0] == 0 && bytes[1] == 1 && bytes[2] == 0 && bytes[3] == 0;
        EXPECT_TRUE(openType || trueType) << file << " is not a font file";
        // A plain substring search, so the licence text must spell the file name exactly as
        // fonts.json does, letter case included.
        EXPECT_NE(licenceText.find(file), std::string::npos) << "LICENSES.txt does not name " << file;
    }
}

}  // namespace

// A pack with a broken file of every kind (picture, sound, particle definition, font, font table), missing
// or corrupt: the game logs a line naming the file and still plays from the title to the first treatment
// scene and its tools.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/headless/Runner.h"
#include "stage/core/Director.h"
#include "stage/nodes/Label.h"
#include "stage/nodes/Scene.h"
#include "stage/render/FontLibrary.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/TestPack.h"

namespace {

namespace fs = std::filesystem;

enum class Damage { Missing, Garbage, Truncated, Empty };

struct BadFileCase {
    const char* name;  // test name
    const char* file;  // in the pack
    Damage damage;
};

void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

std::string damageName(Damage d) {
    switch (d) {
        case Damage::Missing:
            return "missing";
        case Damage::Garbage:
            return "garbage";
        case Damage::Truncated:
            return "truncated";
        case Damage::Empty:
            return "empty";
    }
    return "?";
}

// The title, play, a monster, the first treatment scene, a stroke with a tool and a tap (design units).
constexpr const char* kVisit =
    "wait 2\n"
    "tap 360 225\n"
    "wait 3.5\n"
    "tap 620 560\n"
    "wait 1.5\n"
    "tap 630 880\n"
    "wait 4\n"
    "drag 95 175 400 500 1\n"
    "wait 0.5\n"
    "tap 384 512\n"
    "wait 2\n";

class BadPack : public ::testing::TestWithParam<BadFileCase> {
  protected:
    // The pack as links to the real files, with the case's file broken.
    void makePack(const BadFileCase& c) {
        pack_ = fs::path(FEZZY_TEST_BINARY_DIR) / "bad_pack" / c.name;
        fs::remove_all(pack_);
        fs::create_directories(pack_);
        for (const fs::directory_entry& e : fs::directory_iterator(gametest::packDir()))
            fs::create_symlink(fs::absolute(e.path()), pack_ / e.path().filename());
        const fs::path target = pack_ / c.file;
        ASSERT_TRUE(fs::is_symlink(target)) << c.file << " is not in the pack";
        const fs::path real = fs::read_symlink(target);
        fs::remove(target);
        if (c.damage == Damage::Missing) return;
        std::ifstream in(real, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (c.damage == Damage::Garbage) {
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + 7) & 0xff);
        } else if (c.damage == Damage::Truncated) {
            bytes.resize(bytes.size() / 3);
        } else {
            bytes.clear();
        }
        std::ofstream(target, std::ios::binary) << bytes;
    }

    fs::path pack_;
};

TEST_P(BadPack, LogsTheFileAndThePlayGoesOn) {
    const BadFileCase& c = GetParam();
    makePack(c);
    if (HasFatalFailure()) return;
    hosts::RunnerOptions o;
    o.settings.assetDir = pack_.string();
    o.settings.dataDir = (pack_.parent_path() / (std::string(c.name) + "-data")).string();
    o.settings.promoUrl = gametest::kNoPromotionService;
    o.gl = false;
    hosts::Runner runner(o);
    // This process ran other packs before: the font table is read again from this one.
    stage::FontLibrary::getInstance()->reset();
    ASSERT_TRUE(runner.start()) << runner.error();
    ASSERT_TRUE(runner.runScript(kVisit)) << runner.error();
    // Text in both fonts of the pack, as the game's labels draw it.
    for (const char* font : {"angrybirdsregular", "Arial"}) {
        stage::Label* label = stage::Label::create("Fezzy", font, 20);
        if (label) stage::Director::getInstance()->getRunningScene()->addChild(label);
    }
    runner.frames(2);

    const nlohmann::json state = runner.dump();
    EXPECT_EQ(state["scene"], "HelloWorld") << "the visit stopped on the way";
    // Sounds are named as the game asks for them (".m4a"), which the pack's ".ogg" stands in for.
    const std::string stem = fs::path(c.file).stem().string();
    bool named = false;
    std::string lines;
    for (const auto& line : state["log"]) {
        const std::string text = line.get<std::string>();
        const bool loud = text.rfind("[warning]", 0) == 0 || text.rfind("[error]", 0) == 0;
        if (loud) lines += text + "\n";
        named = named || (loud && text.find(stem) != std::string::npos);
    }
    EXPECT_TRUE(named) << damageName(c.damage) << " " << c.file << " gave no warning naming it; loud lines:\n"
                       << lines;
}

const BadFileCase kCases[] = {
    {"TitleBackgroundMissing", "mainscreen_main_bg.png", Damage::Missing},
    {"TitleBackgroundGarbage", "mainscreen_main_bg.png", Damage::Garbage},
    {"ToolIconTruncated", "phase1_btn_Soap.png", Damage::Truncated},
    {"MonsterPictureEmpty", "phase1_btn_join_Soap.png", Damage::Empty},
    {"MusicMissing", "Fezzy_BG.ogg", Damage::Missing},
    {"MusicGarbage", "Fezzy_BG.ogg", Damage::Garbage},
    {"TitleVoiceEmpty", "title.ogg", Damage::Empty},
    {"TitleVoiceTruncated", "title.ogg", Damage::Truncated},
    {"MusicTruncated", "Fezzy_BG.ogg", Damage::Truncated},
    {"StarBurstMissing", "Glodstar.plist", Damage::Missing},
    {"StarBurstGarbage", "Glodstar.plist", Damage::Garbage},
    {"SoapParticleTruncated", "SOAP_PARTICLE1.plist", Damage::Truncated},
    {"ComicFontMissing", "ComicNeue-Bold.otf", Damage::Missing},
    {"ComicFontGarbage", "ComicNeue-Bold.otf", Damage::Garbage},
    {"SansFontEmpty", "DejaVuSans.ttf", Damage::Empty},
    {"FontTableGarbage", "fonts.json", Damage::Garbage},
};

INSTANTIATE_TEST_SUITE_P(EveryKind, BadPack, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

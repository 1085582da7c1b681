// Golden screenshots of the four monsters drawn from the generated asset pack on headless GL: at rest,
// laughing and mid-blink.
//
#include "tests/stage/Golden.h"
#include "tests/game/TestPack.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "game/toolkit/ZavLayer.h"
#include "stage/core/FileUtils.h"
#include "stage/nodes/LayerColor.h"
#include "test_monster_support.h"

namespace {

using gametest::packDir;

enum class Pose { Rest, Laugh, Blink };

// The name identifies the golden image and is also the test's suffix, so it must be unique and
// keep to letters, digits and underscores, as gtest requires.
struct Shot {
    int character;
    Pose pose;
    const char* name;
};

// gtest finds this by argument type and uses it in messages; without it a failing Shot would be
// printed as raw bytes.
void PrintTo(const Shot& shot, std::ostream* out) { *out << shot.name; }

class MonsterGolden : public gametest::GameTest, public ::testing::WithParamInterface<Shot> {
  protected:
    // The skip and the failures all return from here, and gtest then leaves out the test body but
    // still calls TearDown, which is why TearDown does not use gl_.
    void SetUp() override {
        GameTest::SetUp();
        gl_ = stage::test::HeadlessGl::get();
        if (!gl_) {
            const char* allow = std::getenv("FEZZY_SKIP_GL");
            if (allow && std::string(allow) == "1") GTEST_SKIP() << "no headless GL ES 2 (FEZZY_SKIP_GL=1)";
            FAIL() << "no headless GL ES 2 on this machine (set FEZZY_SKIP_GL=1 to skip the drawing tests)";
        }
        const std::string pack = packDir();
        ASSERT_TRUE(!pack.empty() && std::filesystem::exists(pack + "/char1_face.png"))
            << "no asset pack at \"" << pack << "\" (build the fezzy-pack target)";
        // GL calls act on the current context, so this comes before the resize and before the
        // renderer is used.
        gl_->surface->makeCurrent();
        ASSERT_TRUE(gl_->surface->resize(320, 480));
        stage::FileUtils::getInstance()->setSearchPaths({pack});
        director()->setRenderer(gl_->renderer.get());
        // Frame and design size are equal, so one design unit is one pixel in the screenshot.
        director()->setFrameSize(320, 480);
        director()->setDesignResolutionSize(320, 480);
    }
    void TearDown() override {
        resetAll();  // the scene and its textures go while the context is current
        stage::TextureCache::getInstance()->removeAllTextures();
        // Objects still waiting in the autorelease pool are let go now instead of during a later
        // test.
        stage::AutoreleasePool::instance().drain();
        stage::FileUtils::getInstance()->setSearchPaths({""});
    }

    // Borrowed from HeadlessGl::get() and not deleted here; null when the machine has no headless
    // GL.
    stage::test::HeadlessGl* gl_ = nullptr;
};

TEST_P(MonsterGolden, LooksAsRecorded) {
    const Shot& shot = GetParam();
    all_character = shot.character;
    gametest::RigScene* m = gametest::RigScene::make(MonsterSceneConfig::phase1());
    ASSERT_NE(m, nullptr);
    m->marks = false;
    m->buildRig();
    stage::Scene* scene = stage::Scene::create();
    // The order of -1 draws the plain backdrop behind the monster.
    scene->addChild(stage::LayerColor::create(stage::Color4B{205, 232, 246, 255}), -1);
    scene->addChild(m);
    runScene(scene);

    // At rest: the resting face and one breath in. Laughing: the top of the laugh's hop. Mid-blink: the
    // eyelids shut, 0.15 s into the blink.
    m->normalExpression();
    m->breth_expression();
    // One second also outlasts the 0.4 s in which the normal face holds normalAllowed at 0. A
    // blink requested during that time would do nothing, and the picture would show open eyes.
    frames(60);
    if (shot.pose == Pose::Laugh) {
        m->happyExpression();
        // 30 frames are 0.5 s, when the laugh's hop is at its highest.
        frames(30);
    } else if (shot.pose == Pose::Blink) {
        m->blinkingEyeExpression();
        frames(9);
    }
    stage::Image image;
    ASSERT_TRUE(gl_->renderer->screenshot(image));
    EXPECT_TRUE(stage::test::matchesGolden(image, shot.name, 24, 400));
}

// Each of the four monsters appears once in each pose, and each row is a separate test with its
// own golden image.
const Shot kShots[] = {
    {1, Pose::Rest, "monster_1_rest"},   {1, Pose::Laugh, "monster_1_laugh"},
    {1, Pose::Blink, "monster_1_blink"}, {2, Pose::Rest, "monster_2_rest"},
    {2, Pose::Laugh, "monster_2_laugh"}, {2, Pose::Blink, "monster_2_blink"},
    {3, Pose::Rest, "monster_3_rest"},   {3, Pose::Laugh, "monster_3_laugh"},
    {3, Pose::Blink, "monster_3_blink"}, {4, Pose::Rest, "monster_4_rest"},
    {4, Pose::Laugh, "monster_4_laugh"}, {4, Pose::Blink, "monster_4_blink"},
};

// Uses the shot's name in place of a running index, so a failure reads like
// Monsters/MonsterGolden.LooksAsRecorded/monster_1_rest.
INSTANTIATE_TEST_SUITE_P(Monsters, MonsterGolden, ::testing::ValuesIn(kShots),
                         [](const ::testing::TestParamInfo<Shot>& p) { return std::string(p.param.name); });

}  // namespace

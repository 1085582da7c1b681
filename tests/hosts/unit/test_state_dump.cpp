// State dumps of a small scene built here: every node field, the scene's game class (also during a
// transition), globals and the log part.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "game/app/GameApplication.h"
#include "game/app/Globals.h"
#include "hosts/headless/StateDump.h"
#include "stage/actions/ActionInterval.h"
#include "stage/actions/transitions/TransitionFade.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/base/Ref.h"
#include "stage/core/Director.h"
#include "stage/core/FileUtils.h"
#include "stage/nodes/Label.h"
#include "stage/nodes/Layer.h"
#include "stage/nodes/LayerColor.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/ProgressTimer.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/Image.h"
#include "stage/render/TextureCache.h"

namespace {

using nlohmann::json;

// Overrides className as the game's layers do. That name is what the dump puts in "class" and what
// sceneClassName returns; a plain stage::Layer yields neither.
class GameLayerForDump : public stage::Layer {
  public:
    STAGE_CREATE_FUNC(GameLayerForDump)
    std::string className() const override { return "GameLayerForDump"; }
};

// A second name, so that the transition test can tell the incoming scene from the outgoing one
// built by buildScene.
class OtherLayerForDump : public stage::Layer {
  public:
    STAGE_CREATE_FUNC(OtherLayerForDump)
    std::string className() const override { return "OtherLayerForDump"; }
};

class StateDump : public ::testing::Test {
  protected:
    // Starts from a clean state even if an earlier test left some, then writes a real picture and
    // points the search path at its folder, so that nodes can name it "sub/box.png" as the game
    // would. The picture is 40 x 20 and not square, so that swapped sides would show.
    void SetUp() override {
        reset();
        dir_ = std::filesystem::path(FEZZY_TEST_BINARY_DIR) / "dump_pictures";
        std::filesystem::create_directories(dir_ / "sub");
        // A fatal failure in SetUp keeps the test body from running, which would otherwise build
        // sprites from a missing file.
        ASSERT_TRUE(stage::Image(40, 20).saveToPng((dir_ / "sub" / "box.png").string()));
        stage::FileUtils::getInstance()->setSearchPaths({dir_.string(), ""});
    }
    void TearDown() override {
        reset();
        stage::FileUtils::getInstance()->setSearchPaths({""});
    }
    // Puts back the shared objects that a dump reads. The application and the director go first,
    // as they may still hold scenes and textures, and the pool is drained last so that whatever
    // the earlier steps left in it goes too.
    static void reset() {
        game::destroyApplicationForTests();
        stage::Director::resetForTests();
        stage::TextureCache::getInstance()->removeAllTextures();
        stage::Audio::instance().reset();
        game::resetGlobals();
        stage::AutoreleasePool::instance().drain();
    }

    // Scene > GameLayerForDump > (Sprite, LayerColor, ProgressTimer, ParticleSystem, Label)
    stage::Scene* buildScene() {
        stage::Scene* scene = stage::Scene::create();
        GameLayerForDump* layer = GameLayerForDump::create();
        scene->addChild(layer);
        // A position other than the origin makes "box", in the layer's space, differ from "world".
        layer->setPosition(10, 20);

        // The sprite gets distinct, unusual values for each property, so that a field read from
        // the wrong getter or a swapped pair cannot pass by chance.
        sprite_ = stage::Sprite::create("sub/box.png");
        EXPECT_NE(sprite_, nullptr);
        sprite_->setPosition(100, 50);
        sprite_->setScaleX(2);
        sprite_->setScaleY(0.5f);
        sprite_->setRotation(90);
        sprite_->setOpacity(128);
        sprite_->setColor(stage::Color3B{255, 0, 10});
        sprite_->setFlipX(true);
        sprite_->setVisible(false);
        // Z order 3 and tag 77. It is added first but dumped last, which shows that the dump
        // follows the z order.
        layer->addChild(sprite_, 3, 77);
        // Gives the dump one running action to count; its movement is not looked at.
        sprite_->runAction(stage::MoveBy::create(5, stage::Vec2{1, 1}));

        layer->addChild(stage::LayerColor::create(stage::Color4B{0, 0, 255, 255}, 30, 40), -1);
        stage::ProgressTimer* bar = stage::ProgressTimer::create(stage::Sprite::create("sub/box.png"));
        // 42.5 is exact in a float, so it still equals the double in the test after conversion.
        bar->setPercentage(42.5f);
        layer->addChild(bar);
        // A definition that is not there still names its file in the dump (and shows nothing).
        stage::ParticleSystem* particles = stage::ParticleSystem::create("sub/no_such_burst.plist");
        particles->setLife(-1);
        layer->addChild(particles);
        layer->addChild(stage::Label::create("Hello", "angrybirdsregular", 20));
        return scene;
    }

    std::filesystem::path dir_;
    // Borrowed from the tree that buildScene returns, so it is valid only as long as that scene
    // lives.
    stage::Sprite* sprite_ = nullptr;
};

// Dumps a scene the director never ran: dumpNode works on the node tree alone and needs no frame.
TEST_F(StateDump, NodeFieldsOfAKnownScene) {
    stage::Scene* scene = buildScene();
    const json tree = hosts::dumpNode(scene);
    EXPECT_EQ(tree["type"], "Scene");
    // The key is left out, not set to an empty string, when a node has no class name of its own.
    EXPECT_FALSE(tree.contains("class"));
    ASSERT_EQ(tree["children"].size(), 1u);

    // These are references into the const tree, so the tree must outlive them. Reading a missing
    // key of a const json with [] is undefined, so absence has to be tested with contains.
    const json& layer = tree["children"][0];
    EXPECT_EQ(layer["type"], "Layer");
    EXPECT_EQ(layer["class"], "GameLayerForDump");
    EXPECT_EQ(layer["x"], 10);
    EXPECT_EQ(layer["y"], 20);
    ASSERT_EQ(layer["children"].size(), 5u);

    // Children in (z, insertion) order: the colour layer at z -1 first, the sprite at z 3 last.
    const json& colour = layer["children"][0];
    EXPECT_EQ(colour["type"], "LayerColor");
    EXPECT_EQ(colour["z"], -1);
    EXPECT_EQ(colour["size"], json::array({30, 40}));

    // The bar, the particles and the label were added without a z and keep their insertion order
    // between -1 and 3.
    const json& bar = layer["children"][1];
    EXPECT_EQ(bar["type"], "ProgressTimer");
    EXPECT_EQ(bar["percentage"], 42.5);

    const json& particles = layer["children"][2];
    EXPECT_EQ(particles["type"], "ParticleSystem");
    EXPECT_EQ(particles["life"], -1);
    EXPECT_EQ(particles["file"], "sub/no_such_burst.plist");

    const json& label = layer["children"][3];
    EXPECT_EQ(label["type"], "Label");
    EXPECT_EQ(label["text"], "Hello");
    EXPECT_FALSE(label.contains("picture"));

    const json& s = layer["children"][4];
    EXPECT_EQ(s["type"], "Sprite");
    EXPECT_EQ(s["picture"], "sub/box.png");  // as the game named it, under its asset folder
    EXPECT_EQ(s["tag"], 77);
    EXPECT_EQ(s["z"], 3);
    EXPECT_EQ(s["x"], 100);
    EXPECT_EQ(s["y"], 50);
    EXPECT_EQ(s["anchor"], json::array({0.5, 0.5}));
    EXPECT_EQ(s["scale"], json::array({2, 0.5}));
    EXPECT_EQ(s["rotation"], 90);
    EXPECT_EQ(s["visible"], false);
    EXPECT_EQ(s["opacity"], 128);
    EXPECT_EQ(s["color"], json::array({255, 0, 10}));
    EXPECT_EQ(s["flip"], json::array({true, false}));
    // The size before scaling; scale and rotation show only in the two boxes below.
    EXPECT_EQ(s["size"], json::array({40, 20}));
    EXPECT_EQ(s["actions"], 1);
    // A node without children has an empty array and not a missing key, so a reader can loop over
    // it without a check.
    EXPECT_EQ(s["children"], json::array());
    // 80 x 10 after scaling, turned a quarter: 10 wide and 80 high around (100, 50) in the layer; the
    // hidden sprite still has its boxes, and the world one is shifted by the layer's position.
    EXPECT_EQ(s["box"], json::array({95, 10, 10, 80}));
    // The layer at (10, 20) turns the corner (95, 10) into (105, 30). It neither scales nor
    // rotates, so the sides stay 10 and 80.
    EXPECT_EQ(s["world"], json::array({105, 30, 10, 80}));
}

// No scene and a scene with only plain layers both give an empty name, so a reader of the dump
// cannot tell the two apart by it.
TEST_F(StateDump, SceneIsTheGameLayerClassAndTheIncomingOneDuringATransition) {
    EXPECT_EQ(hosts::sceneClassName(nullptr), "");
    stage::Scene* plain = stage::Scene::create();
    plain->addChild(stage::Layer::create());
    EXPECT_EQ(hosts::sceneClassName(plain), "");

    stage::Scene* game = buildScene();
    EXPECT_EQ(hosts::sceneClassName(game), "GameLayerForDump");
    // The transition is itself a scene wrapped around the incoming one. The name is found through
    // it although the director is not running anything here.
    stage::Scene* fade = stage::TransitionFadeColour::create(0.5f, game);
    EXPECT_EQ(hosts::sceneClassName(fade), "GameLayerForDump");
    EXPECT_STREQ(hosts::nodeKind(fade), "Scene");
}

TEST_F(StateDump, WholeStateHasEveryFieldAndTheLogSinceThePreviousDump) {
    stage::Director* director = stage::Director::getInstance();
    director->setFrameSize(768, 1024);
    director->runWithScene(buildScene());
    // A single step, which is why the dump must say frame 1.
    director->mainLoopStep();
    // Set after the fixture's reset to show that the dump reads the live global.
    all_character = 3;

    // The mark is the number of the last log line already seen. Taking it here keeps lines logged
    // while the scene started out of the first dump; dumpState then moves it forward itself.
    uint64_t mark = stage::LogTail::instance().lastSequence();
    stage::logInfo("TEST: first line");
    json first = hosts::dumpState(mark);
    for (const char* key : {"frame", "time", "scene", "in_transition", "globals", "window", "frame_size",
                            "tree", "audio", "platform", "http", "log"})
        EXPECT_TRUE(first.contains(key)) << key;
    EXPECT_EQ(first["frame"], 1);
    EXPECT_EQ(first["scene"], "GameLayerForDump");
    EXPECT_EQ(first["in_transition"], false);
    EXPECT_EQ(first["window"], json::array({320, 480}));
    EXPECT_EQ(first["frame_size"], json::array({768, 1024}));
    EXPECT_EQ(first["globals"]["all_character"], 3);
    EXPECT_EQ(first["globals"]["checkwinsize"], 100);
    EXPECT_EQ(first["tree"]["type"], "Scene");
    EXPECT_TRUE(first["audio"].contains("music"));
    EXPECT_TRUE(first["platform"].contains("static_calls"));
    // An exact match, so nothing else may log between taking the mark and this dump.
    EXPECT_EQ(first["log"], json::array({"[info] TEST: first line"}));

    stage::logWarning("TEST: second line");
    // The same mark is passed on, so only the line logged since the first dump appears; one more
    // call finds nothing new.
    json second = hosts::dumpState(mark);
    EXPECT_EQ(second["log"], json::array({"[warning] TEST: second line"}));
    EXPECT_EQ(hosts::dumpState(mark)["log"], json::array());
}

TEST_F(StateDump, DuringATransitionSceneAndTreeAreTheIncomingScenes) {
    stage::Director* director = stage::Director::getInstance();
    director->runWithScene(buildScene());
    // The first scene has to be running before it is replaced, or the transition would have
    // nothing to leave.
    director->mainLoopStep();
    stage::Scene* next = stage::Scene::create();
    next->addChild(OtherLayerForDump::create());
    director->replaceScene(stage::TransitionFadeColour::create(0.5f, next));
    director->mainLoopStep();

    // The log is not checked in this test; dumpState just needs a mark it can update.
    uint64_t mark = stage::LogTail::instance().lastSequence();
    json during = hosts::dumpState(mark);
    EXPECT_EQ(during["in_transition"], true);
    EXPECT_EQ(during["scene"], "OtherLayerForDump");
    // The tree starts at the incoming scene with its single layer, not at the transition node
    // around it.
    ASSERT_EQ(during["tree"]["children"].size(), 1u);
    EXPECT_EQ(during["tree"]["children"][0]["class"], "OtherLayerForDump");

    // At sixty steps a second, 40 steps take about 0.67 seconds, enough for the fade of 0.5 to
    // finish.
    for (int i = 0; i < 40; ++i) director->mainLoopStep();
    json after = hosts::dumpState(mark);
    EXPECT_EQ(after["in_transition"], false);
    EXPECT_EQ(after["scene"], "OtherLayerForDump");
}

}  // namespace

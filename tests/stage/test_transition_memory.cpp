// The tiles fade holds one scene's pictures at a time: the outgoing scene is captured once, and the picture
// files only it shows leave the GPU before the incoming scene's are uploaded; a picture both scenes show
// stays, and the tiles go on showing the outgoing scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Golden.h"
#include "stage/actions/transitions/Transitions.h"
#include "stage/core/Director.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Texture2D.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

class TransitionMemory : public test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Director::resetForTests();
        useFrame(160, 240);
        Director::getInstance()->setFrameSize(160, 240);
        Director::getInstance()->setRenderer(&renderer());
        dir_ = fs::temp_directory_path() / ("transition-memory-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        Director::resetForTests();
        fs::remove_all(dir_);
        GlTest::TearDown();
    }
    // A picture file of one colour, 320 x 480 (the whole window), as a texture of its own.
    RefPtr<Texture2D> picture(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        Image img(320, 480);
        img.fillRect(0, 0, 320, 480, r, g, b, a);
        // Not a single colour throughout (that would be kept as one pixel): a dot in one corner.
        img.fillRect(0, 0, 1, 1, 0, 0, 0, 255);
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(img.saveToPng(path));
        return RefPtr<Texture2D>(Texture2D::createWithFile(path));
    }
    static Scene* sceneOf(std::initializer_list<Texture2D*> textures) {
        Scene* s = Scene::create();
        for (Texture2D* t : textures) {
            Sprite* sprite = Sprite::createWithTexture(t);
            sprite->setAnchorPoint({0, 0});
            s->addChild(sprite);
        }
        return s;
    }
    fs::path dir_;
};

TEST_F(TransitionMemory, TheOutgoingScenesOwnPicturesLeaveTheGpuBeforeTheIncomingOnesArrive) {
    RefPtr<Texture2D> outOnly = picture("out.png", 255, 160, 0, 255);
    RefPtr<Texture2D> shared = picture("shared.png", 0, 0, 0, 0);   // transparent but for the dot
    RefPtr<Texture2D> inOnly = picture("in.png", 0, 120, 255, 255);
    ASSERT_TRUE(outOnly && shared && inOnly);
    Director* d = Director::getInstance();
    d->runWithScene(sceneOf({outOnly.get(), shared.get()}));
    d->mainLoopStep();
    ASSERT_NE(outOnly->backendHandle(), 0u);
    const size_t restBytes = Texture2D::resident().bytes;
    d->replaceScene(createTransition(2, 0.5f, sceneOf({inOnly.get(), shared.get()})));
    d->mainLoopStep();   // applies the change: the first frame of the transition
    ASSERT_TRUE(d->isInTransition());
    EXPECT_EQ(outOnly->backendHandle(), 0u) << "the outgoing scene's own picture is given back";
    EXPECT_NE(shared->backendHandle(), 0u) << "a picture the incoming scene shows too stays";
    // The captured picture is opaque and its tiles whole: the incoming scene, hidden under them, is first
    // drawn on the next frame, so its own picture arrives a frame after the outgoing one left.
    EXPECT_EQ(inOnly->backendHandle(), 0u) << "the incoming scene's own picture waits for the next frame";
    EXPECT_EQ(Texture2D::resident().bytes, shared->memoryBytes() + 320 * 480 * 4);
    d->mainLoopStep();
    EXPECT_NE(inOnly->backendHandle(), 0u);
    // The incoming scene's pictures and the tiles' picture of the window (320 x 480, a pixel a point): never
    // both scenes' pictures together.
    EXPECT_EQ(Texture2D::resident().bytes, shared->memoryBytes() + inOnly->memoryBytes() + 320 * 480 * 4);
    EXPECT_LT(Texture2D::resident().bytes, restBytes + inOnly->memoryBytes() + 320 * 480 * 4);
    for (int i = 0; i < 13; ++i) d->mainLoopStep();
    ASSERT_TRUE(d->isInTransition());
    // The bottom-left tiles still show the outgoing scene, though its picture is gone from the GPU.
    const Image shown = frame();
    EXPECT_NEAR(shown.pixel(4, 235)[0], 255, 3);
    EXPECT_NEAR(shown.pixel(4, 235)[1], 160, 3);
    EXPECT_EQ(outOnly->backendHandle(), 0u) << "and it is not uploaded again";
    EXPECT_NEAR(shown.pixel(155, 4)[2], 255, 3);
}

// A renderer that cannot tell whether a target is opaque: the tiles then have the incoming scene drawn under
// them from the first frame on.
class CannotTellOpacity : public GLES2Renderer {
public:
    using GLES2Renderer::GLES2Renderer;
    bool isTargetOpaque() override { return false; }
};

TEST_F(TransitionMemory, TheFirstFrameIsTheSameWhetherTheHiddenIncomingSceneIsDrawnOrNot) {
    CannotTellOpacity cannotTell(&surface());
    ASSERT_TRUE(cannotTell.init());
    auto firstFrame = [&](Renderer& r, const std::string& tag, bool& incomingUploaded) {
        Director::resetForTests();
        Director* d = Director::getInstance();
        d->setFrameSize(160, 240);
        d->setRenderer(&r);
        RefPtr<Texture2D> out = picture((tag + "-out.png").c_str(), 255, 160, 0, 255);
        RefPtr<Texture2D> in = picture((tag + "-in.png").c_str(), 0, 120, 255, 255);
        d->runWithScene(sceneOf({out.get()}));
        d->mainLoopStep();
        d->replaceScene(createTransition(2, 0.5f, sceneOf({in.get()})));
        d->mainLoopStep();
        incomingUploaded = in->backendHandle() != 0;
        Image shot;
        EXPECT_TRUE(r.screenshot(shot));
        return shot;
    };
    bool uploadedHidden = true, uploadedDrawn = false;
    const Image hidden = firstFrame(renderer(), "hidden", uploadedHidden);
    const Image drawn = firstFrame(cannotTell, "drawn", uploadedDrawn);
    EXPECT_FALSE(uploadedHidden) << "the incoming scene under an opaque picture waits for the next frame";
    EXPECT_TRUE(uploadedDrawn) << "the incoming scene is drawn under a picture that may not be opaque";
    ASSERT_FALSE(hidden.empty());
    ASSERT_EQ(hidden.data().size(), drawn.data().size());
    EXPECT_TRUE(hidden.data() == drawn.data()) << "the same first frame either way";
}

TEST_F(TransitionMemory, WhereTheOutgoingPictureIsClearTheIncomingSceneShowsFromTheFirstFrame) {
    // The outgoing scene covers only its left half; the incoming one shows through the rest at once.
    Image left(80, 240);
    left.fillRect(0, 0, 80, 240, 255, 160, 0, 255);
    left.fillRect(0, 0, 1, 1, 0, 0, 0, 255);
    const std::string path = (dir_ / "left.png").string();
    ASSERT_TRUE(left.saveToPng(path));
    RefPtr<Texture2D> half(Texture2D::createWithFile(path));
    RefPtr<Texture2D> inOnly = picture("in.png", 0, 120, 255, 255);
    ASSERT_TRUE(half && inOnly);
    Director* d = Director::getInstance();
    d->runWithScene(sceneOf({half.get()}));
    d->mainLoopStep();
    d->replaceScene(createTransition(2, 0.5f, sceneOf({inOnly.get()})));
    d->mainLoopStep();
    ASSERT_TRUE(d->isInTransition());
    EXPECT_EQ(half->backendHandle(), 0u) << "the outgoing scene's own picture is given back";
    EXPECT_NE(inOnly->backendHandle(), 0u) << "the incoming scene is drawn on the first frame";
    const Image first = frame();
    EXPECT_NEAR(first.pixel(20, 120)[1], 160, 3) << "the outgoing scene's half";
    EXPECT_NEAR(first.pixel(140, 120)[2], 255, 3) << "the incoming scene through the clear half";
    EXPECT_NEAR(first.pixel(140, 120)[1], 120, 3);
}

}  // namespace
}  // namespace stage

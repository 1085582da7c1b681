// Frame animation: frames from picture files, a delay per frame, played once, ending on the last frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Golden.h"
#include "stage/actions/Animate.h"
#include "stage/actions/Animation.h"
#include "stage/base/Log.h"
#include "stage/core/FileUtils.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/Texture2D.h"
#include "stage/render/TextureCache.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_ = std::make_unique<test::ScratchDir>("animation-files");
        dir_ = scratch_->path();
        FileUtils::getInstance()->addSearchPath(dir_, true);
        for (int i = 1; i <= 3; ++i) {
            Image img(8 * i, 8);   // each frame a different width, so the shown frame is visible in the size
            img.fillRect(0, 0, 8 * i, 8, 255, 0, 0, 255);
            ASSERT_TRUE(img.saveToPng(dir_ + "/anim_" + std::to_string(i) + ".png"));
        }
    }
    void TearDown() override {
        auto paths = FileUtils::getInstance()->getSearchPaths();
        std::erase(paths, dir_);
        FileUtils::getInstance()->setSearchPaths(paths);
        for (int i = 1; i <= 3; ++i) TextureCache::getInstance()->removeTextureForKey("anim_" + std::to_string(i) + ".png");
    }
    Animation* threeFrames(float delay) {
        Animation* a = Animation::create();
        a->setDelayPerUnit(delay);
        for (int i = 1; i <= 3; ++i) EXPECT_TRUE(a->addSpriteFrameWithFileName("anim_" + std::to_string(i) + ".png"));
        return a;
    }
    std::unique_ptr<test::ScratchDir> scratch_;
    std::string dir_;
};

TEST_F(AnimationTest, PlaysOnceFrameByFrameAndStaysOnTheLast) {
    RefPtr<Sprite> s(Sprite::create("anim_1.png"));
    ASSERT_TRUE(s);
    RefPtr<Animate> play(Animate::create(threeFrames(0.3f)));
    ASSERT_TRUE(play);
    EXPECT_FLOAT_EQ(play->getDuration(), 0.9f);
    play->startWithTarget(s.get());
    // Widths 8, 16, 24 are frames 1, 2, 3; stepped by 1/60 s like the frame clock.
    struct Mark { int frame; float width; };
    const Mark marks[] = {{1, 8}, {17, 8}, {18, 16}, {35, 16}, {36, 24}, {53, 24}, {54, 24}, {120, 24}};
    int done = 0;
    for (const Mark& m : marks) {
        for (; done < m.frame; ++done)
            if (!play->isDone()) play->step(1.f / 60);
        EXPECT_FLOAT_EQ(s->getContentSize().width, m.width) << "after " << m.frame << " frames";
    }
    EXPECT_TRUE(play->isDone());
    play->stop();
    EXPECT_FLOAT_EQ(s->getContentSize().width, 24);   // left on the last frame
}

TEST_F(AnimationTest, RepeatedForeverItCyclesWithExactTiming) {
    RefPtr<Sprite> s(Sprite::create("anim_1.png"));
    RefPtr<RepeatForever> loop(RepeatForever::create(Animate::create(threeFrames(0.3f))));
    ASSERT_TRUE(loop);
    loop->startWithTarget(s.get());
    // One cycle is 54 frames of 1/60 s; the pattern of widths repeats exactly.
    std::vector<float> first, third;
    for (int f = 0; f < 162; ++f) {
        loop->step(1.f / 60);
        if (f < 54) first.push_back(s->getContentSize().width);
        if (f >= 108) third.push_back(s->getContentSize().width);
    }
    EXPECT_EQ(first, third);
    EXPECT_FLOAT_EQ(first.front(), 8);
    EXPECT_FLOAT_EQ(first.back(), 8);   // frame 54 starts the next cycle
}

TEST_F(AnimationTest, RestoreReverseAndBadInput) {
    RefPtr<Sprite> s(Sprite::create("anim_1.png"));
    Animation* a = threeFrames(0.1f);
    a->setRestoreOriginalFrame(true);
    RefPtr<Animate> play(Animate::create(a));
    play->startWithTarget(s.get());
    play->step(0.25f);
    EXPECT_FLOAT_EQ(s->getContentSize().width, 24);
    play->stop();
    EXPECT_FLOAT_EQ(s->getContentSize().width, 8);   // the frame it had before

    RefPtr<Animate> back(play->reverse());
    back->startWithTarget(s.get());
    back->step(0.0f);
    EXPECT_FLOAT_EQ(s->getContentSize().width, 24);   // reversed: the last frame first

    // A missing picture adds no frame; a null animation gives no action; a non-sprite target only waits.
    Animation* partial = Animation::create();
    EXPECT_FALSE(partial->addSpriteFrameWithFileName("anim_missing.png"));
    EXPECT_EQ(partial->frameCount(), 0u);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    RefPtr<Node> plain(Node::create());
    RefPtr<Animate> onNode(Animate::create(threeFrames(0.1f)));
    onNode->startWithTarget(plain.get());
    onNode->step(1);
    EXPECT_TRUE(onNode->isDone());
}

}  // namespace
}  // namespace stage

// The toolkit's node helpers: pictures, layers, menus, arrays, strings, particles, timers, progress bars.
#include <cmath>

#include "GameTestSupport.h"
#include "game/toolkit/ZavArray.h"
#include "game/toolkit/ZavButton.h"
#include "game/toolkit/ZavButtonImage.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavLayer.h"
#include "game/toolkit/ZavMemoryManagement.h"
#include "game/toolkit/ZavParticle.h"
#include "game/toolkit/ZavProgressTimerMulti.h"
#include "game/toolkit/ZavString.h"
#include "game/toolkit/ZavTimer.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/SpriteFrame.h"

namespace {

using gametest::addTestPicture;

// Fixture whose tests start from a texture cache holding three pictures of different sizes (widths
// 100, 50 and 200) and an empty scene, so an expected width or rectangle tells which picture a
// node took. The scene is not run; tests that need frames use the Timers fixture below.
class Toolkit : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The cache is a singleton that outlives a test, so it is emptied before the pictures are
        // added and again in TearDown. The cache test further down counts on nothing else being in
        // it.
        stage::TextureCache::getInstance()->removeAllTextures();
        addTestPicture("wide.png", 100, 40);
        addTestPicture("narrow.png", 50, 40);
        addTestPicture("big.png", 200, 300);
        root = stage::Scene::create();
        // Some tests drain the autorelease pool by hand, which would destroy a scene held by
        // nothing else. This reference keeps root and its children alive until TearDown gives it
        // back.
        root->retain();
    }
    void TearDown() override {
        root->release();
        stage::TextureCache::getInstance()->removeAllTextures();
        GameTest::TearDown();
    }
    stage::Scene* root = nullptr;
};

// The table runs through a picture and a menu, so both must convert a float alpha by the same
// rule. The fade at the end shows why the treatment of negative values matters.
TEST_F(Toolkit, AlphaConvertsTowardsZeroAndKeepsTheLowEightBits) {
    struct Case {
        float alpha;
        int opacity;
    };
    // The fraction is cut off first (127.9 gives 127), then the value wraps at 256: 256 gives 0
    // and 300 gives 300 - 256 = 44. Negative values give 0 instead of wrapping, so -3 is not 253.
    // NAN and a number too large for an integer also give 0.
    const Case cases[] = {{-3, 0},  {0, 0},    {127.9f, 127}, {255, 255}, {255.9f, 255},
                          {256, 0}, {300, 44}, {-0.5f, 0},    {1e20f, 0}, {NAN, 0}};
    ZavImage* image = ZavImage::imageAdd(root, "wide.png", 0, 0);
    ZavButton* menu = ZavButton::btnAdd(ZavButtonImage::imageAdd("wide.png", "wide.png"), root, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        image->applyAlpha(c.alpha);
        EXPECT_EQ(image->getOpacity(), c.opacity);
        // The reader returns the stored whole opacity, not the float that was passed in: after
        // 127.9 it gives 127.
        EXPECT_FLOAT_EQ(image->fetchAlpha(), static_cast<float>(c.opacity));
        menu->applyAlpha(c.alpha);
        EXPECT_FLOAT_EQ(menu->fetchAlpha(), static_cast<float>(c.opacity));
    }
    // Fading by "fetched alpha minus 2" goes down in steps of 2 and then stays at 0.
    image->applyAlpha(7);
    // From 7 the fade gives 5, 3, 1, and then 1 - 2 = -1, which is stored as 0. If -1 wrapped to
    // its low eight bits it would become 255, and a picture that had just faded out would jump
    // back to fully opaque.
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        image->applyAlpha(image->fetchAlpha() - 2);
        seen.push_back(image->getOpacity());
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 3, 1, 0, 0, 0}));
}

// The same applyHidden call goes to a picture, a layer and a menu item, but the readers answer in
// opposite senses. Code moved from one class to another must flip its test, because the layer's
// and the item's readers return true while the node is shown.
TEST_F(Toolkit, TheThreeHiddenReadersDiffer) {
    ZavImage* image = ZavImage::imageAdd(root, "wide.png");
    ZavLayer* layer = ZavLayer::layerAdd(root);
    ZavButtonImage* item = ZavButtonImage::imageAdd("wide.png", "narrow.png");
    ZavButton::btnAdd(item, root, 0, 0, nullptr);

    image->applyHidden(true);
    layer->applyHidden(true);
    item->applyHidden(true);
    EXPECT_FALSE(image->isVisible());
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(item->isVisible());
    EXPECT_TRUE(image->fetchHidden());   // true when invisible
    EXPECT_FALSE(layer->checkHidden());  // the visible flag as is
    EXPECT_FALSE(item->fetchHidden());   // the visible flag as is

    // The opposite flag turns all three answers round, which shows that the readers follow the
    // flag and do not return a constant.
    image->applyHidden(false);
    layer->applyHidden(false);
    item->applyHidden(false);
    EXPECT_FALSE(image->fetchHidden());
    EXPECT_TRUE(layer->checkHidden());
    EXPECT_TRUE(item->fetchHidden());
}

// Covers the three forms of imageAdd: with parent and position, with parent only (placed at 0, 0),
// and with neither, which leaves attaching to the caller.
TEST_F(Toolkit, ImageAddPlacesAndAttaches) {
    ZavImage* placed = ZavImage::imageAdd(root, "wide.png", 12, 34);
    ZavImage* origin = ZavImage::imageAdd(root, "narrow.png");
    ZavImage* loose = ZavImage::imageAdd("big.png");
    EXPECT_EQ(placed->getParent(), root);
    EXPECT_EQ(placed->fetchPosition(), (stage::Vec2{12, 34}));
    EXPECT_EQ(placed->getZOrder(), 0);
    EXPECT_EQ(placed->getTag(), stage::Node::kInvalidTag);
    EXPECT_EQ(origin->fetchPosition(), (stage::Vec2{0, 0}));
    EXPECT_EQ(loose->getParent(), nullptr);
    // Without a scale, width and height are the size of the whole picture.
    EXPECT_FLOAT_EQ(loose->fetchWidth(), 200);
    EXPECT_FLOAT_EQ(loose->fetchHeight(), 300);
    // Children in insertion order.
    ASSERT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(root->getChildren()[0], placed);
}

// imageChange swaps the texture but not the part of it that is drawn. A 100 x 40 picture changed
// to the 200 x 300 one goes on showing a 100 x 40 piece taken from the corner at (0, 0), so a
// replacement of another size is cropped, not resized.
TEST_F(Toolkit, ImageChangeKeepsTheOldRectangle) {
    ZavImage* image = ZavImage::imageAdd(root, "wide.png", 50, 50);
    // Scale, rotation and alpha get values other than their defaults, so that a change which reset
    // them would be noticed.
    image->applyScale(2);
    image->applyRotation(30);
    image->applyAlpha(100);
    image->imageChange("big.png");
    EXPECT_EQ(image->getTexture(), stage::TextureCache::getInstance()->textureForKey("big.png"));
    EXPECT_EQ(image->getTextureRect(), (stage::Rect{0, 0, 100, 40}));
    // The width is still 100 although the scale is 2: fetchWidth gives the size before scaling.
    EXPECT_FLOAT_EQ(image->fetchWidth(), 100);
    EXPECT_FLOAT_EQ(image->fetchHeight(), 40);
    EXPECT_FLOAT_EQ(image->fetchScale(), 2);
    EXPECT_FLOAT_EQ(image->fetchRotation(), 30);
    EXPECT_FLOAT_EQ(image->fetchAlpha(), 100);
    EXPECT_EQ(image->fetchPosition(), (stage::Vec2{50, 50}));

    // A picture that cannot be loaded leaves the sprite as it was.
    const uint64_t mark = logMark();
    image->imageChange("no-such-picture.png");
    EXPECT_EQ(image->getTexture(), stage::TextureCache::getInstance()->textureForKey("big.png"));
    EXPECT_TRUE(loggedSince(mark, "no-such-picture.png"));
}

// imageAdd does not return null for a picture that fails to load. The caller gets an attached
// sprite with no texture and zero width, and the log names the missing picture, so placing code
// can go on without a null check.
TEST_F(Toolkit, MissingPictureGivesAnEmptyStandIn) {
    // The mark limits the search to lines logged after this point, so an earlier message with the
    // same text cannot satisfy the check.
    const uint64_t mark = logMark();
    ZavImage* image = ZavImage::imageAdd(root, "missing-picture.png", 5, 6);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getParent(), root);
    EXPECT_EQ(image->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(image->fetchWidth(), 0);
    EXPECT_TRUE(loggedSince(mark, "missing-picture.png"));
    // Later it can still take a real picture, whole.
    image->imageChange("narrow.png");
    // A sprite that had no texture takes the new picture's full size, here 50 wide. This differs
    // from changing a sprite that already shows a picture, which keeps its old rectangle.
    EXPECT_FLOAT_EQ(image->fetchWidth(), 50);
}

// Unlike imageAdd, these creators return null when the frame is null or its name is unknown, so
// their callers must check the result.
TEST_F(Toolkit, SpriteFrameCreators) {
    EXPECT_EQ(ZavImage::imageAddWithSpriteFrame(nullptr), nullptr);
    const uint64_t mark = logMark();
    EXPECT_EQ(ZavImage::imageAddWithSpriteFrameName("not-a-frame"), nullptr);
    EXPECT_TRUE(loggedSince(mark, "Invalid spriteFrameName: not-a-frame"));
    stage::SpriteFrame* frame = stage::SpriteFrame::create(
        stage::TextureCache::getInstance()->textureForKey("big.png"), stage::Rect{10, 20, 30, 40});
    ZavImage* image = ZavImage::imageAddWithSpriteFrame(frame);
    ASSERT_NE(image, nullptr);
    // The sprite shows the 30 x 40 piece starting at (10, 20), as the frame says, and not the
    // whole 200 x 300 picture.
    EXPECT_EQ(image->getTextureRect(), (stage::Rect{10, 20, 30, 40}));
}

TEST_F(Toolkit, AccessorsSetWhatTheyName) {
    ZavImage* image = ZavImage::imageAdd(root, "wide.png");
    ZavImage* child = ZavImage::imageAdd(image, "narrow.png");
    // The second child is a control: only child is reordered below, so this one must keep z order
    // 0.
    ZavImage* other = ZavImage::imageAdd(image, "narrow.png");
    // X and Y are set by separate calls, here and for the scale, and the checks read both, so a
    // setter that overwrote the other axis would fail.
    image->applyPositionX(7);
    image->applyPositionY(8);
    image->applyScaleX(0.5f);
    image->applyScaleY(1.5f);
    image->applyTag(42);
    image->applyAnchorPoint(0, 1);
    image->applyFlipX(true);
    // Picture colours are clamped to 0..255: 300 becomes 255 and -4 becomes 0. The menu item's
    // applyColor, tested further down, treats values above 255 differently.
    image->applyColor(300, 128, -4);
    image->applyReorder(child, 5);
    EXPECT_EQ(image->fetchPosition(), (stage::Vec2{7, 8}));
    EXPECT_FLOAT_EQ(image->fetchPositionX(), 7);
    EXPECT_FLOAT_EQ(image->fetchScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(image->fetchScaleY(), 1.5f);
    EXPECT_EQ(image->fetchTag(), 42);
    EXPECT_EQ(image->getAnchorPoint(), (stage::Vec2{0, 1}));
    EXPECT_TRUE(image->isFlipX());
    EXPECT_EQ(image->getColor(), (stage::Color3B{255, 128, 0}));
    EXPECT_EQ(child->getZOrder(), 5);
    EXPECT_EQ(other->getZOrder(), 0);

    // The anchor switch is stored negated, and read back as stored.
    image->applyIgnoreAnchorePoint(true);
    EXPECT_FALSE(image->isIgnoreAnchorPointForPosition());
    EXPECT_FALSE(image->fetchIgnoreAnchorePoint());
    image->applyIgnoreAnchorePoint(false);
    EXPECT_TRUE(image->fetchIgnoreAnchorePoint());
}

TEST_F(Toolkit, LayersFillTheWindowOrTheGivenSize) {
    ZavLayer* plain = ZavLayer::layerAdd(root);
    // The four numbers are red, green, blue and opacity. With no size given, the layer fills the
    // 320 x 480 window; the next call adds width and height as its last two arguments.
    ZavLayerColor* full = ZavLayer::layerAdd(root, 10, 20, 30, 40);
    ZavLayerColor* sized = ZavLayer::layerAdd(root, 1, 2, 3, 4, 100, 50);
    EXPECT_EQ(plain->getContentSize(), (stage::Size{320, 480}));
    EXPECT_EQ(full->getContentSize(), (stage::Size{320, 480}));
    EXPECT_EQ(full->getColor(), (stage::Color3B{10, 20, 30}));
    EXPECT_EQ(full->getOpacity(), 40);
    EXPECT_EQ(sized->getContentSize(), (stage::Size{100, 50}));
    EXPECT_EQ(sized->getParent(), root);
    // A new layer takes no touches until they are switched on.
    EXPECT_FALSE(plain->checkTouchEnabled());
    plain->setTouchEnabled(true);
    EXPECT_TRUE(plain->checkTouchEnabled());

    plain->applyPosition(100, 50);
    stage::Vec2 world{120, 70};
    // The layer's position is subtracted from the world point: (120 - 100, 70 - 50) = (20, 20).
    // Root sits at the origin and adds nothing.
    EXPECT_EQ(plain->ZavconvertToNodeSpace(world), (stage::Vec2{20, 20}));
    plain->applyContentSize(10, 20);
    EXPECT_EQ(plain->getContentSize(), (stage::Size{10, 20}));
}

// The btnAdd forms that take a list read like "add all of these", yet they put the first item
// alone into the menu. Further items must be added with addChild or passed through
// btnAddWithArray.
TEST_F(Toolkit, BtnAddKeepsOnlyTheFirstItem) {
    ZavButtonImage* a = ZavButtonImage::imageAdd("wide.png", "narrow.png");
    ZavButtonImage* b = ZavButtonImage::imageAdd("wide.png", "narrow.png");
    ZavButtonImage* c = ZavButtonImage::imageAdd("wide.png", "narrow.png");

    ZavButton* positioned = ZavButton::btnAdd(a, root, 10, 20, b, nullptr);
    EXPECT_EQ(positioned->getChildrenCount(), 1u);
    EXPECT_EQ(positioned->getChildren()[0], a);
    EXPECT_EQ(positioned->fetchPositionX(), 10);
    EXPECT_EQ(positioned->fetchPositionY(), 20);
    EXPECT_EQ(positioned->getParent(), root);

    // b can go into a second menu because the first call ignored it. A node has one parent at a
    // time, so this line also relies on b not having been attached there.
    ZavButton* plain = ZavButton::btnAdd(b, root, c, nullptr);
    EXPECT_EQ(plain->getChildrenCount(), 1u);
    EXPECT_EQ(plain->getChildren()[0], b);

    // The form with the parent in front follows the same rule, and c is still free because the
    // call before skipped it.
    ZavButton* parentFirst = ZavButton::btnAdd(root, c, nullptr);
    EXPECT_EQ(parentFirst->getChildrenCount(), 1u);
    EXPECT_EQ(parentFirst->getChildren()[0], c);
    EXPECT_EQ(parentFirst->getParent(), root);

    // The array form takes every item and is not attached.
    ZavButtonImage* d = ZavButtonImage::imageAdd("wide.png", "narrow.png");
    ZavButtonImage* e = ZavButtonImage::imageAdd("wide.png", "narrow.png");
    ZavButton* all = ZavButton::btnAddWithArray(ZavArray::setObjects(d, e, nullptr));
    EXPECT_EQ(all->getChildrenCount(), 2u);
    EXPECT_EQ(all->getParent(), nullptr);

    // Given a node, applyPosition takes over that node's position numbers. Here a is a child of
    // the menu, so its x is measured in the menu's own space and is used without conversion.
    positioned->applyPosition(a);
    EXPECT_EQ(positioned->fetchPositionX(), a->getPosition().x);
    positioned->applyEnabled(false);
    EXPECT_FALSE(positioned->fetchEnable());
}

// The row is as long as all item sizes plus one padding between neighbours, and it is centred on
// 0. Each item is then placed by its centre. Columns run from the top down, so the first item has
// the largest y.
TEST_F(Toolkit, AlignmentCentresItemsOnTheMenuOrigin) {
    struct Case {
        const char* name;
        bool horizontal;
        float padding;
        std::vector<float> sizes;     // widths (horizontal) or heights (vertical) at scale 1
        std::vector<float> expected;  // x (horizontal) or y (vertical) of each item
    };
    // For three across, the total is 100 + 10 + 50 + 10 + 100 = 270, so the row starts at -135 and
    // the centres are -135 + 50 = -85, then 0, then 85. With the default padding, 100 + 5 + 50 =
    // 155 starts at -77.5 and gives -27.5 and 52.5.
    const std::vector<Case> cases = {
        {"three across, padding 10", true, 10, {100, 50, 100}, {-85, 0, 85}},
        {"default padding 5 across", true, 5, {100, 50}, {-27.5f, 52.5f}},
        {"one item", true, 10, {50}, {0}},
        {"three down, padding 10", false, 10, {100, 50, 100}, {85, 0, -85}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZavButton* menu = ZavButton::create();
        std::vector<ZavButtonImage*> items;
        for (float s : c.sizes) {
            ZavButtonImage* item = ZavButtonImage::imageAdd("wide.png", "wide.png");
            // The content size is set by hand, so the layout depends on the case's numbers and not
            // on the picture, which is the same for all items.
            item->setContentSize(c.horizontal ? stage::Size{s, 40} : stage::Size{40, s});
            menu->addChild(item);
            items.push_back(item);
        }
        if (c.horizontal) {
            // A horizontal case with padding 5 stands for the call without an argument and so
            // checks the default. It does not go through the call that takes a padding.
            if (c.padding == 5) {
                menu->alignItemsHorizontally();
            } else {
                menu->alignItemsHorizontallyWithPadding(c.padding);
            }
        } else {
            menu->alignItemsVerticallyWithPadding(c.padding);
        }
        for (size_t i = 0; i < items.size(); ++i) {
            const stage::Vec2 p = items[i]->getPosition();
            EXPECT_NEAR(c.horizontal ? p.x : p.y, c.expected[i], 1e-4) << i;
            // The other coordinate must stay 0: a row does not move its items up or down, nor a
            // column sideways.
            EXPECT_NEAR(c.horizontal ? p.y : p.x, 0, 1e-4) << i;
        }
    }
    // Scaled items count with their scaled size.
    ZavButton* menu = ZavButton::create();
    ZavButtonImage* a = ZavButtonImage::imageAdd("wide.png", "wide.png");
    ZavButtonImage* b = ZavButtonImage::imageAdd("wide.png", "wide.png");
    a->applyScale(0.5f);  // 50 wide
    menu->addChild(a);
    menu->addChild(b);  // 100 wide
    menu->alignItemsHorizontallyWithPadding(10);
    // total 50 + 10 + 100 = 160, so the row starts at -80.
    EXPECT_NEAR(a->getPosition().x, -80 + 25, 1e-4);
    // 60 is the first item's scaled width plus the padding, and 50 is half of the second item, so
    // its centre is at 30 and its right edge at 80, opposite the start at -80.
    EXPECT_NEAR(b->getPosition().x, -80 + 60 + 50, 1e-4);
}

// The three pictures are the normal, selected and disabled ones, in that order.
TEST_F(Toolkit, ButtonImageColourAndPictures) {
    ZavButtonImage* item = ZavButtonImage::imageAdd("wide.png", "narrow.png", "big.png");
    // The item's colour parts follow the alpha rule, not the picture's clamping: 127.9 is cut to
    // 127, -3 gives 0, and 256 wraps to 0 where a ZavImage would store 255.
    item->applyColor(127.9f, -3, 256);
    EXPECT_EQ(item->getColor(), (stage::Color3B{127, 0, 0}));
    item->applyEnabled(false);
    EXPECT_FALSE(item->fetchEnable());
    EXPECT_EQ(item->getShownImage(), item->getDisabledImage());
    item->changeNormalImage("big.png");
    // The item is still disabled and shows its third picture, so the change is looked up on the
    // normal image itself and not on the shown one.
    auto* normal = dynamic_cast<stage::Sprite*>(item->getNormalImage());
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getTexture(), stage::TextureCache::getInstance()->textureForKey("big.png"));
}

// Both list forms read arguments until the first null, so the terminator is required and whatever
// follows it is dropped: the a after the null is not in the array.
TEST(ZavArrayAndString, ListsEndAtTheFirstNull) {
    ZavString* a = ZavString::stringWithFormat("frame_%02d.png", 1);
    ZavString* b = ZavString::stringWithFormat("%s-%d", "x", 2);
    ZavArray* array = ZavArray::setObjects(a, b, nullptr, a);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->fetchObjectCount(), 2u);
    EXPECT_STREQ(array->fetchObjectAs<ZavString>(0)->fetchstring(), "frame_01.png");
    EXPECT_STREQ(array->fetchObjectAs<ZavString>(1)->fetchstring(), "x-2");
    EXPECT_EQ(array->fetchObject(2), nullptr);  // out of range: logged, null
    // A list that starts with null gives no array at all, not an empty one, so a caller must check
    // before using the result.
    EXPECT_EQ(ZavArray::setObjects(nullptr, a, nullptr), nullptr);

    // The array holds its elements beyond the pool.
    array->retain();
    stage::AutoreleasePool::instance().drain();
    // Draining took away the pool's reference to the string. The one that remains is the array's.
    EXPECT_EQ(a->referenceCount(), 1u);
    // Adding null is ignored, so the count stays at 2 and the array holds no empty slots.
    array->setObject(nullptr);
    EXPECT_EQ(array->fetchObjectCount(), 2u);
    // This gives up the last reference to the array, which in turn lets go of its strings; a and b
    // must not be used after it.
    array->release();

    // string() is not pooled: the caller owns it.
    ZavString* owned = ZavString::string("hello");
    EXPECT_FALSE(stage::AutoreleasePool::instance().contains(owned));
    owned->applystring("bye");
    EXPECT_STREQ(owned->fetchstring(), "bye");
    // Pairs with string(): the caller has to release the result itself, since no pool will do it.
    owned->release();
}

// particleChange takes no node and leaves the system that is already on the scene alone. The
// checks compare the child count and the life value to show that it does nothing beyond writing a
// log line.
TEST_F(Toolkit, ParticleChangeOnlyLogs) {
    // The named file does not exist, yet a particle system is returned, attached and placed, much
    // as imageAdd does for a missing picture.
    stage::ParticleSystem* p = ZavParticle::particleAdd(root, "no-such.plist", 30, 40);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getParent(), root);
    EXPECT_EQ(p->getPosition(), (stage::Vec2{30, 40}));
    const size_t children = root->getChildrenCount();
    const uint64_t mark = logMark();
    ZavParticle::particleChange("other.plist");
    EXPECT_TRUE(loggedSince(mark, "ZavParticle: particle change not implemented."));
    EXPECT_EQ(root->getChildrenCount(), children);
    EXPECT_FLOAT_EQ(p->getLife(), p->config().life);
}

TEST_F(Toolkit, MemoryManagementDropsCachedPictures) {
    // The sprite on root holds wide.png. The other two pictures have no such user, which is what
    // separates them in the steps below.
    ZavImage::imageAdd(root, "wide.png");
    stage::AutoreleasePool::instance().drain();  // the pictures made in SetUp are held by the cache only
    ZavMemoryManagement::releaseImageCatchForName("narrow.png");
    EXPECT_EQ(stage::TextureCache::getInstance()->textureForKey("narrow.png"), nullptr);
    ZavMemoryManagement::releaseUnusedImageCatch();  // big.png is used by nobody
    EXPECT_EQ(stage::TextureCache::getInstance()->textureForKey("big.png"), nullptr);
    // The sprite still uses this picture, so clearing the unused ones leaves it in the cache.
    EXPECT_NE(stage::TextureCache::getInstance()->textureForKey("wide.png"), nullptr);
    ZavMemoryManagement::fetchImageCatchMemory();
    // Clears the cache even of pictures in use: wide.png goes too, although its sprite is still on
    // root.
    ZavMemoryManagement::releaseAllImageCatch();
    EXPECT_EQ(stage::TextureCache::getInstance()->count(), 0u);
}

// A node counting its timer calls with their times.
class Ticker : public stage::Node {
  public:
    STAGE_CREATE_FUNC(Ticker)
    void tick(float) { calls.push_back(stage::Clock::instance().now()); }
    void update(float) override { ++updates; }
    // Holds the clock's reading at each tick, not the interval passed to it, so the tests measure
    // when calls really happened.
    std::vector<double> calls;
    int updates = 0;
};

// The ticker is put on a running scene so that frames() drives its timers. The scene owns it, and
// the raw pointer is good as long as that scene lives.
class Timers : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        stage::Scene* scene = stage::Scene::create();
        ticker = Ticker::create();
        scene->addChild(ticker);
        runScene(scene);
        // Taken once the scene runs, so the expected times count from the moment a test can
        // schedule something.
        start = stage::Clock::instance().now();
    }
    Ticker* ticker = nullptr;
    double start = 0;
};

TEST_F(Timers, RepeatingTimerWithDelayAndReschedulingRules) {
    // First call after 1 s, then every 5 s, without end.
    ZavTimer::ZavSchedule(ticker, schedule_selector(Ticker::tick), 5, static_cast<uint32_t>(-1), 1);
    // At 60 frames a second this is just over 12 s. Calls fall at about 1, 6 and 11 s, and the
    // next would come at 16 s, hence three. The repeat count of -1 turns into the largest unsigned
    // value and stands for "without end".
    frames(60 * 12 + 1);
    ASSERT_EQ(ticker->calls.size(), 3u);
    // A timer fires on a frame, so a call can be up to one frame off the exact time; the tolerance
    // allows for that and a little rounding.
    EXPECT_NEAR(ticker->calls[0] - start, 1.0, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(ticker->calls[1] - ticker->calls[0], 5.0, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(ticker->calls[2] - ticker->calls[1], 5.0, 1.0 / 60 + 1e-6);
}

TEST_F(Timers, ReschedulingAOneShotOnlyChangesItsInterval) {
    ZavTimer::ZavScheduleOnce(ticker, schedule_selector(Ticker::tick), 1.0f);
    frames(30);
    ZavTimer::ZavScheduleOnce(ticker, schedule_selector(Ticker::tick), 5.0f);  // no second timer
    // The total is now 7.5 s. A second timer would have fired at about 5.5 s, and a restarted one
    // would not have fired at 1 s, so one call at 1 s rules out both.
    frames(60 * 7);
    ASSERT_EQ(ticker->calls.size(), 1u);
    EXPECT_NEAR(ticker->calls[0] - start, 1.0, 1.0 / 60 + 1e-6);
}

TEST_F(Timers, UnschedulePauseAndUpdate) {
    // Without an interval the selector is called once per frame, so frames and calls can be
    // compared directly.
    ZavTimer::ZavSchedule(ticker, schedule_selector(Ticker::tick));
    frames(3);
    EXPECT_EQ(ticker->calls.size(), 3u);
    ZavTimer::ZavPauseSchedulerAndActions(ticker);
    frames(3);
    EXPECT_EQ(ticker->calls.size(), 3u);
    // The timer survived the pause and goes on with one call per frame; the three paused frames
    // are not made up for.
    ZavTimer::ZavResumeSchedulerAndActions(ticker);
    frames(1);
    EXPECT_EQ(ticker->calls.size(), 4u);
    ZavTimer::ZavUnschedule(ticker, schedule_selector(Ticker::tick));
    frames(2);
    EXPECT_EQ(ticker->calls.size(), 4u);

    ZavTimer::ZavScheduleUpdate(ticker);
    frames(2);
    EXPECT_EQ(ticker->updates, 2);
    ZavTimer::ZavUnscheduleUpdate(ticker);
    // Calls update directly, once and without the scheduler. That makes 2 + 1 = 3, and the two
    // frames after it add nothing because the update is already unscheduled.
    ZavTimer::ZavUpdate(ticker, 0.5f);
    frames(2);
    EXPECT_EQ(ticker->updates, 3);

    ZavTimer::ZavSchedule(ticker, schedule_selector(Ticker::tick), 0.1f);
    ZavTimer::ZavUnscheduleAllSelectors(ticker);
    // 12 frames are 0.2 s, long enough for a timer of 0.1 s to have fired if it were still there.
    frames(12);
    EXPECT_EQ(ticker->calls.size(), 4u);

    const uint64_t mark = logMark();
    ZavTimer::ZavScheduleOnce(nullptr, schedule_selector(Ticker::tick), 1);
    EXPECT_TRUE(loggedSince(mark, "ZavTimer: schedule once on a null node"));
}

// A bar owns several states, each a percentage range with a picture. setPercentage looks for a new
// state only when the value leaves the current range, so the picture depends on where the bar came
// from as well as on the value.
TEST_F(Toolkit, ProgressBarSwitchesPictureOnlyWhenLeavingTheRange) {
    // The numbers are the first state's range, 0 to 50, and the starting percentage 20. The bar is
    // not attached to a parent.
    ZavProgressTimerMulti* bar = ZavProgressBar::addProgressBar("wide.png", 0, 50, 20, stage::Vec2{10, 20});
    ASSERT_NE(bar, nullptr);
    stage::AutoreleasePool::instance().drain();
    EXPECT_EQ(bar->referenceCount(), 1u);  // the caller's
    EXPECT_EQ(bar->getType(), stage::ProgressTimerType::Bar);
    EXPECT_FLOAT_EQ(bar->getRotation(), 90);
    EXPECT_EQ(bar->getBarChangeRate(), (stage::Vec2{1, 0}));
    EXPECT_EQ(bar->getMidpoint(), (stage::Vec2{1, 1}));
    EXPECT_FLOAT_EQ(bar->getPercentage(), 20);
    EXPECT_FLOAT_EQ(bar->getScale(), zav::designScale(1));
    EXPECT_EQ(bar->getPosition(), (stage::Vec2{10, 20}));
    EXPECT_EQ(bar->currentState, 0);

    stage::Sprite* first = bar->getSprite();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, bar->states[0].picture);  // a separate sprite of the same picture

    // The arguments are the range, the picture and an optional alpha, which is cut to a whole
    // number like the others: 127.9 becomes 127.
    bar->addState(40, 100, "narrow.png", 127.9f);
    bar->addState(60, 100, "big.png");
    EXPECT_EQ(bar->states[1].picture->getOpacity(), 127);

    bar->setPercentage(45);  // inside the current range: no switch, even though state 1 matches too
    EXPECT_EQ(bar->getSprite(), first);
    EXPECT_EQ(bar->currentState, 0);

    bar->setPercentage(70);  // states 1 and 2 match: the last one wins
    EXPECT_EQ(bar->currentState, 2);
    EXPECT_EQ(bar->getSprite(), bar->states[2].picture);
    EXPECT_FLOAT_EQ(bar->currentFrom, 60);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 70);

    // The same 45 kept state 0 earlier, because the bar was then inside 0..50. Coming from 60..100
    // it is out of range, so all states are searched again and the later match is taken.
    bar->setPercentage(45);  // back below: 0 and 1 match, 1 wins
    EXPECT_EQ(bar->currentState, 1);
    EXPECT_EQ(bar->getSprite(), bar->states[1].picture);
    // The creator handed its reference to the test, which must give it back.
    bar->release();
}

}  // namespace

// Atlas sheets: pictures found by their own file names as views of a sheet, batched together, drawn exactly
// as their loose files at any scale, falling back to the loose file; unused pictures released.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Golden.h"
#include "stage/base/Log.h"
#include "stage/base/Ref.h"
#include "stage/core/FileUtils.h"
#include "stage/nodes/ParticleConfig.h"
#include "stage/nodes/Sprite.h"
#include "stage/nodes/SpriteFrameCache.h"
#include "stage/nodes/TextureMemory.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/TextureAtlas.h"
#include "stage/render/TextureCache.h"

namespace stage {
namespace {

// Width of the border that place() repeats around a picture, so that filtering at an edge meets
// the picture's own colour instead of its neighbour's. Pictures in a sheet need at least twice
// this distance between them.
constexpr int kExtrude = 2;

// A picture with a different colour in every pixel, so any misplaced sample shows. Its corner is
// transparent: an opaque loose file would be kept in 16 bits and no longer match its sheet exactly.
Image patterned(int w, int h, uint8_t base) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.fillRect(x, y, 1, 1, static_cast<uint8_t>(base + x * 29), static_cast<uint8_t>(y * 37), 128,
                         255);
    img.fillRect(w - 1, h - 1, 1, 1, 0, 0, 0, 0);
    return img;
}

// Copies the picture into the sheet at (x, y) with its edges repeated kExtrude pixels outwards.
void place(Image& sheet, const Image& pic, int x, int y) {
    // Runs over the picture and its border. For a picture 12 wide, dx goes from -2 to 13; -2 reads
    // column 0 and 13 reads column 11. The caller leaves room for the border: a picture at x = 4
    // fills columns 2 to 17 of the sheet.
    for (int dy = -kExtrude; dy < pic.height() + kExtrude; ++dy)
        for (int dx = -kExtrude; dx < pic.width() + kExtrude; ++dx) {
            const uint8_t* p =
                pic.pixel(std::clamp(dx, 0, pic.width() - 1), std::clamp(dy, 0, pic.height() - 1));
            sheet.fillRect(x + dx, y + dy, 1, 1, p[0], p[1], p[2], p[3]);
        }
}

// "SIZE<TAB>HASH" of a file as the generator writes them (64-bit FNV-1a).
std::string fingerprint(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream-buffer iterators take the raw bytes; reading with >> would skip whitespace and change
    // both size and hash.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint64_t h = 1469598103934665603ull;
    // The loop variable is unsigned so that bytes above 127 are not sign-extended into the upper
    // bits. The product is meant to wrap at 64 bits.
    for (unsigned char ch : bytes) h = (h ^ ch) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::to_string(bytes.size()) + "\t" + hex;
}

class AtlasTest : public test::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        saved_ = FileUtils::getInstance()->getSearchPaths();
        dir_ = std::make_unique<test::ScratchDir>("atlas");
        const std::string d = dir_->path();
        a_ = patterned(12, 9, 10);
        b_ = patterned(7, 7, 200);
        const Image c = patterned(5, 4, 90);
        ASSERT_TRUE(a_.saveToPng(d + "/a.png"));
        ASSERT_TRUE(b_.saveToPng(d + "/b.png"));
        ASSERT_TRUE(c.saveToPng(d + "/c.png"));
        ASSERT_TRUE(c.saveToPng(d + "/d.png"));
        ASSERT_TRUE(b_.saveToPng(d + "/e.png"));
        Image sheet(40, 20);
        place(sheet, a_, 4, 4);
        place(sheet, b_, 22, 4);
        ASSERT_TRUE(sheet.saveToPng(d + "/atlas-t-0.png"));
        std::ofstream(d + "/atlases.txt") << "# test\n"
                                          << "atlas\tatlas-t-0.png\t40\t20\n"
                                          << "a.png\t4\t4\t12\t9\n"
                                          << "b.png\t22\t4\t7\t7\t" << fingerprint(d + "/b.png") << "\n"
                                          << "e.png\t22\t4\t7\t7\t1\t00000000000000ff\n"  // replaced since
                                          // shipped in the sheet alone: no f.png beside it
                                          << "f.png\t22\t4\t7\t7\t" << fingerprint(d + "/b.png") << "\n"
                                          << "atlas\tatlas-missing-0.png\t64\t64\n"
                                          << "d.png\t2\t2\t5\t4\n";
        FileUtils::getInstance()->setSearchPaths({d});
        TextureAtlas::getInstance()->reset();
        TextureCache::getInstance()->removeAllTextures();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            SpriteFrameCache::getInstance()->removeSpriteFrames();
            TextureCache::getInstance()->removeAllTextures();
            FileUtils::getInstance()->setSearchPaths(saved_);
            TextureAtlas::getInstance()->reset();
        }
        GlTest::TearDown();
    }
    // The frame with the texture drawn alone, near the middle, at that scale and rotation.
    Image drawn(Texture2D* texture, float scale, float rotation = 0) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setPosition(Vec2(48.3f, 47.6f));
        s->setScale(scale);
        s->setRotation(rotation);
        renderer().beginFrame({0, 0, 0, 1});
        s->visit(renderer(), AffineTransform::identity());
        renderer().endFrame();
        return frame();
    }
    std::vector<std::string> saved_;
    std::unique_ptr<test::ScratchDir> dir_;
    Image a_, b_;
};

TEST_F(AtlasTest, PicturesAreViewsOfTheirSheetByFileNameAndBatchTogether) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* a = cache->addImage("a.png");
    Texture2D* b = cache->addImage("b.png");
    Texture2D* c = cache->addImage("c.png");  // not in any sheet
    Texture2D* d = cache->addImage("d.png");  // in a sheet that is not there
    Texture2D* e = cache->addImage("e.png");  // its loose file is not the one the sheet was made from
    ASSERT_TRUE(a && b && c && d && e);
    EXPECT_EQ(e->atlas(), nullptr);
    // Must stop the test here: two null atlases would satisfy the next comparison.
    ASSERT_NE(a->atlas(), nullptr);
    EXPECT_EQ(a->atlas(), b->atlas());
    EXPECT_EQ(a->width(), 12);
    EXPECT_EQ(a->height(), 9);
    EXPECT_EQ(a->path(), dir_->path() + "/a.png");  // the picture's own name, as the game and the dump see it
    EXPECT_EQ(a, cache->addImage("a.png"));
    EXPECT_EQ(c->atlas(), nullptr);
    EXPECT_EQ(d->atlas(), nullptr);
    EXPECT_EQ(d->width(), 5);
    // The frame cache knows sheet pictures by file name without being told.
    SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame("b.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), b);
    EXPECT_EQ(frame->getRect(), Rect(0, 0, 7, 7));
    // Only pictures in a sheet are found this way; a loose file has to be added as a frame first.
    EXPECT_EQ(SpriteFrameCache::getInstance()->findSpriteFrame("c.png"), nullptr);

    struct Case {
        std::vector<Texture2D*> order;
        uint32_t draws;
    };
    // Both sheet pictures draw from one texture, so four sprites in a row make one call. A loose
    // picture in between breaks the run: sheet, loose, sheet is 3. In the last case the first two
    // share a call and the two loose files take one each, although their pixels are equal.
    const Case cases[] = {{{a, b, a, b}, 1}, {{a, c, b}, 3}, {{a, b, c, d}, 3}};
    for (const Case& k : cases) {
        // A new renderer for each case starts its draw count at zero.
        NullRenderer counting;
        counting.beginFrame({0, 0, 0, 1});
        for (Texture2D* t : k.order) {
            Sprite* s = Sprite::createWithTexture(t);
            s->draw(counting, AffineTransform::identity());
        }
        counting.endFrame();
        EXPECT_EQ(counting.stats().drawCalls, k.draws);
    }
}

TEST_F(AtlasTest, DrawsExactlyAsTheLooseFileAtEveryScaleWithoutBleeding) {
    useFrame(96, 96, Size(96, 96));
    Texture2D* view = TextureCache::getInstance()->addImage("a.png");
    RefPtr<Texture2D> loose(Texture2D::createWithFile(dir_->path() + "/a.png"));
    ASSERT_TRUE(view && view->atlas() && loose);
    struct Case {
        float scale, rotation;
    };
    for (const Case& k : {Case{0.3f, 0}, Case{1, 0}, Case{3.7f, 0}, Case{6.5f, 17}, Case{0.55f, 45}}) {
        EXPECT_LE(test::largestDifference(drawn(view, k.scale, k.rotation),
                                          drawn(loose.get(), k.scale, k.rotation)),
                  2)
            << "scale " << k.scale << " rotation " << k.rotation;
    }
}

TEST_F(AtlasTest, ARectangleLargerThanThePictureIsDrawnFromTheLooseFile) {
    Texture2D* view = TextureCache::getInstance()->addImage("a.png");
    ASSERT_TRUE(view && view->atlas());
    Vertex inside[2] = {{{0, 0}, {}, 0, 0}, {{1, 1}, {}, 1, 1}};
    // The call rewrites the texture coordinates in place, from the picture's 0 to 1 range to the
    // sheet's. The picture is at (4, 4) and 12x9 in a 40x20 sheet, so u = 1 becomes (4 + 12) / 40
    // = 0.4 and v = 1 becomes (4 + 9) / 20 = 0.65.
    EXPECT_EQ(view->textureForDrawing(inside, 2), view->atlas());
    EXPECT_FLOAT_EQ(inside[0].u, 4.f / 40);
    EXPECT_FLOAT_EQ(inside[1].u, 16.f / 40);
    EXPECT_FLOAT_EQ(inside[1].v, 13.f / 20);
    // On the sheet, u = 1.5 would be column 4 + 1.5 * 12 = 22, the first column of the
    // neighbouring picture. This is why the loose file is used and the coordinates stay as they
    // were.
    Vertex beyond[2] = {{{0, 0}, {}, 0, 0}, {{1, 1}, {}, 1.5f, 1}};
    Texture2D* drawn = view->textureForDrawing(beyond, 2);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->atlas(), nullptr);
    EXPECT_NE(drawn, view->atlas());
    EXPECT_EQ(drawn->width(), 12);
    EXPECT_FLOAT_EQ(beyond[1].u, 1.5f);  // clamped by the sampler, as for the loose file
}

TEST_F(AtlasTest, APictureShippedOnlyInItsSheetIsDrawnFromTheSheetEvenBeyondItsEdges) {
    useFrame(96, 96, Size(96, 96));
    const uint64_t before = LogTail::instance().lastSequence();
    Texture2D* view = TextureCache::getInstance()->addImage("f.png");
    RefPtr<Texture2D> loose(Texture2D::createWithFile(dir_->path() + "/b.png"));  // the same pixels
    ASSERT_TRUE(view && view->atlas() && loose);
    EXPECT_EQ(view->width(), 7);
    for (float scale : {0.4f, 1.f, 5.3f})
        EXPECT_LE(test::largestDifference(drawn(view, scale), drawn(loose.get(), scale)), 2)
            << "scale " << scale;
    // A rectangle larger than the picture has no loose file to come from: it stays on the sheet, its edge
    // pixels repeated as the sampler's clamp would.
    Vertex beyond[2] = {{{0, 0}, {}, -0.5f, 0}, {{1, 1}, {}, 1.5f, 1}};
    EXPECT_EQ(view->textureForDrawing(beyond, 2), view->atlas());
    EXPECT_FLOAT_EQ(beyond[0].u, 22.f / 40);
    EXPECT_FLOAT_EQ(beyond[1].u, 29.f / 40);
    // A particle system names its picture by file name too.
    ParticleConfig config;
    config.textureFileName = "f.png";
    EXPECT_EQ(loadParticleTexture(config, dir_->path(), "test.plist"), view);
    for (const LogLine& line : LogTail::instance().since(before))
        EXPECT_LT(line.level, LogLevel::Warning) << line.text;
}

TEST_F(AtlasTest, ReleasingUnusedKeepsWhatIsShownAndAddedFrames) {
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Sprite> shown(Sprite::create("a.png"));
    ASSERT_TRUE(shown);
    cache->addImage("b.png");
    cache->addImage("c.png");
    // A frame the cache made by itself does not count as use, so this picture is still released
    // below. The frame added on the next line does count and keeps its texture.
    SpriteFrameCache::getInstance()->findSpriteFrame("b.png");  // made for the sheet
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithFile("d.png"), "kept");  // added
    // Without this the pool would still hold references to the new textures, and they would all
    // look used.
    AutoreleasePool::instance().drain();
    TextureMemory::releaseUnused("test");
    EXPECT_NE(cache->textureForKey("a.png"), nullptr);
    // The sheet is in the cache under its own name and stays as long as one of its pictures is
    // shown.
    EXPECT_NE(cache->textureForKey("atlas-t-0.png"), nullptr);
    EXPECT_EQ(cache->textureForKey("b.png"), nullptr);
    EXPECT_EQ(cache->textureForKey("c.png"), nullptr);
    EXPECT_NE(cache->textureForKey("d.png"), nullptr);
    EXPECT_NE(SpriteFrameCache::getInstance()->findSpriteFrame("kept"), nullptr);
    // The sheet goes with its last shown picture, and comes back on the next request.
    shown.reset();
    TextureMemory::releaseUnused("test");
    EXPECT_EQ(cache->textureForKey("a.png"), nullptr);
    EXPECT_EQ(cache->textureForKey("atlas-t-0.png"), nullptr);
    // A view with an atlas shows that the sheet was loaded again, not replaced by the loose file.
    Texture2D* again = cache->addImage("b.png");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->atlas(), nullptr);
}

// Anonymous memory resident in the process, in kB.
[[maybe_unused]] long residentAnonymousKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
    return 0;
}

// Heap freed between live blocks (the pictures and nodes of a scene gone) stays resident until trimmed:
// releasing the unused pictures also gives those pages back.
TEST(TextureMemory, GivesTheHeapsFreePagesBackToTheSystem) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the C library's own heap only";
#else
    constexpr size_t kBlock = 64 * 1024, kBlocks = 256;  // 16 MB in blocks small enough to stay in the heap
    std::vector<char*> blocks;
    for (size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), static_cast<int>(i + 1), kBlock);
    }
    // Every other block freed: 8 MB of holes between live blocks, none of them the heap's top.
    for (size_t i = 0; i < kBlocks; i += 2) std::free(blocks[i]);
    const long before = residentAnonymousKb();
    const TextureMemory::Released r = TextureMemory::releaseUnused("test");
    const long after = residentAnonymousKb();
    for (size_t i = 1; i < kBlocks; i += 2) std::free(blocks[i]);
    EXPECT_TRUE(r.heapTrimmed);
    EXPECT_GE(before - after, static_cast<long>(kBlock * kBlocks / 2 / 1024 * 3 / 4))
        << before << " -> " << after;
#endif
}

}  // namespace
}  // namespace stage

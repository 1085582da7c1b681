// PNG decoding and encoding, the texture cache, bad picture files and reloading after a lost surface.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "Golden.h"
#include "stage/base/Log.h"
#include "stage/core/FileUtils.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/Texture2D.h"
#include "stage/render/TextureCache.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

// A folder of test-made pictures on the asset search path.
class TextureFiles {
  public:
    // Puts the folder on the search path, so the tests can ask for a picture by its bare name.
    // scratch_ must stay declared before dir_: members are built in the order of declaration, and
    // dir_ is read from it.
    TextureFiles() : scratch_("texture-files"), dir_(scratch_.path()) {
        FileUtils::getInstance()->addSearchPath(dir_, true);
    }
    // Takes out only this folder and puts the rest of the list back. FileUtils outlives the test,
    // and a path left behind would go on taking part in later lookups.
    ~TextureFiles() {
        auto paths = FileUtils::getInstance()->getSearchPaths();
        std::erase(paths, dir_);
        FileUtils::getInstance()->setSearchPaths(paths);
    }
    // Returns the bare name, the form the cache is asked with; a failed save is reported as a test
    // failure, but the name still comes back.
    std::string writePng(const std::string& name, const Image& img) {
        EXPECT_TRUE(img.saveToPng(dir_ + "/" + name));
        return name;
    }
    std::string writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        // Binary mode keeps the bytes exactly as given, and the temporary stream closes the file
        // at the end of the statement. With no bytes the file is still made, with length zero.
        std::ofstream(dir_ + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return name;
    }
    const std::string& dir() const { return dir_; }

  private:
    test::ScratchDir scratch_;
    std::string dir_;
};

Image checker(int w, int h) {
    Image img(w, h);
    // Marks the new image as straight before its pixels are set, so the values written below are
    // plain colours beside their alpha.
    img.unpremultiply();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            // Runs from 0 at the left to 255 at the right; the max keeps a picture one pixel wide
            // from dividing by zero.
            p[0] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
            p[2] = ((x + y) & 1) ? 255 : 0;
            // Alpha stays between 56 and 255 and so never reaches zero, where a premultiplied
            // pixel would lose its colour. In the 7 x 5 picture the last pixel gets 255 - (42 +
            // 12) = 201. Being partly transparent also keeps these pictures from being stored in
            // the smaller form for opaque files.
            p[3] = static_cast<uint8_t>(255 - (x * 7 + y * 3) % 200);
        }
    return img;
}

// Counts lines, not occurrences. The mark has to be taken just before the step under test, since
// the log is shared by the whole process.
size_t linesSince(uint64_t mark, const std::string& fragment) {
    size_t n = 0;
    for (auto& l : LogTail::instance().since(mark))
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

TEST(ImageTest, PngRoundTripPremultipliesOnLoad) {
    Image straight = checker(7, 5);
    std::vector<uint8_t> png;
    ASSERT_TRUE(straight.encodePng(png, true));
    Image back;
    ASSERT_TRUE(back.initWithPngData(png.data(), png.size(), "round trip"));
    ASSERT_EQ(back.width(), 7);
    ASSERT_EQ(back.height(), 5);
    EXPECT_TRUE(back.premultiplied());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const uint8_t* s = straight.pixel(x, y);
            const uint8_t* b = back.pixel(x, y);
            EXPECT_EQ(b[3], s[3]);
            // Premultiplying rounds to whole bytes: pixel 3,2 has red 127 and alpha 228, which
            // gives 113.55, so both 113 and 114 are right.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(b[c], s[c] * s[3] / 255.0, 1.0) << x << "," << y << " c" << c;
        }
    // Encoding a premultiplied image undoes the premultiplication, within rounding.
    std::vector<uint8_t> again;
    ASSERT_TRUE(back.encodePng(again, true));
    Image third;
    ASSERT_TRUE(third.initWithPngData(again.data(), again.size(), "second trip"));
    // Compares all channels of all pixels, alpha included. One step of difference is allowed,
    // since dividing by alpha and multiplying again rounds twice.
    EXPECT_TRUE(std::equal(third.data().begin(), third.data().end(), back.data().begin(),
                           [](uint8_t a, uint8_t b) { return std::abs(a - b) <= 1; }));
}

TEST(ImageTest, RgbSaveDropsAlphaAndLeavesNoTemporaryFile) {
    TextureFiles files;
    Image img(4, 2);
    img.fillRect(0, 0, 4, 2, 10, 20, 30, 255);
    const std::string path = files.dir() + "/rgb.png";
    // The false leaves alpha out of the file, so the 255 read back further down is what the
    // decoder fills in for a picture without alpha.
    ASSERT_TRUE(img.saveToPng(path, false));
    // Looks through the whole folder, because a save that goes through a temporary file could
    // leave that file beside the finished one.
    for (auto& entry : fs::directory_iterator(files.dir()))
        EXPECT_EQ(entry.path().filename().string().find("rgb.png.tmp"), std::string::npos) << "left behind";
    Image back;
    ASSERT_TRUE(back.initWithFile(path));
    EXPECT_EQ(back.pixel(3, 1)[0], 10);
    EXPECT_EQ(back.pixel(3, 1)[2], 30);
    EXPECT_EQ(back.pixel(3, 1)[3], 255);
    // A directory that does not exist: logged, false, nothing crashes.
    uint64_t mark = LogTail::instance().lastSequence();
    EXPECT_FALSE(img.saveToPng(files.dir() + "/missing/dir/x.png"));
    EXPECT_EQ(linesSince(mark, "IMAGE: cannot save"), 1u);
}

TEST(TextureCacheTest, BadFilesGiveNullAndOneLogLineEach) {
    TextureFiles files;
    std::vector<uint8_t> good;
    ASSERT_TRUE(checker(16, 16).encodePng(good));
    std::vector<uint8_t> random(700);
    uint32_t seed = 12345;
    // A small generator with a fixed start, so the noise is the same on every run and a failure
    // can be repeated. The bits from 16 up are used because the lowest bits of such a generator
    // repeat after a short period.
    for (auto& b : random) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
    // A well-formed header that claims 100,000 x 100,000 pixels (40 GB decoded).
    std::vector<uint8_t> huge = good;
    // Width starts at byte 16 and height at byte 20, both with the high byte first: 00 01 86 A0 is
    // 65536 + 34304 + 160 = 100,000.
    for (int off : {16, 20}) {
        huge[off] = 0;
        huge[off + 1] = 0x01;
        huge[off + 2] = 0x86;
        huge[off + 3] = 0xA0;
    }
    // A chunk's CRC covers its type and data, here 4 + 13 = 17 bytes from offset 12, and is stored
    // right behind them at 29. It is made anew so that the header is consistent and only the
    // claimed size is left to object to.
    const uLong crc = crc32(0, huge.data() + 12, 17);
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    // write tells a file that does not exist from one that exists and is empty; both have no
    // bytes.
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        bool write;
    };
    const Case cases[] = {
        {"bad_missing.png", {}, false},
        {"bad_truncated.png", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), true},
        {"bad_header_only.png", std::vector<uint8_t>(good.begin(), good.begin() + 8), true},
        {"bad_random.png", random, true},
        {"bad_empty.png", {}, true},
        {"bad_huge.png", huge, true},
    };
    auto* cache = TextureCache::getInstance();
    for (const Case& c : cases) {
        if (c.write) files.writeBytes(c.name, c.bytes);
        // Taken anew for each file, so the counts below cover just the three requests for this
        // name.
        uint64_t mark = LogTail::instance().lastSequence();
        EXPECT_EQ(cache->addImage(c.name), nullptr) << c.name;
        EXPECT_EQ(cache->addImage(c.name), nullptr) << c.name;
        EXPECT_EQ(Sprite::create(c.name), nullptr) << c.name;
        EXPECT_EQ(linesSince(mark, c.name), 1u) << c.name << ": logged once, with its name";
        // Together with the count above this rules out a second texture message without the name.
        // Two requests to the cache and one through a sprite must share a single line, so a
        // failure has to be remembered; otherwise a missing picture asked for in every frame would
        // flood the log.
        EXPECT_EQ(linesSince(mark, "TEXTURE: "), 1u) << c.name;
    }
}

TEST(ImageTest, TheSizeComesFromTheChunksAndEveryBrokenFileIsRefusedWithItsReason) {
    TextureFiles files;
    std::vector<uint8_t> good;
    ASSERT_TRUE(checker(24, 10).encodePng(good));
    // 45 is the signature, the IHDR chunk and the IEND chunk together (8 + 25 + 12), so a larger
    // file has something between them. The cuts below depend on that.
    ASSERT_GT(good.size(), 45u);
    // Signature (8), then IHDR: length and type (8), width and height (8 of its 13), CRC (4); IEND is the
    // last 12 bytes.
    auto withIhdr = [&](uint32_t w, uint32_t h) {
        // Writes both numbers with the high byte first and leaves the CRC as it was. The cases
        // still expect a reason about the size, so the size has to be judged without the stale CRC
        // getting in first.
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) {
            b[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
            b[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
        }
        return b;
    };
    // The first 33 bytes are the signature and the whole IHDR chunk. Adding the closing chunk
    // gives a file that is well-formed from end to end but has no picture data in it.
    std::vector<uint8_t> noData(good.begin(), good.begin() + 33);
    noData.insert(noData.end(), good.end() - 12, good.end());
    std::vector<uint8_t> renamedHeader = good;
    // Byte 15 is the last letter of the first chunk's type, so IHDR turns into IHDx.
    renamedHeader[15] = 'x';
    std::vector<uint8_t> longChunk = good;   // IHDR claims more data than the file holds
    // The length sits in bytes 8 to 11, so 00 00 00 0D becomes 00 00 10 0D: 4109 bytes instead of
    // 13. The raw pixels of a 24 x 10 picture take less than 1000.
    longChunk[10] = 0x10;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;   // empty: read
    };
    // The cuts end at different places: inside the signature, right after it, in the middle, and
    // just before the last CRC. Even that last one is refused, so a file counts as whole only with
    // its closing chunk complete. The height 8193 is one over the limit of 8192.
    const Case cases[] = {
        {"good.png", good, ""},
        {"empty.png", {}, "not a PNG file"},
        {"short.png", std::vector<uint8_t>(good.begin(), good.begin() + 7), "not a PNG file"},
        {"foreign.png", std::vector<uint8_t>(good.rbegin(), good.rend()), "not a PNG file"},
        {"signature_only.png", std::vector<uint8_t>(good.begin(), good.begin() + 8), "truncated data"},
        {"half.png", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), "truncated data"},
        {"no_end_crc.png", std::vector<uint8_t>(good.begin(), good.end() - 4), "truncated data"},
        {"long_chunk.png", longChunk, "truncated data"},
        {"renamed_header.png", renamedHeader, "IHDR not first"},
        {"no_data.png", noData, "no image data"},
        {"no_pixels.png", withIhdr(0, 10), "image has no pixels"},
        {"too_large.png", withIhdr(24, 8193), "image too large"},
    };
    for (const Case& c : cases) {
        const std::string path = files.dir() + "/" + files.writeBytes(c.name, c.bytes);
        // Starting at -1 shows that a refused file sets both numbers to 0 and does not just leave
        // them untouched.
        int w = -1, h = -1;
        std::string failure;
        const bool ok = Image::readPngSize(path, w, h, failure);
        EXPECT_EQ(ok, *c.reason == 0) << c.name << ": " << failure;
        if (ok) {
            EXPECT_EQ(w, 24) << c.name;
            EXPECT_EQ(h, 10) << c.name;
        } else {
            EXPECT_EQ(w, 0) << c.name;
            EXPECT_EQ(h, 0) << c.name;
            EXPECT_NE(failure.find(std::string("cannot decode ") + path + ": " + c.reason), std::string::npos)
                << c.name << ": " << failure;
        }
    }
    int w = -1, h = -1;
    std::string failure;
    // A file that is not there gets a reason of its own, apart from those for files that open but
    // cannot be decoded.
    EXPECT_FALSE(Image::readPngSize(files.dir() + "/missing.png", w, h, failure));
    EXPECT_NE(failure.find("cannot open"), std::string::npos) << failure;
}

TEST(TextureCacheTest, AddRemoveUnusedAndDump) {
    TextureFiles files;
    auto* cache = TextureCache::getInstance();
    // Other tests may have left textures in the shared cache, and the counts below are totals, so
    // it has to start empty.
    cache->removeAllTextures();
    files.writePng("cache_a.png", checker(8, 4));
    files.writePng("cache_b.png", checker(16, 16));
    Texture2D* a = cache->addImage("cache_a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), 8);
    EXPECT_EQ(a->height(), 4);
    EXPECT_EQ(a->contentSize(), Size(8, 4));
    EXPECT_TRUE(a->hasPremultipliedAlpha());
    // The second request must give the same object, so sprites that show one file share one
    // texture.
    EXPECT_EQ(cache->addImage("cache_a.png"), a);
    Texture2D* b = cache->addImage("cache_b.png");
    ASSERT_TRUE(b);
    EXPECT_EQ(cache->count(), 2u);
    AutoreleasePool::instance().drain();  // as at the end of a frame: the cache is the only owner now

    uint64_t mark = LogTail::instance().lastSequence();
    // 8 x 4 and 16 x 16 pixels at 4 bytes each: 128 + 1024 = 1152. The pictures are partly
    // transparent, so they take the full 4 bytes.
    EXPECT_EQ(cache->dumpCachedTextureInfo(), 8u * 4 * 4 + 16u * 16 * 4);
    EXPECT_EQ(linesSince(mark, "\"cache_a.png\""), 1u);
    EXPECT_EQ(linesSince(mark, "\"cache_b.png\""), 1u);
    EXPECT_EQ(linesSince(mark, "2 textures"), 1u);

    {
        RefPtr<Sprite> user(Sprite::createWithTexture(a));  // a is in use, b is not
        cache->removeUnusedTextures();
        EXPECT_EQ(cache->textureForKey("cache_a.png"), a);
        EXPECT_EQ(cache->textureForKey("cache_b.png"), nullptr);
        // Only the cache lets go here. A sprite that still shows the texture keeps it alive, which
        // the width read below depends on.
        cache->removeTextureForKey("cache_a.png");
        EXPECT_EQ(cache->count(), 0u);
        EXPECT_EQ(user->getTexture()->width(), 8);  // the sprite still holds it
    }
    ASSERT_TRUE(cache->addImage("cache_a.png"));
    // Drops the references still waiting in the pool, so the texture is taken out by pointer while
    // the cache is its only owner.
    AutoreleasePool::instance().drain();
    cache->removeTexture(cache->textureForKey("cache_a.png"));
    EXPECT_EQ(cache->count(), 0u);
    cache->addImage("cache_a.png");
    cache->addImage("cache_b.png");
    cache->removeAllTextures();
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_EQ(cache->totalBytes(), 0u);
}

TEST(TextureCacheTest, AReplacedFileLoadsAgainAndALateFileIsFound) {
    TextureFiles files;
    auto* cache = TextureCache::getInstance();
    // The studio's snapshot: absent at first, then written, then rewritten with other content.
    uint64_t mark = LogTail::instance().lastSequence();
    EXPECT_EQ(cache->addImage("snapshot.png"), nullptr);
    EXPECT_EQ(cache->addImage("snapshot.png"), nullptr);
    EXPECT_EQ(linesSince(mark, "snapshot.png"), 1u);
    // The two failed requests above left one log line, so the failure was remembered. That memory
    // must not outlast the file's absence, or a picture written later would stay missing until a
    // restart.
    files.writePng("snapshot.png", checker(8, 8));
    // Held by a counted pointer, so the old texture survives being replaced. Its address then
    // cannot be reused either, which is what makes the comparison with the second one meaningful.
    RefPtr<Texture2D> first(cache->addImage("snapshot.png"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 8);
    EXPECT_EQ(cache->addImage("snapshot.png"), first.get());  // unchanged: the same texture
    files.writePng("snapshot.png", checker(12, 6));
    Texture2D* second = cache->addImage("snapshot.png");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first.get());
    EXPECT_EQ(second->width(), 12);
    EXPECT_EQ(first->width(), 8);  // a sprite still showing the old one keeps it
    // A vanished file keeps its texture.
    fs::remove(files.dir() + "/snapshot.png");
    EXPECT_EQ(cache->addImage("snapshot.png"), second);
    // The file is gone but its texture is still cached under this name, so it is taken out by hand
    // before the next test.
    cache->removeTextureForKey("snapshot.png");
}

class TextureReloadTest : public test::GlTest {};

TEST_F(TextureReloadTest, EverySpriteStillDrawsAfterTheSurfaceIsRecreated) {
    TextureFiles files;
    auto* cache = TextureCache::getInstance();
    cache->removeAllTextures();
    Image red(16, 16), green(16, 16);
    red.fillRect(0, 0, 16, 16, 255, 0, 0, 255);
    green.fillRect(0, 0, 16, 16, 0, 255, 0, 255);
    files.writePng("reload_red.png", red);
    RefPtr<Sprite> fromFile(Sprite::create("reload_red.png"));
    RefPtr<Texture2D> made(Texture2D::createWithImage(green));  // not from a file: keeps its pixels
    RefPtr<Sprite> fromMemory(Sprite::createWithTexture(made.get()));
    // Both must exist before the lambda below visits them.
    ASSERT_TRUE(fromFile && fromMemory);
    fromFile->setPosition(20, 50);
    fromMemory->setPosition(80, 50);
    // Stage units and pixels are the same here, so positions can be read as pixel columns. The
    // sprites cover columns 12 to 28 and 72 to 88, which leaves column 50 as background, and row
    // 50 is the middle whichever way up the frame is read.
    useFrame(100, 100, Size(100, 100));
    auto draw = [&] {
        renderer().beginFrame({0, 0, 0, 1});
        fromFile->visit(renderer(), AffineTransform::identity());
        fromMemory->visit(renderer(), AffineTransform::identity());
        renderer().endFrame();
        return frame();
    };
    auto check = [](const Image& img, const char* when) {
        EXPECT_EQ(img.pixel(20, 50)[0], 255) << when;
        EXPECT_EQ(img.pixel(80, 50)[1], 255) << when;
        EXPECT_EQ(img.pixel(50, 50)[0], 0) << when;
    };
    check(draw(), "before");
    // Two rounds, because the first reload must leave everything in a state from which it can be
    // reloaded again.
    for (int round = 0; round < 2; ++round) {
        // The order counts: a new context first, then the surface at its size, then the renderer's
        // own objects, and the textures last. The texture made from memory was not loaded through
        // the cache, yet it has to come back as well.
        ASSERT_TRUE(surface().recreateContext());
        ASSERT_TRUE(surface().resize(100, 100));
        ASSERT_TRUE(renderer().reloadAfterContextLoss());
        cache->reloadAllTextures();
        useFrame(100, 100, Size(100, 100));
        check(draw(), "after a lost surface");
    }
    cache->removeAllTextures();
}

TEST_F(TextureReloadTest, UpdatedPixelsAreUploadedAgain) {
    useFrame(10, 10, Size(10, 10));
    Image red(4, 4);
    red.fillRect(0, 0, 4, 4, 255, 0, 0, 255);
    RefPtr<Texture2D> t(Texture2D::createWithImage(red));
    RefPtr<Sprite> s(Sprite::createWithTexture(t.get()));
    // Stretches the 4 x 4 picture by 2.5 to fill the whole 10 x 10 frame, so the middle pixel is
    // far from any edge.
    s->setScale(10.f / 4);
    s->setPosition(5, 5);
    for (int pass = 0; pass < 2; ++pass) {
        renderer().beginFrame({0, 0, 0, 1});
        s->visit(renderer(), AffineTransform::identity());
        renderer().endFrame();
        Image img = frame();
        // The first pass looks at the red channel and the second at the blue one, since the
        // picture is refilled with blue and handed to the texture in between. A texture that kept
        // its first upload would fail the second pass.
        EXPECT_EQ(img.pixel(5, 5)[pass == 0 ? 0 : 2], 255) << "pass " << pass;
        red.fillRect(0, 0, 4, 4, 0, 0, 255, 255);
        t->updateWithImage(red);
    }
}

// An opaque picture file is kept in 16 bits a pixel and drawn within one 5-6-5 step of the same picture in
// 8-bit RGBA (which one transparent pixel keeps it in), with the average colour of every 4 x 4 patch kept:
// colours between two 5-6-5 levels (a smooth sky) do not fall into flat bands.
TEST_F(TextureReloadTest, OpaqueFilesTakeHalfTheMemoryAndKeepTheirColours) {
    TextureFiles files;
    auto* cache = TextureCache::getInstance();
    cache->removeAllTextures();
    constexpr int kW = 64, kH = 32;
    // Each channel stays within a byte: red ends at 63 * 4 + 3 = 255, green at 31 * 8 + 7 = 255,
    // and blue falls from 255 to 3.
    Image opaque(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            opaque.fillRect(x, y, 1, 1, static_cast<uint8_t>(x * 4 + y % 4),
                            static_cast<uint8_t>(y * 8 + x % 8), static_cast<uint8_t>(255 - x * 4), 255);
    // 4 x 4 patches of one colour half-way between two 5-6-5 levels, where plain rounding is off by half
    // a step in every pixel.
    opaque.fillRect(0, 0, 16, 16, 103, 123, 169, 255);  // 12.5 / 31, 30.5 / 63 and 20.5 / 31
    // Made after the even patch is drawn, so the two files differ in a single pixel.
    Image holed = opaque;
    holed.fillRect(kW - 1, kH - 1, 1, 1, 0, 0, 0, 0);
    files.writePng("opaque.png", opaque);
    files.writePng("holed.png", holed);
    useFrame(kW, kH, Size(kW, kH));
    struct Case {
        const char* name;
        Texture2D::Format format;
        size_t bytesPerPixel;
    };
    Image shown[2];
    int i = 0;
    for (const Case& c : {Case{"opaque.png", Texture2D::Format::Rgb565, 2},
                          Case{"holed.png", Texture2D::Format::Rgba8888, 4}}) {
        RefPtr<Sprite> s(Sprite::create(c.name));
        ASSERT_TRUE(s) << c.name;
        // With the anchor at zero and no position set, the picture covers the frame exactly, one
        // picture pixel to one frame pixel.
        s->setAnchorPoint(Vec2(0, 0));
        renderer().beginFrame({0, 0, 0, 1});
        s->visit(renderer(), AffineTransform::identity());
        renderer().endFrame();
        // Slot 0 is the 16-bit picture and slot 1 the 8-bit one it is measured against, in the
        // order of the list above.
        shown[i++] = frame();
        EXPECT_EQ(s->getTexture()->format(), c.format) << c.name;
        // 64 x 32 pixels take 4096 bytes in the small format and 8192 in the full one.
        EXPECT_EQ(s->getTexture()->memoryBytes(), kW * kH * c.bytesPerPixel) << c.name;
    }
    const int step[3] = {8, 4, 8};  // one step of 5, 6 and 5 bits, rounded down
    int worst[3] = {0, 0, 0};
    double worstPatch[3] = {0, 0, 0};
    for (int py = 0; py < kH; py += 4)
        for (int px = 0; px < kW; px += 4) {
            // Leaves out the patches in both right-hand corners, since one of them holds the
            // transparent pixel that only the second picture has.
            if (px >= kW - 4 && (py < 4 || py >= kH - 4)) continue;  // away from the hole, whichever way up
            int sum[3] = {0, 0, 0};
            for (int y = py; y < py + 4; ++y)
                for (int x = px; x < px + 4; ++x)
                    for (int ch = 0; ch < 3; ++ch) {
                        const int d = shown[0].pixel(x, y)[ch] - shown[1].pixel(x, y)[ch];
                        worst[ch] = std::max(worst[ch], std::abs(d));
                        // Summed with its sign, so pixels a little too bright and a little too
                        // dark cancel out, while worst above takes the size of each single error.
                        sum[ch] += d;
                    }
            if (px < 16 && py < 16)  // the patches of one colour
                for (int ch = 0; ch < 3; ++ch)
                    worstPatch[ch] = std::max(worstPatch[ch], std::abs(sum[ch] / 16.0));
        }
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_LE(worst[ch], step[ch]) << "channel " << ch;
        EXPECT_LE(worstPatch[ch], 1.0) << "mean of a 4 x 4 patch of one colour, channel " << ch;
    }
    cache->removeAllTextures();
}

// A picture file of a single colour is kept as one pixel, keeps its own size and draws as the whole
// picture does, at any scale and angle.
TEST_F(TextureReloadTest, ASingleColourFileIsOnePixelAndDrawsAsTheWholePicture) {
    TextureFiles files;
    auto* cache = TextureCache::getInstance();
    cache->removeAllTextures();
    Image tint(48, 40);
    tint.unpremultiply();
    tint.fillRect(0, 0, 48, 40, 30, 60, 200, 150);
    files.writePng("tint.png", tint);
    Image decoded;
    // The same file decoded by hand and uploaded in full is the picture to compare with, so both
    // start from identical pixels.
    ASSERT_TRUE(decoded.initWithFile(files.dir() + "/tint.png"));
    RefPtr<Texture2D> whole(Texture2D::createWithImage(decoded));  // all its pixels
    Texture2D* file = cache->addImage("tint.png");
    ASSERT_TRUE(file && whole);
    EXPECT_EQ(file->width(), 48);
    EXPECT_EQ(file->height(), 40);
    useFrame(96, 96, Size(96, 96));
    // The fractional position, the scale of 1.7 and the turned case put the edges between pixels,
    // where a one-pixel texture would most easily differ from a full one.
    for (float angle : {0.f, 33.f}) {
        Image shots[2];
        int i = 0;
        for (Texture2D* t : {file, whole.get()}) {
            RefPtr<Sprite> s(Sprite::createWithTexture(t));
            s->setPosition(Vec2(47.5f, 48.3f));
            s->setScale(1.7f);
            s->setRotation(angle);
            // The colour is partly transparent, so a background that is not black also shows a
            // difference in alpha.
            renderer().beginFrame({0.1f, 0.2f, 0.1f, 1});
            s->visit(renderer(), AffineTransform::identity());
            renderer().endFrame();
            shots[i++] = frame();
        }
        EXPECT_LE(test::largestDifference(shots[0], shots[1]), 1) << "angle " << angle;
    }
    // Decided when the file was decoded, at its first upload; the picture keeps its own size.
    EXPECT_EQ(file->storageWidth(), 1);
    EXPECT_EQ(file->storageHeight(), 1);
    // One pixel of 4 bytes, where the whole 48 x 40 picture would take 7680.
    EXPECT_EQ(file->memoryBytes(), 4u);
    EXPECT_EQ(file->width(), 48);
    cache->removeAllTextures();
}

}  // namespace
}  // namespace stage

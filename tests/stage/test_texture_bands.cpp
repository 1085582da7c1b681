// A picture file uploaded a band of rows at a time ends up as the same texture as the file decoded whole:
// the same storage (5-6-5 when no pixel is transparent, one pixel for a single colour) and the same pixels
// drawn, whichever band first breaks the single colour or the opacity; a file whose compressed data is
// damaged draws nothing and is logged once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Golden.h"
#include "stage/base/Log.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/ImagePrefetch.h"
#include "stage/render/Texture2D.h"

namespace stage {
namespace {

class TextureBands : public test::GlTest {};

// Wide enough that a band is 20 rows: the 64 rows are four bands.
constexpr int kW = 2048, kH = 64;

Image pictureOf(const std::function<void(int x, int y, uint8_t* rgba)>& paint) {
    Image img(kW, kH);
    img.unpremultiply();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) paint(x, y, img.pixel(x, y));
    return img;
}

void gradient(int x, int y, uint8_t* p) {
    p[0] = static_cast<uint8_t>(x * 255 / (kW - 1));
    p[1] = static_cast<uint8_t>(y * 4);
    p[2] = static_cast<uint8_t>((x + y) % 251);
    p[3] = 255;
}

void teal(uint8_t* p, uint8_t alpha = 255) {
    p[0] = 20;
    p[1] = 140;
    p[2] = 130;
    p[3] = alpha;
}

TEST_F(TextureBands, EveryWayABandBreaksTheColourOrTheOpacityGivesTheTextureOfTheWholeFile) {
    test::ScratchDir dir("texture-bands");
    struct Case {
        const char* name;
        Image picture;
        Texture2D::Format format;
        bool onePixel;
    };
    const Case cases[] = {
        {"one_colour", pictureOf([](int, int, uint8_t* p) { teal(p); }), Texture2D::Format::Rgb565, true},
        {"one_colour_see_through", pictureOf([](int, int, uint8_t* p) { teal(p, 128); }),
         Texture2D::Format::Rgba8888, true},
        {"one_colour_then_gradient",   // two bands and a half of one colour, opaque throughout
         pictureOf([](int x, int y, uint8_t* p) { y < 45 ? teal(p) : gradient(x, y, p); }),
         Texture2D::Format::Rgb565, false},
        {"opaque_then_a_clear_pixel",   // 5-6-5 for three bands, then RGBA from the top
         pictureOf([](int x, int y, uint8_t* p) {
             gradient(x, y, p);
             if (y == 62 && x == 1000) p[3] = 0;
         }),
         Texture2D::Format::Rgba8888, false},
        {"one_colour_then_opaque_then_clear",
         pictureOf([](int x, int y, uint8_t* p) {
             y < 25 ? teal(p) : gradient(x, y, p);
             if (y == 63 && x == 7) p[3] = 90;
         }),
         Texture2D::Format::Rgba8888, false},
        {"clear_from_the_top", pictureOf([](int x, int y, uint8_t* p) {
             gradient(x, y, p);
             p[3] = static_cast<uint8_t>(x % 256);
         }),
         Texture2D::Format::Rgba8888, false},
    };
    useFrame(kW, kH, Size(kW, kH));
    auto drawn = [&](Texture2D* t) {
        RefPtr<Sprite> s(Sprite::createWithTexture(t));
        s->setAnchorPoint({0, 0});
        renderer().beginFrame({0.2f, 0.1f, 0.3f, 1});
        s->visit(renderer(), AffineTransform::identity());
        renderer().endFrame();
        return frame();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string streamedPath = dir.path() + "/" + c.name + ".png";
        const std::string wholePath = dir.path() + "/" + c.name + "_whole.png";
        ASSERT_TRUE(c.picture.saveToPng(streamedPath));
        ASSERT_TRUE(c.picture.saveToPng(wholePath));
        // The reference: decoded whole ahead of time, as the launch does for the first scene.
        ImagePrefetch::instance().prefetch({wholePath});
        ImagePrefetch::instance().waitForDecodes();
        RefPtr<Texture2D> whole(Texture2D::createWithFile(wholePath));
        RefPtr<Texture2D> streamed(Texture2D::createWithFile(streamedPath));
        ASSERT_TRUE(whole && streamed);
        const Image wholeShown = drawn(whole.get());
        const Image streamedShown = drawn(streamed.get());
        EXPECT_EQ(whole->format(), c.format);
        EXPECT_EQ(streamed->format(), c.format);
        EXPECT_EQ(streamed->storageWidth(), c.onePixel ? 1 : kW);
        EXPECT_EQ(streamed->storageHeight(), c.onePixel ? 1 : kH);
        EXPECT_EQ(streamed->storageWidth(), whole->storageWidth());
        EXPECT_EQ(streamed->memoryBytes(), whole->memoryBytes());
        EXPECT_EQ(Texture2D::decodedWaiting().count, 0u) << "nothing held once uploaded";
        ASSERT_EQ(streamedShown.data().size(), wholeShown.data().size());
        EXPECT_TRUE(streamedShown.data() == wholeShown.data()) << "the same pixels drawn";
    }
}

TEST_F(TextureBands, AFileWhoseImageDataIsDamagedDrawsNothingAndIsLoggedOnce) {
    test::ScratchDir dir("texture-bands-damaged");
    const Image picture = pictureOf(gradient);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(picture.encodePng(bytes));
    // The compressed data past the header, overwritten: the chunks still walk, the decoding fails.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] ^= 0x5a;
    const std::string path = dir.path() + "/damaged.png";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    RefPtr<Texture2D> damaged(Texture2D::createWithFile(path));
    ASSERT_TRUE(damaged) << "the header and the chunks are sound";
    useFrame(kW, kH, Size(kW, kH));
    RefPtr<Sprite> s(Sprite::createWithTexture(damaged.get()));
    s->setAnchorPoint({0, 0});
    const uint64_t mark = LogTail::instance().lastSequence();
    for (int i = 0; i < 3; ++i) {
        renderer().beginFrame({0, 0, 1, 1});
        s->visit(renderer(), AffineTransform::identity());
        renderer().endFrame();
    }
    size_t lines = 0;
    for (const LogLine& l : LogTail::instance().since(mark))
        lines += l.text.find("cannot decode " + path) != std::string::npos;
    EXPECT_EQ(lines, 1u);
    EXPECT_EQ(damaged->backendHandle(), 0u);
    EXPECT_EQ(Texture2D::decodedWaiting().count, 0u);
    const Image shown = frame();
    EXPECT_EQ(shown.pixel(kW / 2, kH / 2)[2], 255) << "the clear colour only";
    EXPECT_EQ(shown.pixel(kW / 2, kH / 2)[0], 0);
}

}  // namespace
}  // namespace stage

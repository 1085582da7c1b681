// ImagePrefetch: pictures decoded on worker threads and taken by Image::initWithFile, with the same pixels
// and the same failures as a decode on the spot; and the PNG decoder's two row paths (plain and interlaced).
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Golden.h"
#include "stage/base/Log.h"
#include "stage/render/Image.h"
#include "stage/render/ImagePrefetch.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

// A picture with every alpha from opaque to clear, so premultiplication shows.
Image gradient(int w, int h, uint8_t tint) {
    // The width is widened to size_t first, so the whole product for the buffer size is computed
    // in size_t and not in int.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Both w and h must be at least 2, since the divisors are w - 1 and h - 1. With w =
            // 64, x runs from 0 to 63 and red from 0 to exactly 255.
            p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
            p[1] = tint;
            p[2] = static_cast<uint8_t>(y * 255 / (h - 1));
            // Alpha grows along the diagonal: 0 in the top left corner, and at 64 x 48 the last
            // pixel gives (63 + 47) * 255 / 110 = 255.
            p[3] = static_cast<uint8_t>((x + y) * 255 / (w + h - 2));
        }
    // The false marks the pixels as straight alpha, not yet multiplied by it.
    return Image(w, h, std::move(rgba), false);
}

// Writes straight RGBA pixels as an Adam7-interlaced PNG (Image only writes plain ones).
bool writeInterlaced(const std::string& path, const Image& straight) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error handlers were given above, so libpng reports a failure in any later call by jumping
    // back here; this branch then frees both structs and closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(straight.width()),
                 static_cast<png_uint_32>(straight.height()), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Adam7 goes over the picture in several passes, so png_write_image needs pointers to all the
    // rows at once and makes the passes itself. The const_cast is there only because libpng's row
    // type is not const.
    std::vector<png_bytep> rows(static_cast<size_t>(straight.height()));
    for (int y = 0; y < straight.height(); ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(straight.pixel(0, y));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so a failed last write shows up only in this
    // result.
    return std::fclose(f) == 0;
}

// The prefetch queue is one instance shared by the whole process, so it is emptied before and
// after each test; otherwise a picture left by one test would count in the next one's
// pendingCount() or log lines. Each test writes its files into a scratch folder of its own.
class ImagePrefetchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ImagePrefetch::instance().discardUnclaimed();
        scratch_ = std::make_unique<test::ScratchDir>("image_prefetch");
        dir_ = scratch_->path();
    }
    // Runs before the fixture's members are destroyed, so the queue is empty by the time scratch_
    // goes.
    void TearDown() override { ImagePrefetch::instance().discardUnclaimed(); }

    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand in a
    // function that returns a string.
    std::string write(const std::string& name, const Image& image) {
        const std::string path = dir_ + "/" + name;
        EXPECT_TRUE(image.saveToPng(path));
        return path;
    }
    std::string writeBytes(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Log lines written since `mark` that contain the fragment.
    static std::vector<std::string> linesWith(uint64_t mark, const std::string& fragment) {
        std::vector<std::string> out;
        for (const LogLine& l : LogTail::instance().since(mark))
            if (l.text.find(fragment) != std::string::npos) out.push_back(l.text);
        return out;
    }

    std::unique_ptr<test::ScratchDir> scratch_;
    std::string dir_;
};

TEST_F(ImagePrefetchTest, PrefetchedPicturesAreTheOnesADecodeGivesAndAreTakenOnce) {
    const std::string a = write("a.png", gradient(64, 48, 40));
    const std::string b = write("b.png", gradient(33, 17, 200));
    Image directA, directB;
    std::string failure;
    // decodeFile gives the reference pixels directly, before anything has been queued.
    ASSERT_TRUE(directA.decodeFile(a, failure)) << failure;
    ASSERT_TRUE(directB.decodeFile(b, failure)) << failure;

    ImagePrefetch& prefetch = ImagePrefetch::instance();
    prefetch.prefetch({a, b, a, ""});  // the repeat and the empty path are skipped
    EXPECT_EQ(prefetch.pendingCount(), 2u);
    // One taken at once (waiting for its worker if need be), one after the workers are done.
    Image fromA;
    ASSERT_TRUE(fromA.initWithFile(a));
    prefetch.waitForDecodes();
    // Checked once the workers are idle, so a late result for a picture already taken would be
    // noticed here.
    EXPECT_FALSE(prefetch.holds(a));
    EXPECT_TRUE(prefetch.holds(b));
    Image fromB;
    ASSERT_TRUE(fromB.initWithFile(b));
    EXPECT_EQ(prefetch.pendingCount(), 0u);
    // The pairs hold pointers, so the images are compared in place and not copied.
    for (const auto& [got, want] : {std::pair{&fromA, &directA}, std::pair{&fromB, &directB}}) {
        EXPECT_EQ(got->width(), want->width());
        EXPECT_EQ(got->height(), want->height());
        EXPECT_TRUE(got->premultiplied());
        EXPECT_EQ(got->data(), want->data());
    }
    // Taken means gone: a second load decodes the file again, as any load does.
    Image again;
    ASSERT_TRUE(again.initWithFile(a));
    EXPECT_EQ(again.data(), directA.data());
}

// For each bad file, decodeFile supplies the expected reason; the same file then goes through
// prefetch and initWithFile, which must log that very text a single time.
TEST_F(ImagePrefetchTest, FailuresGiveTheLineADecodeOnTheSpotGivesOnce) {
    std::string png;
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(gradient(40, 40, 90).encodePng(bytes));
        // The encoded picture is kept as a string so that the cases below can cut and patch it.
        png.assign(bytes.begin(), bytes.end());
    }
    struct Case {
        const char* what;
        std::string path;
    };
    // The corrupt case keeps its length: bytes 60 to 99 are overwritten with 40 others. The
    // signature and header chunk fill the first 33 bytes (8 + 25), so they stay intact. The
    // picture must encode to at least 100 bytes, or substr(100) would throw.
    const std::vector<Case> cases = {
        {"missing file", dir_ + "/missing.png"},
        {"not a PNG", writeBytes("text.png", "just some text, no picture")},
        {"truncated", writeBytes("truncated.png", png.substr(0, png.size() / 2))},
        {"corrupt data",
         writeBytes("corrupt.png", png.substr(0, 60) + std::string(40, '\x5a') + png.substr(100))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected;
        Image probe;
        ASSERT_FALSE(probe.decodeFile(c.path, expected));
        ASSERT_FALSE(expected.empty());

        // Taken after the probe, so only lines from the prefetch and the load are counted.
        const uint64_t mark = LogTail::instance().lastSequence();
        ImagePrefetch::instance().prefetch({c.path});
        ImagePrefetch::instance().waitForDecodes();
        Image image;
        EXPECT_FALSE(image.initWithFile(c.path));
        EXPECT_TRUE(image.empty());
        // Comparing whole vectors checks the text and the count together: a line from the worker
        // plus another from the load would fail.
        EXPECT_EQ(linesWith(mark, "TEXTURE:"), std::vector<std::string>{expected});
        EXPECT_FALSE(ImagePrefetch::instance().holds(c.path));
    }
}

// A held result, picture or failure, counts only while the file is still the one that was decoded.
TEST_F(ImagePrefetchTest, AFileChangedSinceItsDecodeIsDecodedAfresh) {
    struct Case {
        const char* what;
        bool existsAtFirst;
    };
    for (const Case c : {Case{"replaced picture", true}, Case{"picture that appeared", false}}) {
        SCOPED_TRACE(c.what);
        const std::string path = dir_ + "/changing.png";
        // The second case starts with the picture the first one left, so it must go for the
        // prefetch to find nothing.
        fs::remove(path);
        if (c.existsAtFirst) write("changing.png", gradient(20, 20, 10));
        ImagePrefetch::instance().prefetch({path});
        // Without this wait a worker might open the file only after it was replaced, and there
        // would be no outdated result to test.
        ImagePrefetch::instance().waitForDecodes();
        // Written under a temporary name and renamed: another inode, another size.
        write("changing.png", gradient(30, 24, 250));
        Image fresh;
        std::string failure;
        ASSERT_TRUE(fresh.decodeFile(path, failure)) << failure;

        const uint64_t mark = LogTail::instance().lastSequence();
        Image image;
        ASSERT_TRUE(image.initWithFile(path));
        EXPECT_EQ(image.width(), 30);
        EXPECT_EQ(image.data(), fresh.data());
        // In the second case the held result is a failure for a missing file; it must not be
        // logged now that the picture loads.
        EXPECT_TRUE(linesWith(mark, "TEXTURE:").empty());
    }
}

TEST_F(ImagePrefetchTest, WhatNobodyTookIsDroppedWithALineAndTheQueueIsBounded) {
    std::vector<std::string> paths;
    // Two files over the limit, so that exactly two are turned away, with one log line each.
    for (size_t i = 0; i < ImagePrefetch::kMaxFiles + 2; ++i)
        paths.push_back(write("p" + std::to_string(i) + ".png", gradient(8, 8, static_cast<uint8_t>(i))));

    uint64_t mark = LogTail::instance().lastSequence();
    ImagePrefetch& prefetch = ImagePrefetch::instance();
    prefetch.prefetch(paths);
    EXPECT_EQ(prefetch.pendingCount(), ImagePrefetch::kMaxFiles);
    EXPECT_EQ(linesWith(mark, "PREFETCH: more than").size(), 2u);
    EXPECT_FALSE(prefetch.holds(paths.back()));

    Image first;
    ASSERT_TRUE(first.initWithFile(paths[0]));
    mark = LogTail::instance().lastSequence();
    prefetch.discardUnclaimed();
    EXPECT_EQ(prefetch.pendingCount(), 0u);
    const std::vector<std::string> dropped = linesWith(mark, "was prefetched but not used");
    // One less than the limit, because paths[0] was taken; the two files turned away were never
    // held and get no such line.
    EXPECT_EQ(dropped.size(), ImagePrefetch::kMaxFiles - 1);
    EXPECT_TRUE(linesWith(mark, paths[0] + " ").empty());
    EXPECT_EQ(linesWith(mark, "PREFETCH: " + paths[1] + " was prefetched but not used").size(), 1u);

    // The count starts again after the drop, and the dropped files still load.
    prefetch.prefetch({paths.back()});
    // Asked with no wait after the prefetch: a file counts as held from the moment it is queued.
    EXPECT_TRUE(prefetch.holds(paths.back()));
    Image last, dropped1;
    EXPECT_TRUE(last.initWithFile(paths.back()));
    EXPECT_TRUE(dropped1.initWithFile(paths[1]));
}

TEST_F(ImagePrefetchTest, DiscardedFilesGoOnceWhateverTheirStateAndTheOthersStay) {
    // Larger pictures than the others' so that some are still queued or being decoded when discard runs;
    // whichever state each is in, the outcome is the same.
    std::vector<std::string> paths;
    for (size_t i = 0; i < ImagePrefetch::kMaxFiles; ++i)
        paths.push_back(write("d" + std::to_string(i) + ".png", gradient(256, 256, static_cast<uint8_t>(i))));
    std::vector<std::string> gone, kept;
    // Odd indexes are discarded and even ones kept, so both groups are spread over the whole
    // queue.
    for (size_t i = 0; i < paths.size(); ++i) (i % 2 ? gone : kept).push_back(paths[i]);
    const std::string never = write("never.png", gradient(8, 8, 7));

    ImagePrefetch& prefetch = ImagePrefetch::instance();
    const uint64_t mark = LogTail::instance().lastSequence();
    prefetch.prefetch(paths);
    std::vector<std::string> asked = gone;
    asked.push_back(never);  // not prefetched: ignored
    // Called with no wait in between, so it runs against busy workers. The wait that follows lets
    // any decode under way finish, so a discarded picture that came back would be seen below.
    prefetch.discard(asked);
    prefetch.waitForDecodes();

    EXPECT_EQ(prefetch.pendingCount(), kept.size());
    for (const std::string& path : gone) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(prefetch.holds(path));
        EXPECT_EQ(linesWith(mark, "PREFETCH: " + path + " was prefetched but not used").size(), 1u);
        Image image;
        std::string failure;
        // take() is asked directly, since initWithFile would fall back to the disk and hide
        // whether something was still held.
        EXPECT_EQ(prefetch.take(path, image, failure), ImagePrefetch::Outcome::NotPrefetched);
        EXPECT_TRUE(image.initWithFile(path)) << "a discarded file still loads from disk";
    }
    EXPECT_TRUE(linesWith(mark, never).empty());
    for (const std::string& path : kept) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(prefetch.holds(path));
        Image taken, fresh;
        std::string failure;
        ASSERT_EQ(prefetch.take(path, taken, failure), ImagePrefetch::Outcome::Decoded);
        ASSERT_TRUE(fresh.decodeFile(path, failure)) << failure;
        EXPECT_EQ(taken.data(), fresh.data());
    }
    EXPECT_EQ(prefetch.pendingCount(), 0u);
    // Together with the one line per discarded path checked above, this total shows that the kept
    // files logged none.
    EXPECT_EQ(linesWith(mark, "was prefetched but not used").size(), gone.size());
}

TEST_F(ImagePrefetchTest, InterlacedAndPlainFilesDecodeToTheSamePremultipliedPixels) {
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{64, 48}, std::pair{129, 3}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        // A single pixel is given by hand because gradient() would divide by zero at 1 x 1. The
        // sizes also vary the Adam7 passes: 1 x 1 has pixels in the first pass only, and 129 x 3
        // has none in the third, which starts at row 4.
        const Image straight = w > 1 && h > 1 ? gradient(w, h, 128) : Image(w, h, {200, 100, 50, 128}, false);
        const std::string plain = write("plain.png", straight);
        const std::string interlaced = dir_ + "/interlaced.png";
        ASSERT_TRUE(writeInterlaced(interlaced, straight));

        Image expected = straight;
        // The expected pixels come from premultiply() on the source and not from a decode, so an
        // error shared by both row paths would still show.
        expected.premultiply();
        Image a, b;
        ASSERT_TRUE(a.initWithFile(plain));
        ASSERT_TRUE(b.initWithFile(interlaced));
        for (const Image* got : {&a, &b}) {
            EXPECT_TRUE(got->premultiplied());
            EXPECT_EQ(got->width(), w);
            EXPECT_EQ(got->data(), expected.data());
        }
    }
}

}  // namespace
}  // namespace stage

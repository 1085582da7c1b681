#pragma once
// Shared set-up of the kept-drawing tests: the studio fixture, plus the gallery folder's files, drawings
// written into it as a family's earlier visits left them, strokes, and the way home.

#include "tests/game/test_file_size_limit.h"
#include "tests/game/test_studio_support.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/scenes/gallery/GalleryStore.h"
#include "game/scenes/gallery/GalleryView.h"
#include "stage/render/Image.h"

namespace gallerytest {

namespace fs = std::filesystem;
using gametest::FileSizeLimit;

// Pencil 1's red (235, 0, 0), give or take the brush's soft rim.
inline bool isRed(const std::array<int, 3>& c) {
    return c[0] > 180 && c[1] < 90 && c[2] < 90;
}

class GalleryTest : public studiotest::StudioTest {
  protected:
    fs::path galleryDir() const { return out_ / "data" / GalleryStore::kFolder; }

    // The gallery's file names, oldest first.
    std::vector<std::string> keptNames() const {
        std::vector<std::string> names;
        for (const GalleryStore::Entry& e : GalleryStore::list()) names.insert(names.begin(), e.name);
        return names;
    }

    // A drawing an earlier visit kept: "drawing-20260101-000000-NNN.png" (older for a smaller n), a 640 x 960
    // picture of a sky and a meadow with a sun whose place and colour come from n.
    std::string writeDrawing(int n) {
        char name[64];
        std::snprintf(name, sizeof name, "drawing-20260101-%06d-%03d.png", n / 1000, n % 1000);
        fs::create_directories(galleryDir());
        stage::Image picture(640, 960);
        picture.fillRect(0, 0, 640, 600, 120, 200, 240, 255);
        picture.fillRect(0, 600, 640, 360, 90, 190, 80, 255);
        const int x = 60 + (n * 97) % 440, y = 80 + (n * 53) % 360;
        picture.fillRect(x, y, 140, 140, static_cast<uint8_t>(250 - n * 15 % 120),
                         static_cast<uint8_t>(60 + n * 40 % 180), static_cast<uint8_t>(n * 70 % 200), 255);
        EXPECT_TRUE(picture.saveToPng((galleryDir() / name).string(), false));
        return name;
    }
    // Bytes of a file that is no picture of ours, in the gallery under a drawing's name.
    void writeBadDrawing(const std::string& name, bool truncated) {
        fs::create_directories(galleryDir());
        std::ofstream out(galleryDir() / name, std::ios::binary);
        if (!truncated) {
            out << "not a picture at all\n";
            return;
        }
        stage::Image picture(640, 960);
        picture.fillRect(0, 0, 640, 960, 200, 80, 40, 255);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(picture.encodePng(bytes, false));
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size() / 2));
    }

    static std::string fileBytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // A stroke with the chosen paint from a to b (window points), the finger lifted at the end; stroke()
    // then lets the fingers rest until the studio keeps the drawing.
    void quickStroke(stage::Vec2 a, stage::Vec2 b) {
        down(a);
        frames(1);
        slide(a, b);
        up(b);
        frames(1);
    }
    void stroke(stage::Vec2 a, stage::Vec2 b) {
        quickStroke(a, b);
        wait(Design::kRestSeconds + 0.1);
    }
    // The home button, and the title running after it.
    void goHome() {
        tap(centreOf(studio()->homeButton));
        frames(2);
        ASSERT_EQ(runningLayer(), "MainView");
    }
    // The gallery at once, one frame.
    void openGallery() {
        stage::Director::getInstance()->replaceScene(GalleryView::scene());
        frames(1);
        ASSERT_NE(gallery(), nullptr) << runningLayer();
    }
    static GalleryView* gallery() {
        stage::Scene* s = stage::Director::getInstance()->getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<GalleryView*>(s->getChildren().front());
    }

    // The colour (straight RGB) of a picture's pixel at window point p of a 320 x 480 window.
    static std::array<int, 3> colourAt(const stage::Image& picture, stage::Vec2 p) {
        const int x = static_cast<int>(p.x / 320 * picture.width());
        const int y = picture.height() - 1 - static_cast<int>(p.y / 480 * picture.height());
        const uint8_t* px = picture.pixel(x, y);
        return {px[0], px[1], px[2]};
    }
};

}  // namespace gallerytest

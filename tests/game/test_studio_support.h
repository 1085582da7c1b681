#pragma once
// Shared set-up of the drawing-studio tests: the game in-process through the headless runner (generated
// asset pack, virtual clock, GL surface when asked), the studio opened at once with or without a snapshot
// in the writable folder, and the studio's own controls found by their nodes (strip items, tabs, stickers).
// Touches go through the runner's finger path; two-finger events carry both touches, as a phone sends them.

#include "tests/game/test_phase1_support.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/input/ZavScroll.h"
#include "game/input/ZavScrollingMenu.h"
#include "game/scenes/studio/Design.h"
#include "stage/nodes/MenuItem.h"
#include "stage/nodes/RenderTexture.h"
#include "stage/render/Image.h"
#include "tests/support/OpenableFifo.h"

namespace studiotest {

class StudioTest : public phase1test::Phase1Test {
  protected:
    // What lies in the writable folder as "Image_Save.png" when the studio opens.
    // Fifo, Device (a link to /dev/zero), Directory and Huge (100 MB, sparse) are what must never be read.
    enum class Snapshot { None, Picture, Empty, Truncated, NotPng, Fifo, Device, Directory, Huge };

    // The runner (GL when gl), the snapshot file, then the studio at once, one frame.
    void openStudio(bool gl = true, Snapshot snapshot = Snapshot::None) {
        startRunner(gl);
        if (HasFatalFailure() || IsSkipped()) return;
        writeSnapshot(snapshot);
        stage::Director::getInstance()->replaceScene(Design::scene());
        frames(1);
        ASSERT_NE(studio(), nullptr) << runningLayer();
    }

    void writeSnapshot(Snapshot kind) {
        namespace fs = std::filesystem;
        const fs::path file = out_ / "data" / Design::kSnapshot;
        fs::create_directories(file.parent_path());
        fifo_.reset();
        fs::remove_all(file);
        if (kind == Snapshot::None) return;
        if (kind == Snapshot::Fifo) {
            fifo_ = std::make_unique<fezzytest::OpenableFifo>(file.string());
            ASSERT_TRUE(fifo_->made());
            return;
        }
        if (kind == Snapshot::Device) {
            fs::create_symlink("/dev/zero", file);
            return;
        }
        if (kind == Snapshot::Directory) {
            fs::create_directories(file / "inside");
            return;
        }
        if (kind == Snapshot::Picture) {
            // A 320 x 480 picture: green above, blue below, as a snapshot of a scene would fill the window.
            stage::Image image(320, 480);
            image.fillRect(0, 0, 320, 240, 40, 200, 60, 255);
            image.fillRect(0, 240, 320, 240, 40, 60, 200, 255);
            ASSERT_TRUE(image.saveToPng(file.string(), false));
            return;
        }
        std::ofstream out(file, std::ios::binary);
        if (kind == Snapshot::Truncated) {
            stage::Image image(320, 480);
            image.fillRect(0, 0, 320, 480, 200, 100, 50, 255);
            const fs::path whole = out_ / "whole.png";
            ASSERT_TRUE(image.saveToPng(whole.string(), false));
            std::ifstream in(whole, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            out << bytes.substr(0, bytes.size() / 2);
        } else if (kind == Snapshot::NotPng) {
            out << "GIF89a this is no picture of ours\n";
        } else if (kind == Snapshot::Huge) {
            out.close();
            fs::resize_file(file, uintmax_t(100) << 20);
        }
    }

    static uint64_t logMark() { return stage::LogTail::instance().lastSequence(); }
    static bool loggedSince(uint64_t mark, const std::string& fragment) {
        for (const auto& line : stage::LogTail::instance().since(mark)) {
            if (line.text.find(fragment) != std::string::npos) return true;
        }
        return false;
    }

    static Design* studio() {
        stage::Scene* s = stage::Director::getInstance()->getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<Design*>(s->getChildren().front());
    }

    // The centre of a node in window points.
    static stage::Vec2 centreOf(const stage::Node* node) {
        const stage::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    // Taps item k (counted from 0) of a strip, where it is now.
    void tapItem(ZavScroll* strip, int k) { tap(centreOf(strip->fetchItem(k))); }
    // Taps tab n (1..5) of the tab bar.
    void tapTab(int n) {
        for (stage::Node* tab : studio()->tabBar->getChildren()) {
            if (tab->getTag() == 100 + n) {
                tap(centreOf(tab));
                return;
            }
        }
        ADD_FAILURE() << "no tab " << n;
    }
    // Chooses paint item n of the paint strips (1 eraser, 2 multicolour, 3..24 the pencils).
    void choosePaint(int n) {
        tapTab(1);
        frames(2);
        tapItem(studio()->paintStrip2, n - 1);
    }
    // Places sticker k (0-based) of set 1 or 2 and lets it arrive.
    void placeSticker(int set, int k) {
        tapTab(set == 1 ? 3 : 4);
        frames(2);
        tapItem(set == 1 ? studio()->clipArtStrip1 : studio()->clipArtStrip2, k);
        wait(0.6);
    }

    // One event with touches 0 and 1 at window points a and b.
    void twoFingers(stage::TouchPhase phase, stage::Vec2 a, stage::Vec2 b) {
        runner_->touches(phase, {0, 1}, {dx(a.x), dy(a.y), dx(b.x), dy(b.y)});
    }
    // One event with one touch of that id.
    void finger(stage::TouchPhase phase, stage::Vec2 p, int id) {
        runner_->touch(phase, dx(p.x), dy(p.y), id);
    }

    // The canvas as an image (top row first, premultiplied), and one pixel of it in window points.
    static stage::Image canvasImage() {
        stage::Image image;
        EXPECT_TRUE(studio()->canvas->makeImage(image));
        return image;
    }
    static uint8_t alphaAt(const stage::Image& image, stage::Vec2 p) {
        const int x = static_cast<int>(p.x), y = image.height() - 1 - static_cast<int>(p.y);
        return image.data()[(static_cast<size_t>(y) * image.width() + x) * 4 + 3];
    }
    static size_t paintedPixels(const stage::Image& image) {
        size_t n = 0;
        for (size_t i = 3; i < image.data().size(); i += 4) n += image.data()[i] != 0;
        return n;
    }

    std::unique_ptr<fezzytest::OpenableFifo> fifo_;  // the snapshot's place when it is a FIFO
};

}  // namespace studiotest

#pragma once
// Shared set-up of the title and selection scenario tests: the game launched on the virtual clock with
// transparent stand-in pictures of the generated pack's sizes (so hit areas are the real ones), touches in
// design units through the Director's touch entry, and readers of what the recording audio backend heard.

#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/scenes/title/MainView.h"
#include "game/scenes/title/SelectView.h"
#include "game/toolkit/ZavDesign.h"
#include "stage/audio/RecordingBackend.h"
#include "stage/base/Random.h"
#include "stage/nodes/Sprite.h"
#include "stage/platform/Platform.h"

namespace titletest {

struct PictureSize {
    const char* name;
    int width, height;  // pixels, as the pack draws them at the 768 x 1024 reference size
};

// Every picture the two scenes show, at the sizes of the generated pack.
inline const std::vector<PictureSize>& scenePictures() {
    static const std::vector<PictureSize> sizes = {
        {"mainscreen_main_bg.png", 768, 1024},
        {"mainscreen_fezzy-doctor.png", 720, 420},
        {"set_3.png", 100, 100},
        {"set_4.png", 100, 100},
        {"set_6.png", 100, 100},
        {"set_7.png", 100, 100},
        {"mainscreen_play.png", 300, 260},
        {"main_screen_hand.png", 180, 250},
        {"Bird1_1.png", 130, 100},
        {"Bird1_2.png", 130, 100},
        {"Bird1_3.png", 130, 100},
        {"Bird2_1.png", 130, 120},
        {"Bird2_2.png", 130, 120},
        {"Bird2_3.png", 130, 120},
        {"Bird3_1.png", 130, 120},
        {"Bird3_2.png", 130, 120},
        {"Bird3_3.png", 130, 120},
        {"select_character-1.png", 480, 600},
        {"select_character-2.png", 480, 600},
        {"select_character-3.png", 480, 600},
        {"select_character-4.png", 480, 600},
        {"select_shelf.png", 768, 224},
        {"sel_tool-1.png", 150, 170},
        {"sel_tool-2.png", 150, 160},
        {"sel_tool-3.png", 160, 150},
        {"sel_tool-4.png", 150, 170},
        {"X_Ray-transprent-Black-screen1.png", 320, 340},
        {"selectscreen_Ch_1.png", 230, 230},
        {"selectscreen_Ch_2.png", 230, 230},
        {"selectscreen_Ch_3.png", 230, 230},
        {"selectscreen_Ch_4.png", 230, 230},
    };
    return sizes;
}

class SceneTest : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        stage::Random::instance().seed(7);
        stage::Platform::instance().clearRecords();
        for (const PictureSize& p : scenePictures()) gametest::addTestPicture(p.name, p.width, p.height);
        // No promotion alert may make the title deaf in the middle of a test.
        alertopen = 1000;
    }

    // Launches the game as the platform does (the title runs) and returns the title layer.
    static MainView* launch() {
        game::surfaceReady(640, 960);
        frames(1);
        return running<MainView>();
    }

    // The game layer of the running scene as T, or null.
    template <class T>
    static T* running() {
        stage::Scene* scene = director()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    static std::string runningClass() {
        stage::Scene* scene = director()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return "";
        return scene->getChildren().front()->className();
    }

    // A finger down and up again a frame later at a design point.
    static void tapDesign(float x, float y) { tapWindow(zav::designPoint(x, y)); }
    static void tapWindow(stage::Vec2 p) {
        down(p.x, p.y);
        frames(1);
        up(p.x, p.y);
    }
    // The centre of a node's bounding box, in window points.
    static stage::Vec2 centreOf(const stage::Node* node) {
        const stage::Rect box = node->boundingBox();
        return {box.midX(), box.midY()};
    }

    static stage::RecordingBackend* rec() { return stage::Audio::instance().recording(); }
    // How often an effect was started so far.
    static int played(const std::string& file) {
        int n = 0;
        for (const auto& e : rec()->effects()) n += e.file == file ? 1 : 0;
        return n;
    }
    static stage::Texture2D* picture(const char* name) {
        return stage::TextureCache::getInstance()->addImage(name);
    }
};

}  // namespace titletest

// PLACEHOLDER: replaced by the real title scene.
#include "game/scenes/title/MainView.h"

#include "game/app/Globals.h"
#include "game/toolkit/ZavDesign.h"
#include "stage/core/FileUtils.h"
#include "stage/nodes/Scene.h"

#if __has_include("game/toolkit/ZavImage.h")
#include "game/toolkit/ZavImage.h"
#define MAINVIEW_HAVE_IMAGE 1
#else
#define MAINVIEW_HAVE_IMAGE 0
#endif

stage::Scene* MainView::scene() {
    stage::Scene* scene = stage::Scene::create();
    MainView* layer = MainView::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool MainView::init() {
    if (!XTLayer::init()) return false;
    if (all_sound == 3) all_sound = 1;
    all_character = 1;
#if MAINVIEW_HAVE_IMAGE
    if (stage::FileUtils::getInstance()->isFileExist("Main_BG.png")) {
        const stage::Size win = zav::windowSize();
        ZavImage::imageAdd(this, "Main_BG.png", win.width / 2, win.height / 2);
    }
#endif
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

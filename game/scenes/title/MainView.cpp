// PLACEHOLDER: replaced by the real title scene.
#include "game/scenes/title/MainView.h"

#include "game/app/Globals.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavImage.h"
#include "stage/core/FileUtils.h"
#include "stage/nodes/Scene.h"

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
    if (stage::FileUtils::getInstance()->isFileExist("Main_BG.png")) {
        // Pictures are drawn at the 768 x 1024 reference size.
        ZavImage* background = ZavImage::imageAdd(this, "Main_BG.png", zav::designX(384), zav::designY(512));
        background->applyScaleX(zav::designScaleX(1));
        background->applyScaleY(zav::designScaleY(1));
    }
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

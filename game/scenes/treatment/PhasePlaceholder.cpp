/*
 * Shows a centred label on a touch and key layer whose first tap or back key, whichever comes
 * first, sets leaving_ and presents a newly built MainView scene.
 */
#include "game/scenes/treatment/PhasePlaceholder.h"

#include "game/app/ZavNavigation.h"
#include "game/app/ZavTransition.h"
#include "game/scenes/title/MainView.h"
#include "game/toolkit/ZavLayer.h"
#include "game/toolkit/ZavSound.h"
#include "stage/base/Log.h"
#include "stage/nodes/Label.h"
#include "stage/nodes/Scene.h"

stage::Scene* NextPhasePlaceholder::scene(const std::string& missing) {
    stage::Scene* scene = stage::Scene::create();
    NextPhasePlaceholder* layer = NextPhasePlaceholder::create();
    if (!scene || !layer) return nullptr;
    layer->missing = missing;
    stage::logWarning("TREATMENT: %s is not in this build; showing a placeholder", missing.c_str());
    // A label that cannot be created is skipped: the scene still opens and can still be left.
    if (stage::Label* label = stage::Label::create("Coming soon", "angrybirdsregular", 32)) {
        const stage::Size win = layer->getContentSize();
        label->setPosition(stage::Vec2{win.width / 2, win.height / 2});
        layer->addChild(label, 1);
    }
    scene->addChild(layer);
    return scene;
}

bool NextPhasePlaceholder::init() {
    if (!XTLayer::init()) return false;
    ZavLayer::layerAdd(this, 120, 200, 230, 255);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void NextPhasePlaceholder::xtTouchesBegan(stage::Vec2) {
    // leaving_ is shared with keyBackClicked and is not reset, so a second tap, or the back key
    // during the 0.5 s fade, cannot present another title scene.
    if (leaving_) return;
    leaving_ = true;
    ZavSound::playEffect("Fezzy_Button.m4a");
    ZavNavigation::presentView(MainView::scene(), TilesFadeToBottomLeft, 0.5f);
}

void NextPhasePlaceholder::keyBackClicked() {
    if (leaving_) return;
    leaving_ = true;
    ZavNavigation::presentView(MainView::scene());
}

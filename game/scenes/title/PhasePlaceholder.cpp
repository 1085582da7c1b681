/*
 * Builds a one-label screen that names the monster in all_character and sends a touch or the back
 * key through one shared helper to a newly built selection scene.
 */
#include "game/scenes/title/PhasePlaceholder.h"

#include <string>

#include "game/app/Globals.h"
#include "game/app/ZavNavigation.h"
#include "game/scenes/title/SelectView.h"
#include "game/toolkit/ZavDesign.h"
#include "stage/base/Log.h"
#include "stage/nodes/Label.h"
#include "stage/nodes/LayerColor.h"
#include "stage/nodes/Scene.h"

namespace {

void backToSelection() {
    // When the selection cannot be built nothing is presented, so this screen stays up and the
    // next touch or back key tries again.
    if (stage::Scene* next = SelectView::scene()) ZavNavigation::presentView(next);
}

}  // namespace

stage::Scene* PhasePlaceholder::scene() {
    stage::Scene* scene = stage::Scene::create();
    PhasePlaceholder* layer = PhasePlaceholder::create();
    // A failure of either object gives null, so the caller never gets a scene without its layer.
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool PhasePlaceholder::init() {
    if (!XTLayer::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    addChild(stage::LayerColor::create(stage::Color4B{120, 190, 235, 255}));
    const std::string text = "Monster " + std::to_string(all_character) + " is waiting for the doctor";
    stage::Label* label = stage::Label::create(text, "angrybirdsregular", 18);
    label->setPosition(zav::designPoint(384, 512));
    addChild(label);
    stage::logInfo("PhasePlaceholder: treatment phase 1 is not in the game yet");
    return true;
}

void PhasePlaceholder::xtTouchesBegan(stage::Vec2) {
    backToSelection();
}

void PhasePlaceholder::keyBackClicked() {
    backToSelection();
}

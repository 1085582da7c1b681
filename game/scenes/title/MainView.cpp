#include "game/scenes/title/MainView.h"

#include "game/app/Globals.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavString.h"
#include "stage/nodes/Scene.h"

stage::Scene* MainView::scene() {
    stage::Scene* scene = stage::Scene::create();
    MainView* layer = MainView::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

MainView::~MainView() {
    if (gameName) gameName->release();
}

bool MainView::init() {
    if (!XTLayer::init()) return false;
    if (all_sound == 3) all_sound = 1;
    all_character = 1;
    background = ZavImage::imageAdd(this, "mainscreen_main_bg.png", zav::designX(384), zav::designY(512));
    background->applyScaleX(zav::designScaleX(1));
    background->applyScaleY(zav::designScaleY(1));
    setTouchEnabled(true);
    setKeypadEnabled(true);
    sendPromotionRequest();
    return true;
}

void MainView::title_entry() {}
void MainView::title_start(float) { titleReady = 1; }
void MainView::sound_done(float) { titleVoicePlaying = 0; }
void MainView::check_on(float) { jumpLocked = 0; }
void MainView::check_jump(float) {}
void MainView::fly_bird(float) {}
void MainView::bird_done(stage::Node*) {}
void MainView::button_action(float) {}
void MainView::button_effect(float) {}
void MainView::button2_action(float) {}
void MainView::play_button_effect(float) {}
void MainView::play_game(float) {}
void MainView::xtTouchesBegan(const stage::TouchSet&, stage::Event*) {}
void MainView::xtTouchesMoved(const stage::TouchSet&, stage::Event*) {}
void MainView::xtTouchesEnded(const stage::TouchSet&, stage::Event*) {}
void MainView::xtDoubleTapGesture(stage::Vec2) {}
void MainView::keyBackClicked() {}

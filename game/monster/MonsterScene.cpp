#include "game/monster/MonsterScene.h"

#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavLayer.h"
#include "game/toolkit/ZavString.h"

MonsterSceneConfig MonsterSceneConfig::phase1() { return MonsterSceneConfig{}; }
MonsterSceneConfig MonsterSceneConfig::phase2() {
    MonsterSceneConfig c;
    c.phase = 2;
    c.breathPivot = {0.5f, 0.5f};
    c.hitFaceHeight = 20;
    c.hitBodyHeight = 10;
    c.monster4Body = {478, 230};
    c.aboveScalesFace = false;
    c.touchCancelsBlink = true;
    return c;
}
MonsterSceneConfig MonsterSceneConfig::phase3() {
    MonsterSceneConfig c;
    c.phase = 3;
    c.breathPivot = {0.5f, 0.5f};
    c.noseBeforeRightEyeAnim = true;
    c.hasPlaster = true;
    c.aboveScalesFace = false;
    c.aboveToSaved = true;
    c.armTimersAtStart = false;
    c.breatheAtStart = false;
    c.touchCancelsBlink = true;
    return c;
}

MonsterScene::MonsterScene(const MonsterSceneConfig& config) : config_(config) {}
MonsterScene::~MonsterScene() = default;
bool MonsterScene::init() { return XTLayer::init(); }
void MonsterScene::buildRig() {}
ZavImage* MonsterScene::buildHand(float, float, int) { return nullptr; }
void MonsterScene::startResting() {}
void MonsterScene::saveLayerPositions() {}
void MonsterScene::normalExpression(float) {}
void MonsterScene::checkNormalExpression(float) { normalAllowed = 1; }
void MonsterScene::happyExpression(float) {}
void MonsterScene::hitExpression(float) {}
void MonsterScene::khansi_expression(float) {}
void MonsterScene::blinkingEyeExpression(float) {}
void MonsterScene::rightEyeExpression(float) {}
void MonsterScene::leftEyeExpression(float) {}
void MonsterScene::above_expression1(float) {}
void MonsterScene::above_expression(float) {}
void MonsterScene::below_expression(float) {}
void MonsterScene::cry_expression(float) {}
void MonsterScene::breth_expression(float) {}
void MonsterScene::idel_expression(float) {}
void MonsterScene::followFinger() {}
void MonsterScene::eyesToAnchors() {}
void MonsterScene::cancelIdleOnTouch() {}
void MonsterScene::rearmIdleTimer() {}
void MonsterScene::rearmBlinkTimer() {}
std::string MonsterScene::framePicture(const ZavString*, int) { return {}; }
void MonsterScene::showFrame(ZavImage*, const ZavString*, int) {}
stage::ActionInterval* MonsterScene::frameSequence(const ZavString*, std::initializer_list<int>, float) {
    return nullptr;
}
void MonsterScene::fillAnchors() {}
void MonsterScene::fillHolders() {}
ZavImage* MonsterScene::addPart(ZavString*, const stage::Vec2&, bool, int) { return nullptr; }

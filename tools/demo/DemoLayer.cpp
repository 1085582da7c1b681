/*
 * Builds a layer of coloured rectangles and keeps them moving in three ways: a repeating action
 * swings the bar, a 0.25 s timer walks the squares, and the per-frame update pulses the centre
 * square. init() creates the nodes and then turns on the timer, the updates and the input. The
 * callbacks after it also keep the counters that the demo prints at its end.
 */
#include "DemoLayer.h"

#include <cmath>

#include "stage/actions/ActionEase.h"
#include "stage/actions/ActionInterval.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/nodes/Scene.h"

namespace demo {

using namespace stage;

Scene* DemoLayer::scene() {
    Scene* s = Scene::create();
    if (DemoLayer* layer = DemoLayer::create()) s->addChild(layer);
    return s;
}

bool DemoLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    addChild(LayerColor::create(Color4B{40, 120, 200, 255}), -1);
    for (int i = 0; i < 5; ++i) {
        // Green runs 0, 60, 120, 180, 240 over the five squares, which still fits a byte.
        LayerColor* sq = LayerColor::create(Color4B{255, static_cast<uint8_t>(60 * i), 80, 255}, 30, 30);
        sq->setPosition(20.0f + 50 * i, win.height / 4);
        addChild(sq, i);
        squares_.push_back(sq);
    }
    pulse_ = LayerColor::create(Color4B{255, 255, 255, 200}, 60, 60);
    // Needed for the centre anchor to count: the position then names the square's middle, and it
    // grows and turns about that point.
    pulse_->ignoreAnchorPointForPosition(false);
    pulse_->setAnchorPoint({0.5f, 0.5f});
    pulse_->setPosition(win.width / 2, win.height / 2);
    addChild(pulse_, 10);
    // A bar that swings up and down for ever on an eased sequence.
    LayerColor* bar = LayerColor::create(Color4B{255, 220, 0, 255}, 200, 12);
    bar->setPosition(60, win.height * 3 / 4);
    addChild(bar, 5);
    bar->runAction(
        RepeatForever::create(Sequence::create({EaseBackOut::create(MoveBy::create(0.6f, {0, 40})),
                                                EaseBounceOut::create(MoveBy::create(0.6f, {0, -40}))})));
    schedule(schedule_selector(DemoLayer::step), 0.25f);
    scheduleUpdate();
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void DemoLayer::step(float) {
    ++steps_;
    const float width = Director::getInstance()->getWinSize().width;
    for (LayerColor* sq : squares_) {
        Vec2 p = sq->getPosition();
        p.x += 10;
        // -30 is one square's width, so a square comes back in from just outside the left edge.
        if (p.x > width) p.x = -30;
        sq->setPosition(p);
    }
}

void DemoLayer::update(float dt) {
    elapsed_ += dt;
    // One full sine wave a second, with the scale between 0.75 and 1.25.
    pulse_->setScale(1.0f + 0.25f * std::sin(elapsed_ * 6.2831853f));
    pulse_->setRotation(elapsed_ * 90);
}

void DemoLayer::touchesBegan(const TouchSet& touches, Event*) {
    touches_ += static_cast<uint32_t>(touches.size());
    const Vec2 p = touches.front()->getLocation();
    logInfo("DEMO: touch at %f, %f", p.x, p.y);
}

void DemoLayer::touchesEnded(const TouchSet&, Event*) {}

void DemoLayer::keyBackClicked() {
    ++backKeys_;
    logInfo("Back Key Click");
}

}  // namespace demo

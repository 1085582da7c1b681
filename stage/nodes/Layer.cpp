/*
 * Connects a node's time on the stage with the Director's touch and keypad dispatchers. The
 * setters record what the layer wants; onEnter() turns those flags into registrations and onExit()
 * takes them back. A setter called while the layer is running applies the change at once, by
 * removing the old registration and making a new one where needed.
 */
#include "stage/nodes/Layer.h"

#include "stage/core/Director.h"
#include "stage/input/TouchDispatcher.h"

namespace stage {

Layer::Layer() {
    ignoreAnchor_ = true;
    anchor_ = {0.5f, 0.5f};
}

Layer::~Layer() {
    // A layer destroyed while still registered (never exited) must not stay in the dispatchers.
    if (Director* d = Director::existingInstance()) {
        // A layer is both kinds of touch delegate, so the casts are needed to choose the
        // removeDelegate() overload.
        d->getTouchDispatcher()->removeDelegate(static_cast<StandardTouchDelegate*>(this));
        d->getTouchDispatcher()->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
        d->getKeypadDispatcher()->removeDelegate(this);
    }
}

Layer* Layer::create() {
    auto* l = new Layer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    l->release();
    return nullptr;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* td = Director::getInstance()->getTouchDispatcher();
    if (touchMode_ == TouchMode::AllAtOnce)
        td->addStandardDelegate(this, touchPriority_);
    else
        td->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

void Layer::unregisterWithTouchDispatcher() {
    TouchDispatcher* td = Director::getInstance()->getTouchDispatcher();
    td->removeDelegate(static_cast<StandardTouchDelegate*>(this));
    td->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    // Off the stage only the flag changes; onEnter() reads it and registers then.
    if (!running_) return;
    if (on)
        registerWithTouchDispatcher();
    else
        unregisterWithTouchDispatcher();
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    if (touchEnabled_ && running_) {
        // touchMode_ already holds the new mode here, but the removal covers both kinds, so the
        // old registration goes whichever mode made it.
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    if (touchEnabled_ && running_) {
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setSwallowsTouches(bool on) {
    if (swallowsTouches_ == on) return;
    swallowsTouches_ = on;
    // A standard registration does not carry the swallow flag, so only one-by-one mode has to
    // register again.
    if (touchEnabled_ && running_ && touchMode_ == TouchMode::OneByOne) {
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!running_) return;
    KeypadDispatcher* kd = Director::getInstance()->getKeypadDispatcher();
    if (on)
        kd->addDelegate(this);
    else
        kd->removeDelegate(this);
}

// A subclass in one-by-one mode must override this and return true to claim a touch.
bool Layer::touchBegan(Touch*, Event*) {
    return false;
}

void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    // Uses the current flags, which match the registrations because the setters update both while
    // the layer runs.
    if (touchEnabled_) unregisterWithTouchDispatcher();
    if (keypadEnabled_) Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

}  // namespace stage

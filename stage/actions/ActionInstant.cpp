/*
 * Carries out node changes and callbacks that take no time: step() ignores the frame time and goes
 * straight to update(1), where the kind does its work. The call kinds share CallFunc::update,
 * which lets one call through per run and hands over to the virtual execute(). startWithTarget()
 * has to come before update(), since the work is done on the node given there.
 */
#include "stage/actions/ActionInstant.h"

#include "stage/base/Log.h"
#include "stage/nodes/Node.h"

namespace stage {

// --- ActionInstant ---

ActionInstant* ActionInstant::reverse() const {
    return clone();
}

void ActionInstant::step(float) {
    update(1);
}

// --- Show, Hide, ToggleVisibility, Place ---

Show* Show::create() {
    return autoreleased(new Show());
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}
void Show::update(float) {
    target_->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}
void Hide::update(float) {
    target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}
// Flips the state the node has at that moment, so the copy returned by the inherited reverse()
// undoes it: visible becomes hidden, then visible again.
void ToggleVisibility::update(float) {
    target_->setVisible(!target_->isVisible());
}

Place* Place::create(Vec2 position) {
    return autoreleased(new Place(position));
}
Place* Place::clone() const {
    return create(position_);
}
// The inherited reverse() gives a copy, so a reversed Place sets the same position_ again, not the
// place the node came from.
void Place::update(float) {
    target_->setPosition(position_);
}

// --- CallFunc ---

CallFunc::CallFunc(Ref* callTarget) : callTarget_(callTarget) {
    // Null is normal here: an action built from a std::function has no target object.
    if (callTarget_) callTarget_->retain();
}

CallFunc::~CallFunc() {
    if (callTarget_) callTarget_->release();
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    if (!target || !selector) {
        // Names the target whenever that is null, even if the selector is null as well.
        logError("ACTIONS: CallFunc without a %s", target ? "function" : "target");
        return nullptr;
    }
    auto* c = new CallFunc(target);
    c->selector_ = selector;
    return autoreleased(c);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    // execute() would skip an empty function in silence, so it is reported here, where the caller
    // can still be found.
    if (!function) {
        logError("ACTIONS: CallFunc without a function");
        return nullptr;
    }
    auto* c = new CallFunc();
    c->function_ = std::move(function);
    return autoreleased(c);
}

// Copies both callee fields, of which create() fills one, and takes its own retain on the target
// through the constructor. fired_ is left out, so the clone of an action that has already run can
// still make its call.
CallFunc* CallFunc::clone() const {
    auto* c = new CallFunc(callTarget_);
    c->selector_ = selector_;
    c->function_ = function_;
    return autoreleased(c);
}

void CallFunc::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    // Arms the call again; without this, an action run a second time would do nothing.
    fired_ = false;
}

void CallFunc::update(float) {
    if (fired_) return;
    // Set before the call, so an update() reached from inside the callback does not call again.
    fired_ = true;
    // Held for the call: the callback may stop this action, which can drop the last reference to it.
    retain();
    execute();
    release();
}

void CallFunc::execute() {
    // A set selector_ implies a non-null callTarget_, because create() sets them together.
    if (selector_)
        (callTarget_->*selector_)();
    else if (function_)
        function_();
}

// --- CallFuncN ---

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    if (!target || !selector) {
        logError("ACTIONS: CallFuncN without a %s", target ? "function" : "target");
        return nullptr;
    }
    auto* c = new CallFuncN(target);
    c->selector_ = selector;
    return autoreleased(c);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    if (!function) {
        logError("ACTIONS: CallFuncN without a function");
        return nullptr;
    }
    auto* c = new CallFuncN(nullptr);
    c->function_ = std::move(function);
    return autoreleased(c);
}

// Fills this class's own selector_ and function_. The members of the same name in CallFunc are
// private and stay empty, which is why clone() and execute() both need an override here.
CallFuncN* CallFuncN::clone() const {
    auto* c = new CallFuncN(callTarget_);
    c->selector_ = selector_;
    c->function_ = function_;
    return autoreleased(c);
}

void CallFuncN::execute() {
    if (selector_)
        (callTarget_->*selector_)(target_);
    else if (function_)
        function_(target_);
}

// --- CallFuncND ---

CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND selector, void* data) {
    if (!target || !selector) {
        logError("ACTIONS: CallFuncND without a %s", target ? "function" : "target");
        return nullptr;
    }
    auto* c = new CallFuncND(target);
    c->selector_ = selector;
    // Not checked and may be null. Clones copy the pointer, so the data must stay valid until the
    // last of them has made its call.
    c->data_ = data;
    return autoreleased(c);
}

CallFuncND* CallFuncND::clone() const {
    auto* c = new CallFuncND(callTarget_);
    c->selector_ = selector_;
    c->data_ = data_;
    return autoreleased(c);
}

// Needs no null test: create() refuses a null target or selector, and clone() copies from an
// action that passed it.
void CallFuncND::execute() {
    (callTarget_->*selector_)(target_, data_);
}

// --- CallFuncO ---

CallFuncO* CallFuncO::create(Ref* target, SEL_CallFuncO selector, Ref* object) {
    if (!target || !selector) {
        logError("ACTIONS: CallFuncO without a %s", target ? "function" : "target");
        return nullptr;
    }
    auto* c = new CallFuncO(target);
    c->selector_ = selector;
    c->object_ = object;
    // Balanced by the release in the destructor. A null object is allowed and reaches the callback
    // as null.
    if (object) object->retain();
    return autoreleased(c);
}

CallFuncO::~CallFuncO() {
    if (object_) object_->release();
}

// Going through create() gives the clone its own retain on object_; copying the bare pointer would
// release it once too often.
CallFuncO* CallFuncO::clone() const {
    return create(callTarget_, selector_, object_);
}

void CallFuncO::execute() {
    (callTarget_->*selector_)(object_);
}

}  // namespace stage

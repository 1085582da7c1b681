#include "game/scenes/title/AlertView.h"

#include <utility>
#include <vector>

#include "game/toolkit/ZavDesign.h"
#include "stage/actions/ActionComposite.h"
#include "stage/actions/ActionInterval.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/nodes/Label.h"
#include "stage/nodes/Menu.h"
#include "stage/nodes/MenuItem.h"
#include "stage/nodes/Sprite.h"

using namespace stage;

namespace {

const char* const kFont = "angrybirdsregular";

// A missing picture is logged by the texture cache; the alert still opens, works and closes with an empty
// sprite in its place.
Sprite* pictureOrEmpty(const char* file) {
    Sprite* sprite = Sprite::create(file);
    return sprite ? sprite : Sprite::create();
}
constexpr int kBackdropZ = 1000;
constexpr int kBodyZ = 1001;
constexpr float kButtonPadding = 7;
constexpr uint8_t kBackdropOpacity = 225;
constexpr float kTextMargin = 20;  // points of the body's width left free beside the title and the message

}  // namespace

AlertView* AlertView::create(const std::string& title, const std::string& message,
                             const std::string& firstButton, const std::string& secondButton, Ref* target,
                             SEL_CallFuncO firstCallback, SEL_CallFuncO secondCallback) {
    auto member = [](SEL_CallFuncO selector) -> Callback {
        if (!selector) return nullptr;
        return [selector](Ref* owner) { (owner->*selector)(owner); };
    };
    return create(title, message, firstButton, secondButton, target, member(firstCallback),
                  member(secondCallback));
}

AlertView* AlertView::create(const std::string& title, const std::string& message,
                             const std::string& firstButton, const std::string& secondButton, Ref* target,
                             Callback firstCallback, Callback secondCallback) {
    auto* alert = new AlertView();
    if (alert->init(title, message, firstButton, secondButton, target, std::move(firstCallback),
                    std::move(secondCallback))) {
        alert->autorelease();
        return alert;
    }
    alert->release();
    return nullptr;
}

bool AlertView::init(const std::string& title, const std::string& message, const std::string& firstButton,
                     const std::string& secondButton, Ref* owner, Callback onFirst, Callback onSecond) {
    // Layer::init is skipped on purpose: a zero content size makes the alert scale around its position.
    target = owner;
    firstCallback = std::move(onFirst);
    secondCallback = std::move(onSecond);
    if (!target || !firstCallback || !secondCallback) {
        logWarning("ALERT: created without a target or a callback; its buttons only close it");
    }

    setTouchEnabled(true);
    const Size win = Director::getInstance()->getWinSize();
    setPosition(Vec2{win.width / 2, win.height / 2});

    backdrop_ = pictureOrEmpty("alertbg.png");
    backdrop_->setColor(Color3B{255, 0, 0});
    backdrop_->setOpacity(0);
    zav::coverScreen(backdrop_);
    addChild(backdrop_, kBackdropZ);

    body_ = pictureOrEmpty("alert_body.png");
    addChild(body_, kBodyZ);
    const Size bodySize = body_->getContentSize();

    auto* first = MenuItemImage::create("alert_button1.png", "alert_button1.png", this,
                                        menu_selector(AlertView::button1Callback));
    auto* second = MenuItemImage::create("alert_button1.png", "alert_button1.png", this,
                                         menu_selector(AlertView::button2Callback));
    buttons_[0] = first;
    buttons_[1] = second;
    const Size buttonSize = first->getContentSize();
    menu_ = Menu::createWithArray({first, second});
    menu_->alignItemsHorizontallyWithPadding(kButtonPadding);
    menu_->setPosition(Vec2{bodySize.width / 2, buttonSize.height / 2 + 16});
    body_->addChild(menu_);

    const float room = bodySize.width - kTextMargin;  // the width the title and the message may use

    titleLabel_ = Label::create(title, kFont, 25);
    titleLabel_->setPosition(Vec2{bodySize.width / 2, bodySize.height - 40});
    // The title comes from a remote service and stays on one line: a long one shrinks to the message's width
    // rather than running off the body and the screen. Without a body picture there is nothing to fit.
    const float titleWidth = titleLabel_->getContentSize().width;
    if (room > 0 && titleWidth > room) titleLabel_->setScale(room / titleWidth);
    body_->addChild(titleLabel_);

    const float wrap = room > 1 ? room : 1;
    messageLabel_ = Label::create(message, kFont, 20, Size{wrap, 0}, TextAlignment::Center);
    messageLabel_->setPosition(Vec2{bodySize.width / 2, bodySize.height - 100});
    body_->addChild(messageLabel_);

    const char* texts[2] = {firstButton.c_str(), secondButton.c_str()};
    for (int i = 0; i < 2; ++i) {
        const Size size = buttons_[i]->getContentSize();
        Label* label = Label::create(texts[i], kFont, 20);
        label->setColor(Color3B{0, 0, 0});
        label->setPosition(Vec2{size.width / 2, size.height / 2 + 6});
        buttons_[i]->addChild(label);
    }

    backdrop_->runAction(FadeTo::create(0.1f, kBackdropOpacity));
    body_->runAction(Sequence::create(ScaleTo::create(0.15f, 1.1f), ScaleTo::create(0.1f, 0.9f),
                                      ScaleTo::create(0.05f, 1.0f), nullptr));
    return true;
}

void AlertView::onEnter() {
    Layer::onEnter();
    zav::coverScreen(backdrop_);
}

void AlertView::button1Callback(Ref*) {
    close(firstCallback);
}

void AlertView::button2Callback(Ref*) {
    close(secondCallback);
}

void AlertView::close(const Callback& callback) {
    // A second touch before the sequence has run would call a callback twice.
    if (closing_) return;
    closing_ = true;
    menu_->setEnabled(false);
    std::vector<FiniteTimeAction*> steps;
    if (target && callback) {
        // The action keeps the target alive until its call has run.
        steps.push_back(CallFunc::create([owner = RefPtr<Ref>(target), callback] { callback(owner.get()); }));
    }
    steps.push_back(CallFunc::create(this, callfunc_selector(AlertView::cleanUpCallback)));
    runAction(Sequence::create(steps));
}

void AlertView::cleanUpCallback() {
    removeFromParent(true);
}

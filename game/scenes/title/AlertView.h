#pragma once
// AlertView: the game's own two-button message box.
//
// A red-tinted backdrop ("alertbg.png") and a body picture ("alert_body.png") centred on the alert's
// position, with the title (font "angrybirdsregular", 25, one line, scaled down uniformly when wider than the
// body less 20 points), the message (20, wrapped to the body's width less 20 points, centred lines) and two
// picture buttons ("alert_button1.png") labelled in black, the first on the left. It pops in (backdrop fades
// to 225 in 0.1 s; body scales 1.1, 0.9, 1.0 over 0.3 s). Touching a button calls that button's callback on
// the target with the target as its argument and then removes the alert (with clean-up) within the same
// frame's actions; a second touch meanwhile does nothing.
//
// The alert is a layer that skips the layer's own set-up, so its content size stays 0 and it scales around
// its own position (the window centre). It takes no touches itself: only its button menu does, so the owner
// silences its own touches while the alert is open. The back key does not close it. Main thread only.

#include <functional>
#include <string>

#include "stage/actions/ActionInstant.h"
#include "stage/nodes/Layer.h"

namespace stage {
class Label;
class Menu;
class MenuItem;
class Sprite;
}  // namespace stage

class AlertView : public stage::Layer {
  public:
    // A button's callback; it receives the alert's target.
    using Callback = std::function<void(stage::Ref* target)>;

    // A new autoreleased alert, or null. The target is not retained by the alert (a touched button's call
    // keeps it alive while it runs); it must outlive the alert, as the alert's parent does. The callbacks
    // are member functions of the target taking an object (callfuncO_selector), called as
    // (target->*callback)(target).
    static AlertView* create(const std::string& title, const std::string& message,
                             const std::string& firstButton, const std::string& secondButton,
                             stage::Ref* target, stage::SEL_CallFuncO firstCallback,
                             stage::SEL_CallFuncO secondCallback);
    // The same with functions, called with the target.
    static AlertView* create(const std::string& title, const std::string& message,
                             const std::string& firstButton, const std::string& secondButton,
                             stage::Ref* target, Callback firstCallback, Callback secondCallback);
    // Builds the alert; always true.
    bool init(const std::string& title, const std::string& message, const std::string& firstButton,
              const std::string& secondButton, stage::Ref* target, Callback firstCallback,
              Callback secondCallback);
    using stage::Layer::init;

    // Menu callbacks of the first (left) and second (right) button; the item is ignored.
    void button1Callback(stage::Ref* item);
    void button2Callback(stage::Ref* item);
    // Removes the alert from its parent, stopping its actions and callbacks.
    void cleanUpCallback();

    // The parts, for tests and state dumps (owned by the alert; null before init).
    stage::Sprite* backdrop() const { return backdrop_; }
    stage::Sprite* body() const { return body_; }
    stage::Menu* buttonMenu() const { return menu_; }
    stage::MenuItem* buttonItem(int index) const {
        return index == 0 || index == 1 ? buttons_[index] : nullptr;
    }
    stage::Label* titleLabel() const { return titleLabel_; }
    stage::Label* messageLabel() const { return messageLabel_; }
    bool isClosing() const { return closing_; }

    std::string className() const override { return "AlertView"; }
    // The dimming covers the screen again at the scale the alert is shown at.
    void onEnter() override;

  protected:
    AlertView() = default;

  private:
    void close(const Callback& callback);

    stage::Ref* target = nullptr;
    Callback firstCallback;
    Callback secondCallback;

    stage::Sprite* backdrop_ = nullptr;
    stage::Sprite* body_ = nullptr;
    stage::Menu* menu_ = nullptr;
    stage::MenuItem* buttons_[2] = {nullptr, nullptr};
    stage::Label* titleLabel_ = nullptr;
    stage::Label* messageLabel_ = nullptr;
    bool closing_ = false;  // a button was touched; the alert is on its way out
};

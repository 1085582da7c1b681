#pragma once
// Layer: a full-window node that can take touches and the platform keys.
//
// Touch: when touch-enabled and on the stage, the layer is registered with the Director's touch
// dispatcher: by default as a standard (multi-touch) delegate at priority 0, receiving the touch set of
// every phase; in one-by-one mode as a targeted delegate with the layer's priority and swallow flag.
// A subclass that needs another registration overrides registerWithTouchDispatcher().
// Keys: when key-enabled and on the stage, keyBackClicked() receives the platform back key.
// Like scenes, layers ignore their anchor point for positioning; the anchor is the centre.

#include "stage/input/KeypadDispatcher.h"
#include "stage/input/TouchDelegate.h"
#include "stage/nodes/Node.h"

namespace stage {

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public StandardTouchDelegate, public TargetedTouchDelegate, public KeypadDelegate {
  public:
    static Layer* create();  // autoreleased, or null
    bool init() override;    // content size: the window size

    void setTouchEnabled(bool on);  // registers / removes at once when on the stage
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode);  // AllAtOnce (standard) by default
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int priority);  // 0 by default
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool on);  // one-by-one mode only; true by default
    bool isSwallowsTouches() const { return swallowsTouches_; }
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    // Registers this layer according to its touch mode; called on entering the stage while touch-enabled.
    virtual void registerWithTouchDispatcher();
    // Removes every registration of this layer (both kinds).
    void unregisterWithTouchDispatcher();

    // Targeted callbacks (one-by-one mode). The default refuses the touch.
    bool touchBegan(Touch* touch, Event* event) override;

    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "Layer"; }

  protected:
    Layer();
    ~Layer() override;

  private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool swallowsTouches_ = true;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
};

}  // namespace stage

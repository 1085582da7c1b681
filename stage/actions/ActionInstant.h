#pragma once
// Instant actions: happen in one step (show, hide, place, call a function). Inside a sequence each one
// runs once when the sequence reaches it, also when a frame overshoots it.
//
// The call actions take a target object and a member function of it (the macros below make the
// pointer), or a std::function. They retain the target (and the object of CallFuncO) until the action is
// destroyed, so the call never reaches a dead object; a call runs at most once per run of the action.

#include <functional>

#include "stage/actions/Action.h"
#include "stage/base/Geometry.h"

namespace stage {

class Node;

using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncND = void (Ref::*)(Node*, void*);
using SEL_CallFuncO = void (Ref::*)(Ref*);
#define callfunc_selector(SEL) static_cast<::stage::SEL_CallFunc>(&SEL)
#define callfuncN_selector(SEL) static_cast<::stage::SEL_CallFuncN>(&SEL)
#define callfuncND_selector(SEL) static_cast<::stage::SEL_CallFuncND>(&SEL)
#define callfuncO_selector(SEL) static_cast<::stage::SEL_CallFuncO>(&SEL)

class ActionInstant : public FiniteTimeAction {
  public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;  // instant actions reverse to a copy unless said otherwise
    bool isDone() const override { return true; }
    void step(float dt) override;  // update(1)

  protected:
    ActionInstant() = default;
};

class Show : public ActionInstant {
  public:
    static Show* create();  // makes the node visible
    Show* clone() const override;
    ActionInstant* reverse() const override;  // a Hide
    void update(float t) override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();  // makes the node invisible
    Hide* clone() const override;
    ActionInstant* reverse() const override;  // a Show
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
  public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    void update(float t) override;
};

class Place : public ActionInstant {
  public:
    static Place* create(Vec2 position);  // puts the node at position (points)
    Place* clone() const override;
    void update(float t) override;

  private:
    explicit Place(Vec2 p) : position_(p) {}
    Vec2 position_;
};

// Calls target->*selector() (or a function) once.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    static CallFunc* create(std::function<void()> function);
    ~CallFunc() override;

    CallFunc* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;  // runs the call unless it ran in this run already
    Ref* getTargetCallback() const { return callTarget_; }

  protected:
    CallFunc() = default;
    explicit CallFunc(Ref* callTarget);  // retains callTarget (may be null)
    virtual void execute();
    Ref* callTarget_ = nullptr;

  private:
    SEL_CallFunc selector_ = nullptr;
    std::function<void()> function_;
    bool fired_ = false;
};

// Calls target->*selector(node) with the node the action runs on.
class CallFuncN : public CallFunc {
  public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override;

  protected:
    using CallFunc::CallFunc;
    void execute() override;

  private:
    SEL_CallFuncN selector_ = nullptr;
    std::function<void(Node*)> function_;
};

// Calls target->*selector(node, data); the data pointer is passed through as it is (not owned).
class CallFuncND : public CallFunc {
  public:
    static CallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);
    CallFuncND* clone() const override;

  protected:
    using CallFunc::CallFunc;
    void execute() override;

  private:
    SEL_CallFuncND selector_ = nullptr;
    void* data_ = nullptr;
};

// Calls target->*selector(object); the object is retained with the action.
class CallFuncO : public CallFunc {
  public:
    static CallFuncO* create(Ref* target, SEL_CallFuncO selector, Ref* object);
    ~CallFuncO() override;
    CallFuncO* clone() const override;
    Ref* getObject() const { return object_; }

  protected:
    using CallFunc::CallFunc;
    void execute() override;

  private:
    SEL_CallFuncO selector_ = nullptr;
    Ref* object_ = nullptr;
};

}  // namespace stage

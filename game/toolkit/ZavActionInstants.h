#pragma once
// Instant actions of the toolkit: show, hide and the call actions used inside sequences.
//
// The call actions take a target and a member function of it (callfunc_selector(Class::method) and the
// N / ND / O forms); the target is kept alive by the action, and the call runs once when reached.
// Each factory returns a new autoreleased action, or null (logged) for a null target or function.

#include "stage/actions/ActionInstant.h"

class ZavHide {
  public:
    static stage::FiniteTimeAction* create();  // makes the node invisible at once
};

class ZavShow {
  public:
    static stage::FiniteTimeAction* create();  // makes the node visible at once
};

class ZavCallFunc {
  public:
    static stage::FiniteTimeAction* create(stage::Ref* target, stage::SEL_CallFunc callback);
};

class ZavCallFuncN {
  public:
    // The callback receives the node the action runs on.
    static stage::FiniteTimeAction* create(stage::Ref* target, stage::SEL_CallFuncN callback);
};

class ZavCallFuncND {
  public:
    // The callback receives the node and the pointer, passed through as it is (not owned).
    static stage::FiniteTimeAction* create(stage::Ref* target, stage::SEL_CallFuncND callback, void* data);
};

class ZavCallFuncO {
  public:
    // The callback receives the object (kept alive by the action).
    static stage::FiniteTimeAction* create(stage::Ref* target, stage::SEL_CallFuncO callback,
                                           stage::Ref* object);
};

#pragma once
// Action groups: sequences, spawns and repeats of the toolkit.
//
// The list forms take the actions one after another ending with null (later actions after a null are
// ignored); a list of one action runs that action. Every factory returns a new autoreleased action, or
// null (logged) when given no action at all.

#include <cstdarg>
#include <initializer_list>

#include "stage/actions/ActionInterval.h"

class ZavArray;

class ZavSequence {
  public:
    // Runs the actions one after another: applySequence(a, b, c, nullptr).
    template <class... Rest>
    static stage::ActionInterval* applySequence(stage::FiniteTimeAction* first, Rest... rest) {
        return fromList(first, {static_cast<stage::FiniteTimeAction*>(rest)...});
    }
    static stage::ActionInterval* applyWithTwoActions(stage::FiniteTimeAction* a, stage::FiniteTimeAction* b);
    static stage::ActionInterval* applyWithArray(ZavArray* actions);
    // For an already started argument list of actions ending with null.
    static stage::ActionInterval* applyWithVariableList(stage::FiniteTimeAction* first, va_list rest);
    static stage::ActionInterval* fromList(stage::FiniteTimeAction* first,
                                           std::initializer_list<stage::FiniteTimeAction*> rest);
};

class ZavSpawn {
  public:
    // Runs the actions at the same time; lasts as long as the longest.
    template <class... Rest>
    static stage::ActionInterval* applySpawn(stage::FiniteTimeAction* first, Rest... rest) {
        return fromList(first, {static_cast<stage::FiniteTimeAction*>(rest)...});
    }
    static stage::ActionInterval* applyWithTwoActions(stage::FiniteTimeAction* a, stage::FiniteTimeAction* b);
    static stage::ActionInterval* applyWithArray(ZavArray* actions);
    static stage::ActionInterval* applyWithVariableList(stage::FiniteTimeAction* first, va_list rest);
    static stage::ActionInterval* fromList(stage::FiniteTimeAction* first,
                                           std::initializer_list<stage::FiniteTimeAction*> rest);
};

class ZavRepeat {
  public:
    static stage::ActionInterval* applyRepeat(stage::FiniteTimeAction* action, unsigned times);
};

class ZavRepeatForever {
  public:
    // Runs the action again and again until it is stopped.
    static stage::Action* applyRepeatForever(stage::ActionInterval* action);
};

#pragma once
// ActionManager: keeps the running actions of every node and steps them once per frame.
//
// Adding, removing and stopping actions (also of other nodes) from inside an action's own update or
// callback is safe: removal marks the action and the sweep happens after the step.
//
// Timing: an action starts at the time it is run. Run between frames (set-up, touch handlers), its first
// step gets the whole next frame's dt, so d seconds run before frame 1 end exactly at the frame whose
// clock reaches d. Run inside a frame before the actions step (a timer), it starts at that frame's time
// and its first step, in the same frame, counts no time. Run during the actions' step (a call action),
// it is first stepped in the next frame. Either way a timer at 1 s that runs a 0.5 s move ends it at
// 1.5 s.
//
// The manager retains each running action until it ends or is removed (stop() is then called once, except
// for the actions of a node being destroyed, which are only released). It does not retain nodes; a Node
// removes its actions when it is cleaned up or destroyed. While a node's
// actions are stepped the node is held, so a callback may remove or release it safely.
// Pausing a target is remembered even while it has no actions (a paused node's new actions wait too);
// removing all actions of a target forgets it.

#include <cstddef>

namespace stage {

class Action;
class Node;

class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);  // retains the action, starts it on target
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);        // the first running action with the tag
    void removeAllActionsByTag(int tag, Node* target);    // every running action with the tag
    Action* getActionByTag(int tag, Node* target) const;  // the first running one, or null
    size_t numberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;
    size_t totalRunningActions() const;

    void update(float dt);  // steps every action of every unpaused target

  private:
    struct Impl;
    Impl* impl_;
};

}  // namespace stage

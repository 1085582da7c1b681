#pragma once
// ActionManager: keeps the running actions of every node and steps them once per frame.
//
// Adding, removing and stopping actions (also of other nodes) from inside an action's own update or
// callback is safe: removal marks the action and the sweep happens after the step.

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

    void addAction(Action* action, Node* target, bool paused);   // retains the action, starts it on target
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    size_t numberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    size_t totalRunningActions() const;

    void update(float dt);    // steps every action of every unpaused target

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace stage

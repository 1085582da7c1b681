#include "stage/actions/ActionManager.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <unordered_map>
#include <vector>

#include "stage/actions/Action.h"
#include "stage/base/Clock.h"
#include "stage/base/Log.h"
#include "stage/nodes/Node.h"

namespace stage {

namespace {

// One node with actions (or a remembered pause). Boxed so that its address survives changes of the
// target list while a frame walks it.
struct TargetRec {
    Node* target = nullptr;
    std::vector<Action*> actions;  // in the order run; null marks an action removed during a step
    size_t live = 0;               // non-null entries
    bool paused = false;
    bool holes = false;  // has null entries to compact
};

}  // namespace

struct ActionManager::Impl {
    std::vector<TargetRec*> targets;  // in the order first seen; stepped in this order
    std::unordered_map<const Node*, TargetRec*> byTarget;
    std::vector<std::unique_ptr<TargetRec>> storage;  // owns every record, live or recycled
    std::vector<TargetRec*> spare;                    // recycled records
    std::vector<Action*> doomed;                      // removed during a step; released after it
    size_t totalLive = 0;
    uint64_t lastStepFrame = 0;  // the clock frame of the last step
    bool updating = false;
    bool needsSweep = false;
    int busy = 0;  // removal loops under way (a stop() may nest one)

    TargetRec* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    TargetRec* make(Node* target, bool paused) {
        TargetRec* r;
        if (!spare.empty()) {
            r = spare.back();
            spare.pop_back();
        } else {
            storage.push_back(std::make_unique<TargetRec>());
            r = storage.back().get();
        }
        r->target = target;
        r->actions.clear();
        r->live = 0;
        r->paused = paused;
        r->holes = false;
        targets.push_back(r);
        byTarget[target] = r;
        return r;
    }

    // Takes entry i out of r: the action is stopped and its reference handed to `released` (or to the
    // doomed list during a step). The caller releases after every structure is consistent again, because
    // a release may destroy nodes that call back into the manager.
    // stop() is left out for a node being destroyed: an action's stop may touch its node (restore a
    // frame, a visibility), which must not happen to a half-destroyed one.
    void detach(TargetRec* r, size_t i, std::vector<Action*>* released, bool callStop = true) {
        Action* a = r->actions[i];
        assert(a);
        r->actions[i] = nullptr;
        r->holes = true;
        --r->live;
        --totalLive;
        needsSweep = true;
        a->scheduled_ = false;
        if (callStop) a->stop();
        if (updating || !released)
            doomed.push_back(a);
        else
            released->push_back(a);
    }

    void compact(TargetRec* r) {
        if (!r->holes) return;
        r->actions.erase(std::remove(r->actions.begin(), r->actions.end(), nullptr), r->actions.end());
        r->holes = false;
    }

    // Drops records with neither actions nor a pause to remember, and compacts action lists. Runs after
    // each frame's step only: a record emptied between frames (its node may be gone) waits until then,
    // which keeps tearing down a scene of many nodes linear. A new node at a dead node's address may
    // pick up its empty record; it holds nothing of the old one but a cleared pause.
    void sweep() {
        if (!needsSweep || updating || busy > 0) return;
        needsSweep = false;
        size_t out = 0;
        for (TargetRec* r : targets) {
            compact(r);
            if (r->live == 0 && !r->paused) {
                auto it = byTarget.find(r->target);
                if (it != byTarget.end() && it->second == r) byTarget.erase(it);
                r->target = nullptr;
                spare.push_back(r);
                continue;
            }
            targets[out++] = r;
        }
        targets.resize(out);
    }

    // Lets the sweep drop the record once it is empty.
    void forget(TargetRec* r) {
        r->paused = false;
        needsSweep = true;
    }
};

namespace {
// Holds the sweep back while a removal loop walks a record by index.
struct Busy {
    explicit Busy(int& n) : n_(n) { ++n_; }
    ~Busy() { --n_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    int& n_;
};
}  // namespace

ActionManager::ActionManager() : impl_(new Impl()) {}

ActionManager::~ActionManager() {
    // Releasing an action can destroy nodes (a call action holds its target) whose destructors call back
    // here: empty every structure first so those calls find nothing.
    std::vector<Action*> all;
    for (TargetRec* r : impl_->targets)
        for (Action* a : r->actions)
            if (a) all.push_back(a);
    for (Action* a : impl_->doomed) all.push_back(a);
    impl_->targets.clear();
    impl_->byTarget.clear();
    impl_->doomed.clear();
    impl_->totalLive = 0;
    for (Action* a : all) {
        a->scheduled_ = false;
        a->release();
    }
    delete impl_;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logError("ACTIONS: addAction without %s", action ? "a target" : "an action");
        return;
    }
    if (action->scheduled_) {
        logError("ACTIONS: this action already runs on a node; run a clone() of it instead");
        return;
    }
    TargetRec* r = impl_->find(target);
    if (!r)
        r = impl_->make(target, paused);
    else if (paused)
        r->paused = true;
    action->retain();
    action->scheduled_ = true;
    // Run in a frame whose actions have not stepped yet (from a timer, say): it starts at this frame's
    // time, so its first step counts no time. Run between frames, it gets the next frame's whole dt.
    const uint64_t now = Clock::instance().frames();
    action->zeroStepFrame_ = now > impl_->lastStepFrame ? now : 0;
    r->actions.push_back(action);
    ++r->live;
    ++impl_->totalLive;
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    std::vector<Action*> released;
    {
        Busy busy(impl_->busy);
        for (size_t ti = 0; ti < impl_->targets.size(); ++ti) {
            TargetRec* r = impl_->targets[ti];
            for (size_t i = 0; i < r->actions.size(); ++i)
                if (r->actions[i]) impl_->detach(r, i, &released);
            impl_->forget(r);
        }
    }
    for (Action* a : released) a->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetRec* r = impl_->find(target);
    if (!r) return;
    // A node's destructor calls this too; by then its count is 0.
    const bool dying = target->referenceCount() == 0;
    std::vector<Action*> released;
    {
        Busy busy(impl_->busy);
        for (size_t i = 0; i < r->actions.size(); ++i)
            if (r->actions[i]) impl_->detach(r, i, &released, !dying);
        impl_->forget(r);
    }
    for (Action* a : released) a->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->scheduled_) return;
    TargetRec* r = impl_->find(action->getOriginalTarget());
    if (!r) return;
    std::vector<Action*> released;
    {
        Busy busy(impl_->busy);
        for (size_t i = 0; i < r->actions.size(); ++i) {
            if (r->actions[i] == action) {
                impl_->detach(r, i, &released);
                break;
            }
        }
    }
    for (Action* a : released) a->release();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) {
        logWarning("ACTIONS: removeActionByTag with the invalid tag");
        return;
    }
    TargetRec* r = impl_->find(target);
    if (!r) return;
    std::vector<Action*> released;
    {
        Busy busy(impl_->busy);
        for (size_t i = 0; i < r->actions.size(); ++i) {
            if (r->actions[i] && r->actions[i]->getTag() == tag) {
                impl_->detach(r, i, &released);
                break;
            }
        }
    }
    for (Action* a : released) a->release();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) {
        logWarning("ACTIONS: removeAllActionsByTag with the invalid tag");
        return;
    }
    TargetRec* r = impl_->find(target);
    if (!r) return;
    std::vector<Action*> released;
    {
        Busy busy(impl_->busy);
        // Index loop: a stop() may add actions to this target.
        for (size_t i = 0; i < r->actions.size(); ++i)
            if (r->actions[i] && r->actions[i]->getTag() == tag) impl_->detach(r, i, &released);
    }
    for (Action* a : released) a->release();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (tag == Action::kInvalidTag) {
        logWarning("ACTIONS: getActionByTag with the invalid tag");
        return nullptr;
    }
    const TargetRec* r = impl_->find(target);
    if (!r) return nullptr;
    for (Action* a : r->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    const TargetRec* r = impl_->find(target);
    return r ? r->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    if (TargetRec* r = impl_->find(target))
        r->paused = true;
    else
        impl_->make(target, true);
}

void ActionManager::resumeTarget(Node* target) {
    TargetRec* r = impl_->find(target);
    if (!r || !r->paused) return;
    r->paused = false;
    if (r->live == 0) {
        impl_->needsSweep = true;
    }
}

bool ActionManager::isTargetPaused(Node* target) const {
    const TargetRec* r = impl_->find(target);
    return r && r->paused;
}

size_t ActionManager::totalRunningActions() const {
    return impl_->totalLive;
}

void ActionManager::update(float dt) {
    Impl& m = *impl_;
    if (m.updating) {
        logError("ACTIONS: update called from inside an action step");
        return;
    }
    m.updating = true;
    m.lastStepFrame = Clock::instance().frames();
    // Targets and actions added during this step wait for the next frame: walk only what exists now.
    const size_t targetCount = m.targets.size();
    for (size_t ti = 0; ti < targetCount; ++ti) {
        TargetRec* r = m.targets[ti];
        if (r->paused || r->live == 0) continue;
        Node* node = r->target;
        node->retain();
        const size_t actionCount = r->actions.size();
        for (size_t i = 0; i < actionCount && !r->paused; ++i) {
            Action* a = r->actions[i];
            if (!a) continue;
            // Only in the frame it was run in; a paused node's actions wait with their whole dt.
            bool zero = false;
            if (a->zeroStepFrame_ != 0) {
                zero = a->zeroStepFrame_ == m.lastStepFrame;
                a->zeroStepFrame_ = 0;
            }
            a->step(zero ? 0.f : dt);
            // The step may have removed this action (its entry is then null) or others.
            if (r->actions[i] == a && a->isDone()) m.detach(r, i, nullptr);
        }
        // May destroy the node, which then removes (marks) its own actions.
        node->release();
    }
    m.updating = false;
    m.sweep();
    // Swap out first: a release may destroy nodes whose clean-up removes more actions.
    if (!m.doomed.empty()) {
        std::vector<Action*> batch;
        batch.swap(m.doomed);
        for (Action* a : batch) a->release();
        batch.clear();
        if (m.doomed.empty()) m.doomed.swap(batch);  // keeps the capacity for the next frame
    }
}

}  // namespace stage

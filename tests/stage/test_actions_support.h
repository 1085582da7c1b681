#pragma once
// A running scene on the virtual clock for action tests: nodes added to it run their actions, and
// frames(n) steps the whole main loop n times (1/60 s each).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "stage/actions/ActionManager.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/nodes/Node.h"
#include "stage/nodes/Scene.h"

namespace stage::testing {

class ActionFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::resetForTests();
        scene_ = Scene::create();
        d()->runWithScene(scene_);
        d()->mainLoopStep();
    }
    void TearDown() override { Director::resetForTests(); }

    static Director* d() { return Director::getInstance(); }
    static ActionManager* manager() { return d()->getActionManager(); }

    Node* addNode(Vec2 position = {}) {
        Node* n = Node::create();
        n->setPosition(position);
        scene_->addChild(n);
        return n;
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) d()->mainLoopStep();
    }

    // Runs frames until the node has no running action; returns how many it took (-1 past the limit).
    static int framesUntilIdle(Node* n, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            d()->mainLoopStep();
            if (n->getNumberOfRunningActions() == 0) return i;
        }
        return -1;
    }

    static uint64_t logMark() { return LogTail::instance().lastSequence(); }
    static bool loggedSince(uint64_t mark, const std::string& fragment) {
        for (const LogLine& line : LogTail::instance().since(mark))
            if (line.text.find(fragment) != std::string::npos) return true;
        return false;
    }

    Scene* scene_ = nullptr;
};

}  // namespace stage::testing

/*
 * Builds the autoreleased root node, sized to the Director's window when init() runs, so the
 * Director must already know its window size.
 */
#include "stage/nodes/Scene.h"

#include "stage/core/Director.h"

namespace stage {

Scene::Scene() {
    ignoreAnchor_ = true;
    anchor_ = {0.5f, 0.5f};
}

Scene* Scene::create() {
    auto* s = new Scene();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    s->release();
    return nullptr;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace stage

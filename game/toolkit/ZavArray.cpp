/*
 * Creates, fills and tears down an array that holds one reference per stored slot. Every add goes
 * through setObject, which retains, and the destructor releases each slot once, so an object added
 * twice is also released twice.
 */
#include "game/toolkit/ZavArray.h"

#include "stage/base/Log.h"

ZavArray* ZavArray::create() {
    auto* a = new ZavArray();
    a->autorelease();
    return a;
}

ZavArray* ZavArray::setObjectList(stage::Ref* first, std::initializer_list<stage::Ref*> rest) {
    if (!first) return nullptr;
    ZavArray* a = create();
    a->setObject(first);
    for (stage::Ref* o : rest) {
        if (!o) break;  // the list ends at its first null
        a->setObject(o);
    }
    return a;
}

ZavArray::~ZavArray() {
    for (stage::Ref* o : objects_) o->release();
}

void ZavArray::setObject(stage::Ref* object) {
    if (!object) {
        stage::logWarning("ZavArray: null object not added");
        return;
    }
    object->retain();
    objects_.push_back(object);
}

// The pointer comes back without an extra retain; a caller keeping it beyond the array's life must
// retain it.
stage::Ref* ZavArray::fetchObject(size_t index) const {
    if (index >= objects_.size()) {
        stage::logWarning("ZavArray: index %zu out of range (count %zu)", index, objects_.size());
        return nullptr;
    }
    return objects_[index];
}

#include "stage/base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace stage {

namespace {
std::atomic<size_t> gLiveRefs{0};  // atomic: an object may be made or freed off the main thread
}  // namespace

Ref::Ref() {
    ++gLiveRefs;
}

Ref::~Ref() {
    --gLiveRefs;
}

size_t Ref::liveCount() {
    return gLiveRefs.load();
}

void Ref::retain() {
    assert(refCount_ > 0 && "retain of a destroyed object");
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0 && "release of a destroyed object");
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others; those wait for the next drain.
    if (draining_) return;
    draining_ = true;
    std::vector<Ref*> batch;
    batch.swap(objects_);
    for (Ref* object : batch) object->release();
    draining_ = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace stage

#pragma once
// Reference counting for engine objects.
//
// Every engine object derives from Ref. A new object starts with one reference owned by whoever
// created it. create() factories hand that reference to the AutoreleasePool, which releases it when
// the pool is drained (once per frame, by the Director), so an object nobody retained before then is
// destroyed. Parents retain their children; containers retain their elements.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace stage {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();                      // adds one reference
    void release();                     // drops one reference; destroys the object at zero
    Ref* autorelease();                 // hands one reference to the current pool; returns this
    uint32_t referenceCount() const { return refCount_; }
    // Engine objects alive in the process (nodes, textures, actions, ...), for leak checks over long runs.
    static size_t liveCount();

protected:
    Ref();
    virtual ~Ref();

private:
    uint32_t refCount_ = 1;
};

// The pool of references to drop at the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);              // takes one reference of object
    void drain();                       // releases every pooled reference, in the order added
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    bool draining_ = false;
};

// An owning handle: retains on copy, releases on destruction. For holding engine objects from plain
// C++ code (tests, hosts, caches).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }                        // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    // Adopts a reference the caller already owns (for example from `new`).
    static RefPtr adopt(T* p) { RefPtr r; r.p_ = p; return r; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

}  // namespace stage

#pragma once
// ZavArray: an ordered array of engine objects that holds a reference to each element.

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "stage/base/Ref.h"

class ZavArray : public stage::Ref {
  public:
    // A new, empty, autoreleased array.
    static ZavArray* create();
    // A new autoreleased array of the objects in order, up to the first null (the list ends with null);
    // null when the first object is null.
    template <class... Rest>
    static ZavArray* setObjects(stage::Ref* first, Rest... rest) {
        return setObjectList(first, {static_cast<stage::Ref*>(rest)...});
    }
    static ZavArray* setObjectList(stage::Ref* first, std::initializer_list<stage::Ref*> rest);

    void setObject(stage::Ref* object);  // appends and retains the object (null is refused, logged)
    size_t fetchObjectCount() const { return objects_.size(); }
    stage::Ref* fetchObject(size_t index) const;  // the object at index; null (logged) when out of range
    template <class T>
    T* fetchObjectAs(size_t index) const {
        return dynamic_cast<T*>(fetchObject(index));
    }
    const std::vector<stage::Ref*>& objects() const { return objects_; }

  protected:
    ZavArray() = default;
    ~ZavArray() override;

  private:
    std::vector<stage::Ref*> objects_;
};

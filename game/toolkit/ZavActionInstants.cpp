/*
 * Makes instant actions for hiding, showing and calling back, to be run alone or as steps of a
 * sequence. The callback makers first pass target and callback through one shared check, and give
 * null after a warning if either is missing.
 */
#include "game/toolkit/ZavActionInstants.h"

#include "stage/base/Log.h"

namespace {

// The callback arrives as a bool because each maker has its own callback type; what names the
// maker in the warning.
bool usable(const stage::Ref* target, bool hasCallback, const char* what) {
    if (target && hasCallback) return true;
    stage::logWarning("%s: null target or callback; no action made", what);
    return false;
}

}  // namespace

stage::FiniteTimeAction* ZavHide::create() {
    return stage::Hide::create();
}

stage::FiniteTimeAction* ZavShow::create() {
    return stage::Show::create();
}

stage::FiniteTimeAction* ZavCallFunc::create(stage::Ref* target, stage::SEL_CallFunc callback) {
    // The caller has to expect null here before using the result as a step.
    if (!usable(target, callback != nullptr, "ZavCallFunc")) return nullptr;
    return stage::CallFunc::create(target, callback);
}

stage::FiniteTimeAction* ZavCallFuncN::create(stage::Ref* target, stage::SEL_CallFuncN callback) {
    if (!usable(target, callback != nullptr, "ZavCallFuncN")) return nullptr;
    return stage::CallFuncN::create(target, callback);
}

stage::FiniteTimeAction* ZavCallFuncND::create(stage::Ref* target, stage::SEL_CallFuncND callback,
                                               void* data) {
    if (!usable(target, callback != nullptr, "ZavCallFuncND")) return nullptr;
    // Null data is not rejected; it is handed on as given.
    return stage::CallFuncND::create(target, callback, data);
}

stage::FiniteTimeAction* ZavCallFuncO::create(stage::Ref* target, stage::SEL_CallFuncO callback,
                                              stage::Ref* object) {
    // Only target and callback are checked, so a null object still yields an action.
    if (!usable(target, callback != nullptr, "ZavCallFuncO")) return nullptr;
    return stage::CallFuncO::create(target, callback, object);
}

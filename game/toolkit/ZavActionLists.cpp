/*
 * Gathers actions from an argument list, an array or a va_list into one vector and builds the
 * engine's sequence or spawn from it. The collect overloads decide which actions count; sequenceOf
 * and spawnOf turn an empty result into a logged null before the engine is called. Each public
 * sequence or spawn form just joins one collect overload to one of those two. The repeat factories
 * take a single action and check it for null themselves.
 */
#include "game/toolkit/ZavActionLists.h"

#include <vector>

#include "game/toolkit/ZavArray.h"
#include "stage/base/Log.h"

namespace {

// The actions up to the first null.
std::vector<stage::FiniteTimeAction*> collect(stage::FiniteTimeAction* first,
                                              std::initializer_list<stage::FiniteTimeAction*> rest) {
    std::vector<stage::FiniteTimeAction*> list;
    // A null first action empties the whole list even if later ones are set, so collect(nullptr,
    // {b}) gives nothing and the caller ends up with null.
    if (!first) return list;
    list.push_back(first);
    for (stage::FiniteTimeAction* a : rest) {
        // The closing null that callers write arrives here as an ordinary element and must stop
        // the loop; {b, nullptr, c} adds b only.
        if (!a) break;
        list.push_back(a);
    }
    return list;
}

// Reads until a null turns up, so the arguments must be action pointers ending with a null one;
// otherwise va_arg runs past them. The va_start and va_end stay with the caller.
std::vector<stage::FiniteTimeAction*> collect(stage::FiniteTimeAction* first, va_list rest) {
    std::vector<stage::FiniteTimeAction*> list;
    if (!first) return list;
    list.push_back(first);
    while (stage::FiniteTimeAction* a = va_arg(rest, stage::FiniteTimeAction*)) list.push_back(a);
    return list;
}

// An element of another type is dropped but doesn't end the list, unlike a null in the forms
// above: action, string, action keeps both actions. A null array counts as empty.
std::vector<stage::FiniteTimeAction*> collect(ZavArray* array) {
    std::vector<stage::FiniteTimeAction*> list;
    if (!array) return list;
    for (stage::Ref* o : array->objects()) {
        if (auto* a = dynamic_cast<stage::FiniteTimeAction*>(o)) {
            list.push_back(a);
        } else {
            stage::logWarning("ZAV: array element is not a timed action; skipped");
        }
    }
    return list;
}

stage::ActionInterval* sequenceOf(const std::vector<stage::FiniteTimeAction*>& list) {
    if (list.empty()) {
        stage::logWarning("ZavSequence: no action given");
        return nullptr;
    }
    return stage::Sequence::create(list);
}

stage::ActionInterval* spawnOf(const std::vector<stage::FiniteTimeAction*>& list) {
    if (list.empty()) {
        stage::logWarning("ZavSpawn: no action given");
        return nullptr;
    }
    return stage::Spawn::create(list);
}

}  // namespace

stage::ActionInterval* ZavSequence::fromList(stage::FiniteTimeAction* first,
                                             std::initializer_list<stage::FiniteTimeAction*> rest) {
    return sequenceOf(collect(first, rest));
}

// A null b leaves a sequence of a alone, while a null a gives null whatever b is.
stage::ActionInterval* ZavSequence::applyWithTwoActions(stage::FiniteTimeAction* a,
                                                        stage::FiniteTimeAction* b) {
    return sequenceOf(collect(a, {b}));
}

stage::ActionInterval* ZavSequence::applyWithArray(ZavArray* actions) {
    return sequenceOf(collect(actions));
}

stage::ActionInterval* ZavSequence::applyWithVariableList(stage::FiniteTimeAction* first, va_list rest) {
    return sequenceOf(collect(first, rest));
}

stage::ActionInterval* ZavSpawn::fromList(stage::FiniteTimeAction* first,
                                          std::initializer_list<stage::FiniteTimeAction*> rest) {
    return spawnOf(collect(first, rest));
}

stage::ActionInterval* ZavSpawn::applyWithTwoActions(stage::FiniteTimeAction* a, stage::FiniteTimeAction* b) {
    return spawnOf(collect(a, {b}));
}

stage::ActionInterval* ZavSpawn::applyWithArray(ZavArray* actions) {
    return spawnOf(collect(actions));
}

stage::ActionInterval* ZavSpawn::applyWithVariableList(stage::FiniteTimeAction* first, va_list rest) {
    return spawnOf(collect(first, rest));
}

stage::ActionInterval* ZavRepeat::applyRepeat(stage::FiniteTimeAction* action, unsigned times) {
    if (!action) {
        stage::logWarning("ZavRepeat: no action given");
        return nullptr;
    }
    return stage::Repeat::create(action, times);
}

stage::Action* ZavRepeatForever::applyRepeatForever(stage::ActionInterval* action) {
    if (!action) {
        stage::logWarning("ZavRepeatForever: no action given");
        return nullptr;
    }
    return stage::RepeatForever::create(action);
}

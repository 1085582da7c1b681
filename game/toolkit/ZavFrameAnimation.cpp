/*
 * Turns an array of picture names into one engine animation and returns the action that plays it.
 */
#include "game/toolkit/ZavFrameAnimation.h"

#include "game/toolkit/ZavArray.h"
#include "game/toolkit/ZavString.h"
#include "stage/actions/Animate.h"
#include "stage/actions/Animation.h"
#include "stage/base/Log.h"

stage::ActionInterval* ZavFrameAnimation::applyFrame(float delay, ZavArray* files) {
    if (!files) {
        stage::logWarning("ZavFrameAnimation: no picture list");
        return nullptr;
    }
    stage::Animation* animation = stage::Animation::create();
    animation->setDelayPerUnit(delay);
    for (size_t i = 0; i < files->fetchObjectCount(); ++i) {
        auto* name = dynamic_cast<ZavString*>(files->fetchObject(i));
        if (!name) {
            stage::logWarning("ZavFrameAnimation: element %zu is not a picture name; skipped", i);
            // Skipped elements take up no time: with a delay of 0.1, four loadable names and one
            // wrong element make 0.4 seconds, not 0.5.
            continue;
        }
        animation->addSpriteFrameWithFileName(name->text());
    }
    return stage::Animate::create(animation);
}

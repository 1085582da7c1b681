/*
 * Swaps the sprite of a progress timer when its percentage moves into another range. addState
 * fills the map and setPercentage picks from it, caching the current range so that the map is
 * searched only when a percentage falls outside it. States are best added before the percentage is
 * set, as addProgressBar does, because a later addState does not pick again.
 */
#include "game/toolkit/ZavProgressTimerMulti.h"

#include "game/toolkit/ZavAlpha.h"
#include "game/toolkit/ZavDesign.h"
#include "stage/base/Log.h"

ZavProgressTimerMulti::~ZavProgressTimerMulti() {
    for (auto& [key, state] : states) {
        // Balances the retain in addState.
        if (state.picture) state.picture->release();
    }
}

void ZavProgressTimerMulti::addState(float from, float to, const char* file, float opacity) {
    const std::string name = file ? file : "";
    ProgressStates state;
    state.from = from;
    state.to = to;
    state.picture = stage::Sprite::create(name);
    if (state.picture) {
        state.picture->setOpacity(zavAlphaToOpacity(opacity));
        state.picture->retain();
    } else {
        stage::logWarning("ZavProgressTimerMulti: picture %s missing for state %.1f..%.1f", name.c_str(),
                          static_cast<double>(from), static_cast<double>(to));
    }
    // The size is the next free key only while no state is erased.
    const int key = static_cast<int>(states.size());
    states[key] = state;
    if (key == 0) {
        currentState = 0;
        currentFrom = from;
        currentTo = to;
        if (stage::Sprite* bar = stage::Sprite::create(name)) setSprite(bar);
    }
}

void ZavProgressTimerMulti::setPercentage(float percent) {
    // With ranges 0..50 and 50..100 and the first current, 50 keeps the first picture and 51
    // brings the second. A percentage in no range leaves picture and range as they were.
    if (percent < currentFrom || percent > currentTo) {
        for (auto& [key, state] : states) {
            if (state.from <= percent && percent <= state.to) {
                currentState = key;
                currentFrom = state.from;
                currentTo = state.to;
                if (state.picture) setSprite(state.picture);
            }
        }
    }
    stage::ProgressTimer::setPercentage(percent);
}

ZavProgressTimerMulti* ZavProgressBar::addProgressBar(const char* file, float from, float to, float percent,
                                                      stage::Vec2 position) {
    ZavProgressTimerMulti* bar = ZavProgressTimerMulti::create();
    if (!bar) return nullptr;
    bar->retain();  // the caller's reference; the pool's one goes at the end of the frame
    bar->setPosition(position);
    bar->addState(from, to, file, 255);
    bar->setType(stage::ProgressTimerType::Bar);
    bar->setRotation(90);
    bar->setBarChangeRate(stage::Vec2{1, 0});
    bar->setMidpoint(stage::Vec2{1, 1});
    bar->setPercentage(percent);
    bar->setScale(zav::designScale(1));
    return bar;
}

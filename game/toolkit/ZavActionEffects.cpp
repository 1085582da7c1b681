/*
 * Turns an effect code into one action and runs it on the node at once. The code picks a branch
 * that builds moves or scales from the position read at the call. Apart from that position no
 * state is kept between calls, so the effects neither know of nor stop one another. The shorter
 * overloads only fill in zeros and end in the same function.
 */
#include "game/toolkit/ZavActionEffects.h"

#include <array>
#include <vector>

#include "game/toolkit/ZavDesign.h"
#include "stage/actions/ActionEase.h"
#include "stage/actions/ActionInterval.h"
#include "stage/base/Log.h"
#include "stage/nodes/Node.h"

namespace {

constexpr float kShakeStep = 0.03f;

// The shake's path, design units from the position at the call; the last point is the start itself.
constexpr std::array<stage::Vec2, 16> kShakePath = {{
    {3, 3},
    {0, -4},
    {-5, 0},
    {3, 1},
    {3, 3},
    {0, -5},
    {-5, 0},
    {3, 3},
    {0, -4},
    {-5, 0},
    {3, 3},
    {3, 3},
    {0, -4},
    {-5, 0},
    {3, 3},
    {0, 0},
}};

// The screen-sized offset of effects 0..7.
stage::Vec2 edgeOffset(int effect) {
    const stage::Size win = zav::windowSize();
    // Entering and leaving share their directions: 2 and 6 both give remainder 2, hence one window
    // width to the left.
    switch (effect % 4) {
        case 0:
            return {0, win.height};
        case 1:
            return {0, -win.height};
        case 2:
            return {-win.width, 0};
        default:
            return {win.width, 0};
    }
}

stage::FiniteTimeAction* sequence(std::vector<stage::FiniteTimeAction*> steps) {
    return stage::Sequence::create(steps);
}

}  // namespace

void ZavActionEffects::ZavEntryAction(stage::Node* node, float duration, float delay, int effect) {
    // Tested before the node, so an unknown code returns silently even when the node is null.
    if (effect < EnterFromTop || effect > Squash) return;
    if (!node) {
        stage::logWarning("ZavActionEffects: effect %d on a null node", effect);
        return;
    }
    const stage::Vec2 start = node->getPosition();
    stage::FiniteTimeAction* action = nullptr;

    if (effect <= EnterFromRight) {
        // Displaced now, not after the delay, so the node waits out the delay away from its place.
        // This must follow the reading of start, which is the way back.
        node->setPosition(start + edgeOffset(effect));
        stage::ActionInterval* back = stage::MoveTo::create(duration, start);
        stage::ActionInterval* eased =
            effect == EnterFromRight ? static_cast<stage::ActionInterval*>(stage::EaseBounceOut::create(back))
                                     : static_cast<stage::ActionInterval*>(stage::EaseBackOut::create(back));
        action = sequence({stage::DelayTime::create(delay), eased});
    } else if (effect <= LeaveToRight) {
        stage::ActionInterval* away = stage::MoveTo::create(duration, start + edgeOffset(effect));
        action = sequence({stage::DelayTime::create(delay), stage::EaseBackIn::create(away)});
    } else if (effect == PressPulse) {
        // Both targets are uniform, so a node stretched by separate x and y factors loses that
        // stretch; XrayView::stretchMachine restores it.
        action = sequence({stage::DelayTime::create(delay),
                           stage::ScaleTo::create(duration, zav::designScale(0.8f)),
                           stage::ScaleTo::create(duration, zav::designScale(1.0f))});
    } else if (effect == Shake) {
        std::vector<stage::FiniteTimeAction*> steps{stage::DelayTime::create(delay)};
        for (const stage::Vec2& o : kShakePath) {
            // Each target is measured from start, not from the previous point, so the offsets
            // never add up.
            steps.push_back(stage::MoveTo::create(kShakeStep, start + zav::designPoint(o.x, o.y)));
        }
        action = sequence(std::move(steps));
    } else {
        action = sequence({
            stage::ScaleTo::create(duration, zav::designScaleX(0.9f), zav::designScaleY(1.0f)),
            stage::ScaleTo::create(duration, zav::designScaleX(1.0f), zav::designScaleY(0.9f)),
            stage::ScaleTo::create(duration, zav::designScale(1.0f)),
        });
    }
    // Actions already on the node keep running; pickXray calls stopAllActions first for that
    // reason.
    if (action) node->runAction(action);
}

void ZavActionEffects::ZavEntryAction(stage::Node* node, float duration, int effect) {
    ZavEntryAction(node, duration, 0.0f, effect);
}

void ZavActionEffects::ZavEntryAction(stage::Node* node, int effect) {
    // Shake still lasts 16 x 0.03 = 0.48 s here, as it ignores the duration.
    ZavEntryAction(node, 0.0f, 0.0f, effect);
}

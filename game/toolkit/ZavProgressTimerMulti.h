#pragma once
// ZavProgressTimerMulti: a progress timer that shows a different picture for each percentage range
// ("state"), and ZavProgressBar, which builds the game's vertical bar from one.
//
// States are kept by insertion number 0, 1, 2, ...; their pictures are retained by the timer. Percentages
// 0..100.

#include <map>

#include "stage/nodes/ProgressTimer.h"
#include "stage/nodes/Sprite.h"

struct ProgressStates {
    stage::Sprite* picture = nullptr;  // retained by the timer; null when the picture could not be loaded
    float from = 0;                    // percent
    float to = 0;                      // percent
};

class ZavProgressTimerMulti : public stage::ProgressTimer {
  public:
    STAGE_CREATE_FUNC(ZavProgressTimerMulti)

    // Adds a state of the picture at that opacity under the next insertion number. The first state also
    // becomes the current one, and the bar is set up with a second, separate sprite of the same picture.
    void addState(float from, float to, const char* file, float opacity);
    void addState(float from, float to, const char* file) { addState(from, to, file, 255); }
    // Outside the current range, the states are searched in key order and every one whose range holds the
    // percentage becomes current in turn (the last match wins) and shows its picture; then the bar's
    // percentage is set.
    void setPercentage(float percent);

    std::string className() const override { return "ZavProgressTimerMulti"; }

    std::map<int, ProgressStates> states;
    int currentState = -1;
    float currentFrom = -1;
    float currentTo = -1;

  protected:
    ZavProgressTimerMulti() = default;
    ~ZavProgressTimerMulti() override;
};

class ZavProgressBar {
  public:
    // A bar of the picture for the range from..to, at position, set to percent: bar type, turned 90
    // degrees, change rate (1, 0), midpoint (1, 1), design scale 1. NOT autoreleased: the caller owns its
    // one reference (release it after adding the bar to a parent).
    static ZavProgressTimerMulti* addProgressBar(const char* file, float from, float to, float percent,
                                                 stage::Vec2 position);
};

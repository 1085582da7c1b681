#pragma once
// ZavParentalGate: the grown-up's check before the game opens anything outside it, and the game's one way
// of opening such a link (a store page, a web page) or asking for an advertisement.
//
// With the parental_gate setting off, openLink() hands the URL to the platform at once. With it on, a gate
// covers the running scene: a dimmed backdrop and a card ("Grown-ups only") with two steps, drawn afresh
// from the process-wide stage::Random each time it opens:
//   1. hold: two circles at random places, one on each half of the card. Exactly two fingers, one on each
//      circle, held together for kHoldSeconds (a ring fills around each); lifting or sliding off a finger,
//      or a third finger anywhere, starts the hold over.
//   2. sum: "a + b = ?" with a and b in 2..9, drawn as pictures and spoken ("What is a plus b?", each part
//      a moment after the one before ends), over three answers drawn as pictures, the right one at a
//      random place. One tap decides; only a touch that began and ended on the same answer, with no other
//      finger down meanwhile, counts.
// The right answer opens the link once; a wrong answer, the close button, the back key or the scene going
// away close the gate and open nothing. While the gate is up it takes every new touch before anything else
// (targeted at kTouchPriority, swallowing) and the scene's key-enabled layers are taken off the key
// dispatcher, so neither touches nor the back key reach the scene beneath. One gate at a time.
//
// Layout in design units of the card (game/toolkit/ZavDesign.h), times in seconds. Pictures "gate_*.png",
// sounds "gate_*.m4a" (assets/src/gate.cpp). Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"
#include "stage/nodes/Layer.h"

namespace stage {
class Label;
class LayerColor;
class ProgressTimer;
class Sprite;
}  // namespace stage

class ZavParentalGate : public stage::Layer {
  public:
    enum class Outcome { Passed, Failed, Cancelled };
    enum class Step { Hold, Sum, Closing };
    // Hears how a gate ended, once.
    using Done = std::function<void(Outcome outcome)>;
    // Hears whether openLink's link was opened (by the platform, after the gate when there is one), once.
    using Opened = std::function<void(bool opened)>;

    static constexpr float kHoldSeconds = 3;      // both circles held together this long
    static constexpr int kTouchPriority = -1000;  // before menus (-128) and paging strips (-150)
    static constexpr int kZOrder = 10000;         // over everything a scene adds
    static constexpr int kFirstTerm = 2;          // the sum's terms are kFirstTerm..kLastTerm
    static constexpr int kLastTerm = 9;

    // One gate's task, drawn from stage::Random::instance().
    struct Task {
        stage::Vec2 pads[2];  // design positions of the left and the right circle
        int first = 0;        // the sum's terms
        int second = 0;
        int answers[3] = {0, 0, 0};  // the choices, left to right: distinct, one of them first + second
        int right = 0;               // index of first + second in answers
        static Task draw();
    };

    // The parental_gate setting; hosts pass it at start-up (off until then).
    static void applyRequired(bool on);
    static bool checkRequired();

    // Opens url outside the game: at once with the setting off, otherwise once a gate shown over the
    // running scene is passed. opened (optional) hears the result when it is known. Returns false when
    // the link was neither opened at once nor a gate shown (refused by the platform, no running scene, a
    // gate already up).
    static bool openLink(const std::string& url, Opened opened = nullptr);
    // Runs action (something only a grown-up may do, such as taking a drawing out of the game) at once with
    // the setting off, otherwise once a gate shown over the running scene is passed. False when it neither
    // ran nor a gate was shown (no running scene, a gate already up; logged).
    static bool runChecked(std::function<void()> action);
    // The advertising request (the ad_request setting) through the platform's open-URL operation, which
    // the activity turns into an advertisement; no gate, as nothing leaves the game by it. An empty setting
    // sends nothing at all. Returns whether a request was handed over.
    static bool requestAdvertising();
    // The gate that is up now, or null.
    static ZavParentalGate* current();

    // A gate for task that tells done how it ended; autoreleased, not added anywhere (openLink adds it to
    // the running scene at kZOrder). Null when done is empty.
    static ZavParentalGate* create(const Task& task, Done done);

    // The close button and the back key: the gate closes, nothing opens.
    void cancel();
    void keyBackClicked() override;

    // State and parts, for tests and state dumps (owned by the gate).
    Step step() const { return step_; }
    const Task& task() const { return task_; }
    float heldSeconds() const { return held_; }
    stage::Node* card() const { return card_; }
    stage::Sprite* pad(int index) const { return index == 0 || index == 1 ? pads_[index] : nullptr; }
    stage::Sprite* answerButton(int index) const;
    stage::Sprite* closeButton() const { return close_; }
    stage::Label* instruction() const { return instruction_; }

    // Engine callbacks.
    bool touchBegan(stage::Touch* touch, stage::Event* event) override;  // claims every touch
    void touchMoved(stage::Touch* touch, stage::Event* event) override;
    void touchEnded(stage::Touch* touch, stage::Event* event) override;
    void touchCancelled(stage::Touch* touch, stage::Event* event) override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    std::string className() const override { return "ZavParentalGate"; }

  protected:
    ZavParentalGate() = default;
    ~ZavParentalGate() override;
    bool init(const Task& task, Done done);
    using stage::Layer::init;
    // A gate over the running scene; false (logged with `otherwise`) when none can be shown.
    static bool showGate(Done done, const char* otherwise);

  private:
    struct Finger {
        stage::Vec2 at;  // window points, last seen
        Step began = Step::Hold;
        bool onClose = false;  // began on the close button
        int answer = -1;       // the answer it began on (sum step)
        bool alone = true;     // no other finger was down at any time while this one was
    };

    void buildCard();
    void buildHold();
    void buildSum();
    void showSum();
    void sayQuestion();
    void refreshHold();
    void choose(int answer);
    void decide(Outcome outcome, bool animate = true);
    bool holding(int on[2]) const;  // counts the fingers on each circle; true when the hold counts
    void silenceSceneKeys();
    void restoreSceneKeys();
    int padAt(stage::Vec2 world) const;
    int answerAt(stage::Vec2 world) const;
    bool onCloseButton(stage::Vec2 world) const;

    Task task_;
    Done done_;
    Step step_ = Step::Hold;
    float held_ = 0;
    std::map<int, Finger> fingers_;  // by touch id: the touches this gate claimed that are still down
    std::vector<stage::RefPtr<stage::Layer>> silenced_;

    stage::LayerColor* backdrop_ = nullptr;
    stage::Node* card_ = nullptr;
    stage::Label* instruction_ = nullptr;
    stage::Sprite* close_ = nullptr;
    stage::Sprite* pads_[2] = {nullptr, nullptr};
    stage::Sprite* padsHeld_[2] = {nullptr, nullptr};  // shown while a finger is on the circle
    stage::ProgressTimer* rings_[2] = {nullptr, nullptr};
    stage::Node* holdGroup_ = nullptr;
    stage::Node* sumGroup_ = nullptr;
    stage::Sprite* answers_[3] = {nullptr, nullptr, nullptr};
};

/*
 * Puts a question for grown-ups over the running scene and acts only if it is answered correctly.
 * With the setting off, openLink and runChecked act at once; with it on, both go through showGate,
 * which adds one gate layer to the scene and hands it a callback. The gate moves one way through
 * three steps kept in step_: Hold, where two circles are held, then Sum, where an answer is
 * tapped, then Closing. Touch handlers keep the fingers_ map, update() turns a steady hold into
 * progress, and answers, cancelling and leaving the stage all end in decide(), which calls the
 * callback once. While the gate is up, the back key is switched off on the scene's other layers
 * and given back afterwards.
 */
#include "game/toolkit/ZavParentalGate.h"

#include <cmath>
#include <string>
#include <utility>

#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavSound.h"
#include "stage/actions/ActionComposite.h"
#include "stage/actions/ActionInstant.h"
#include "stage/actions/ActionInterval.h"
#include "stage/base/Log.h"
#include "stage/base/Random.h"
#include "stage/core/Director.h"
#include "stage/nodes/Label.h"
#include "stage/nodes/LayerColor.h"
#include "stage/nodes/ProgressTimer.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/Sprite.h"
#include "stage/platform/Platform.h"

using namespace stage;

namespace {

const char* const kFont = "angrybirdsregular";

// The card and what sits on it, in design units.
constexpr float kCardX = 384, kCardY = 512;
constexpr float kTitleY = 882;
constexpr float kCloseX = 676, kCloseY = 884;
constexpr float kInstructionY = 760;
constexpr float kInstructionWidth = 270;                              // points
constexpr float kPadLeftX = 170, kPadRightX = 518, kPadSpreadX = 80;  // each circle within its half
constexpr float kPadLowY = 290, kPadSpreadY = 300;
constexpr float kSumY = 600;
constexpr float kSumX[5] = {124, 254, 384, 514, 644};  // a, +, b, =, ?
constexpr float kAnswerY = 330;
constexpr float kAnswerX[3] = {164, 384, 604};
constexpr float kAnswerDigitScale = 0.7f;  // of a digit picture on an answer button
constexpr float kDigitOverlap = 0.12f;     // of a digit's width, between the two digits of a number

constexpr uint8_t kBackdropOpacity = 170;
// Alpha starts at 0 so that init can fade the backdrop in to kBackdropOpacity.
const Color4B kBackdropColor{40, 24, 16, 0};
const Color3B kTitleColor{255, 255, 255};
const Color3B kInstructionColor{74, 44, 30};

// Each spoken part of the question starts this long after the one before it has ended, so the question
// runs evenly whatever each word's length. A part whose length cannot be read from its file takes its
// slot instead (the generator keeps each part within it).
constexpr float kSayWordGap = 0.1f;
// If no length can be read, the parts start 0, 0.9, 1.75 and 2.35 seconds after the question
// begins: "What is", first term, "plus", second term.
constexpr float kSayTermsAfter = 0.9f;   // "What is" .. the first term
constexpr float kSayNumberSlot = 0.85f;  // a term .. what follows
constexpr float kSayPlusSlot = 0.6f;     // "plus" .. the second term
// Slightly longer than the 0.3 seconds popIn takes, so the voice starts once the sum has stopped
// moving.
constexpr float kQuestionDelay = 0.35f;  // after the sum pops in

// The number of seconds is written into the text, so it has to be changed together with
// kHoldSeconds.
const char* const kHoldText = "Hold both circles for 3 seconds";
const char* const kSumText = "Tap the answer";

// The gate now up, or null. The pointer does not own the gate: onExit and the destructor clear it,
// so it does not outlive the gate it names.
ZavParentalGate*& liveGate() {
    static ZavParentalGate* gate = nullptr;
    return gate;
}

// Off until applyRequired turns it on; one value shared by the whole program.
bool& required() {
    static bool on = false;
    return on;
}

// A number from 0 to n - 1. n must not be 0, since it is the divisor.
uint32_t draw(uint32_t n) {
    return Random::instance().next() % n;
}

// Converts a design position to an offset from the card's centre, because card_ stands at the
// design point (kCardX, kCardY) and its children are placed relative to it. The centre itself
// gives (0, 0).
Vec2 onCard(float x, float y) {
    return zav::designPoint(x, y) - zav::designPoint(kCardX, kCardY);
}

// A missing picture is logged by the texture cache; the gate still works with an empty sprite there.
Sprite* picture(const std::string& file) {
    Sprite* sprite = Sprite::create(file);
    // Callers use the result without a null check, so an empty sprite is returned in place of
    // null.
    return sprite ? sprite : Sprite::create();
}

// The parent must have its origin at the card's centre, as card_ and the two step groups do;
// otherwise the offset from onCard lands elsewhere.
Sprite* placed(Node* parent, const std::string& file, float x, float y, float scale = 1, int z = 0) {
    Sprite* sprite = picture(file);
    sprite->setPosition(onCard(x, y));
    sprite->setScale(zav::designScale(scale));
    parent->addChild(sprite, z);
    return sprite;
}

// A number of one or two digit pictures side by side, centred on the node's position.
Node* numberPicture(int n, float scale) {
    Node* number = Node::create();
    const std::string digits = std::to_string(n);
    std::vector<Sprite*> parts;
    float width = 0;
    for (char d : digits) {
        Sprite* digit = picture(std::string("gate_digit_") + d + ".png");
        digit->setScale(scale);
        parts.push_back(digit);
        width += digit->getContentSize().width * scale;
    }
    // Neighbouring digits share this much width, so the total shrinks by one overlap for each gap.
    // Two digits 100 wide at scale 1 overlap by 12 and span 188: x starts at -94 and the digit
    // centres fall at -44 and 44.
    const float overlap = parts.empty() ? 0 : parts[0]->getContentSize().width * scale * kDigitOverlap;
    width -= overlap * static_cast<float>(parts.size() - 1);
    float x = -width / 2;
    for (Sprite* digit : parts) {
        const float w = digit->getContentSize().width * scale;
        digit->setPosition(Vec2{x + w / 2, 0});
        number->addChild(digit);
        x += w - overlap;
    }
    return number;
}

// Tests in the node's own coordinates, so its scale and its parents' are accounted for. Edges
// count as inside, and a null node contains nothing. Visibility is not looked at; callers check
// the step instead.
bool insideContent(const Node* node, Vec2 world) {
    if (!node) return false;
    const Vec2 p = node->convertToNodeSpace(world);
    const Size s = node->getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

// Overshoots to 110 %, dips to 90 % and settles on scale, in 0.3 seconds altogether.
FiniteTimeAction* popIn(float scale) {
    return Sequence::create(ScaleTo::create(0.15f, scale * 1.1f), ScaleTo::create(0.1f, scale * 0.9f),
                            ScaleTo::create(0.05f, scale), nullptr);
}

const char* outcomeText(ZavParentalGate::Outcome outcome) {
    switch (outcome) {
        case ZavParentalGate::Outcome::Passed:
            return "passed; opening the link";
        case ZavParentalGate::Outcome::Failed:
            return "wrong answer; nothing opened";
        case ZavParentalGate::Outcome::Cancelled:
            return "cancelled; nothing opened";
    }
    return "?";
}

}  // namespace

// ---- the task and the setting ----------------------------------------------------------------------

ZavParentalGate::Task ZavParentalGate::Task::draw() {
    Task t;
    // One more than the spread, because draw(n) stops at n - 1. The offsets are thus 0 to 80
    // across and 0 to 300 up, which puts the left circle at x 170 to 250, the right one at 518 to
    // 598, and both at y 290 to 590.
    const float spreadX = kPadSpreadX + 1, spreadY = kPadSpreadY + 1;
    t.pads[0] = Vec2{kPadLeftX + static_cast<float>(::draw(static_cast<uint32_t>(spreadX))),
                     kPadLowY + static_cast<float>(::draw(static_cast<uint32_t>(spreadY)))};
    t.pads[1] = Vec2{kPadRightX + static_cast<float>(::draw(static_cast<uint32_t>(spreadX))),
                     kPadLowY + static_cast<float>(::draw(static_cast<uint32_t>(spreadY)))};
    const uint32_t terms = kLastTerm - kFirstTerm + 1;
    t.first = kFirstTerm + static_cast<int>(::draw(terms));
    t.second = kFirstTerm + static_cast<int>(::draw(terms));
    const int sum = t.first + t.second;
    // Two near misses: the answers a hurried guess or a miscount gives.
    const int nearMisses[4] = {sum - 2, sum - 1, sum + 1, sum + 2};
    const uint32_t i = ::draw(4);
    // Steps 1 to 3 places on from i, wrapping round, so j never equals i and the two wrong answers
    // differ. For i = 2 the choices are 3, 0 and 1.
    const uint32_t j = (i + 1 + ::draw(3)) % 4;
    t.right = static_cast<int>(::draw(3));
    int wrong[2] = {nearMisses[i], nearMisses[j]};
    // The sum goes to slot t.right and the wrong answers fill the others in order. For a sum of 15
    // with i = 2, j = 1 and right = 1, the buttons read 16, 15, 14.
    for (int k = 0, w = 0; k < 3; ++k) t.answers[k] = k == t.right ? sum : wrong[w++];
    return t;
}

void ZavParentalGate::applyRequired(bool on) {
    required() = on;
}

bool ZavParentalGate::checkRequired() {
    return required();
}

bool ZavParentalGate::requestAdvertising() {
    Platform& platform = Platform::instance();
    if (platform.adRequest().empty()) {
        logInfo("GATE: the advertising request is empty; no advertisement asked for");
        return false;
    }
    return platform.openURL(platform.adRequest());
}

ZavParentalGate* ZavParentalGate::current() {
    return liveGate();
}

// The result means different things: without the gate it tells whether the link opened, with the
// gate only that the question is now showing. The final result reaches opened, which is also told
// false when no gate could be shown.
bool ZavParentalGate::openLink(const std::string& url, Opened opened) {
    if (!required()) {
        const bool ok = Platform::instance().openURL(url);
        if (opened) opened(ok);
        return ok;
    }
    // The url and callback are captured by value because the answer comes long after this call has
    // returned.
    if (!showGate(
            [url, opened](Outcome outcome) {
                // The && keeps the platform from being asked to open anything unless the outcome
                // is Passed.
                const bool ok = outcome == Outcome::Passed && Platform::instance().openURL(url);
                if (opened) opened(ok);
            },
            "the link is not opened")) {
        if (opened) opened(false);
        return false;
    }
    return true;
}

// True means that the action has run or that the gate is up and may still run it later; after a
// wrong answer or a cancel it is dropped without notice. An empty action gives false.
bool ZavParentalGate::runChecked(std::function<void()> action) {
    if (!action) return false;
    if (!required()) {
        action();
        return true;
    }
    return showGate(
        [action](Outcome outcome) {
            if (outcome == Outcome::Passed) action();
        },
        "nothing is done");
}

// Shows at most one gate at a time. On false, done has not been called, so the caller must report
// the refusal itself; otherwise is the end of the log line that says what did not happen.
bool ZavParentalGate::showGate(Done done, const char* otherwise) {
    if (current()) {
        logWarning("GATE: a grown-up gate is already up; %s", otherwise);
        return false;
    }
    Scene* scene = Director::getInstance()->getRunningScene();
    ZavParentalGate* gate = scene ? create(Task::draw(), std::move(done)) : nullptr;
    if (!gate) {
        logWarning("GATE: no scene to show the grown-up gate over; %s", otherwise);
        return false;
    }
    scene->addChild(gate, kZOrder);
    // onEnter may have registered the gate already; setting it here covers a gate that has not
    // entered the stage yet.
    liveGate() = gate;
    return true;
}

// ---- building ---------------------------------------------------------------------------------------

ZavParentalGate* ZavParentalGate::create(const Task& task, Done done) {
    if (!done) {
        logWarning("GATE: a gate without a callback would decide nothing; not created");
        return nullptr;
    }
    auto* gate = new ZavParentalGate();
    if (gate->init(task, std::move(done))) {
        gate->autorelease();
        return gate;
    }
    // Gives up the reference held since new, which destroys the half-built gate.
    gate->release();
    return nullptr;
}

ZavParentalGate::~ZavParentalGate() {
    // Compared first, so that destroying one gate does not unregister another.
    if (liveGate() == this) liveGate() = nullptr;
}

// The task is stored before the build calls because buildHold and buildSum read it. Both steps are
// built now, and the sum stays hidden until showSum.
bool ZavParentalGate::init(const Task& task, Done done) {
    if (!Layer::init()) return false;
    task_ = task;
    done_ = std::move(done);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setKeypadEnabled(true);

    backdrop_ = LayerColor::create(kBackdropColor);
    zav::coverScreenLayer(backdrop_);
    addChild(backdrop_);
    backdrop_->runAction(FadeTo::create(0.1f, kBackdropOpacity));

    card_ = Node::create();
    card_->setPosition(zav::designPoint(kCardX, kCardY));
    addChild(card_);
    buildCard();
    buildHold();
    buildSum();
    // Starts at half size so that popIn has something to grow from. The builders are unaffected,
    // since they place everything relative to the card.
    card_->setScale(0.5f);
    card_->runAction(popIn(1));

    ZavSound::playEffect("gate_ask.m4a");
    scheduleUpdate();
    return true;
}

void ZavParentalGate::buildCard() {
    placed(card_, "gate_card.png", kCardX, kCardY);
    Label* title = Label::create("Grown-ups only", kFont, 20);
    title->setColor(kTitleColor);
    title->setPosition(onCard(kCardX, kTitleY));
    card_->addChild(title, 1);
    // A height of 0 leaves the label free to wrap within the width to as many lines as it needs.
    instruction_ = Label::create(kHoldText, kFont, 14, Size{kInstructionWidth, 0}, TextAlignment::Center);
    instruction_->setColor(kInstructionColor);
    instruction_->setPosition(onCard(kCardX, kInstructionY));
    card_->addChild(instruction_, 1);
    close_ = placed(card_, "gate_close.png", kCloseX, kCloseY, 1, 2);
}

// Builds each circle as a stack: track at the bottom, then the progress ring, the plain pad, and
// the held pad, which is hidden until a finger is on the circle.
void ZavParentalGate::buildHold() {
    holdGroup_ = Node::create();
    card_->addChild(holdGroup_, 1);
    for (int k = 0; k < 2; ++k) {
        const Vec2 at = task_.pads[k];
        placed(holdGroup_, "gate_ring_track.png", at.x, at.y);
        Sprite* ring = picture("gate_ring.png");
        rings_[k] = ProgressTimer::create(ring);
        rings_[k]->setType(ProgressTimerType::Radial);
        rings_[k]->setPercentage(0);
        rings_[k]->setPosition(onCard(at.x, at.y));
        rings_[k]->setScale(zav::designScale(1));
        holdGroup_->addChild(rings_[k], 1);
        pads_[k] = placed(holdGroup_, "gate_pad.png", at.x, at.y, 1, 2);
        padsHeld_[k] = placed(holdGroup_, "gate_pad_held.png", at.x, at.y, 1, 3);
        padsHeld_[k]->setVisible(false);
    }
}

void ZavParentalGate::buildSum() {
    sumGroup_ = Node::create();
    sumGroup_->setVisible(false);
    card_->addChild(sumGroup_, 1);
    const float unit = zav::designScale(1);
    const int terms[2] = {task_.first, task_.second};
    for (int k = 0; k < 2; ++k) {
        Node* term = numberPicture(terms[k], unit);
        // The terms take slots 0 and 2 of kSumX; the signs between and after them take 1, 3 and 4.
        term->setPosition(onCard(kSumX[k * 2], kSumY));
        sumGroup_->addChild(term);
    }
    placed(sumGroup_, "gate_plus.png", kSumX[1], kSumY);
    placed(sumGroup_, "gate_equals.png", kSumX[3], kSumY);
    placed(sumGroup_, "gate_question.png", kSumX[4], kSumY);
    for (int k = 0; k < 3; ++k) {
        answers_[k] = placed(sumGroup_, "gate_answer.png", kAnswerX[k], kAnswerY);
        // No design scale here: the number is a child of the button, which already carries it. For
        // the same reason its position is given in the button's own content coordinates.
        Node* number = numberPicture(task_.answers[k], kAnswerDigitScale);
        const Size size = answers_[k]->getContentSize();
        number->setPosition(Vec2{size.width / 2, size.height / 2 + 4});
        answers_[k]->addChild(number);
    }
}

stage::Sprite* ZavParentalGate::answerButton(int index) const {
    return index >= 0 && index < 3 ? answers_[index] : nullptr;
}

// ---- on the stage -----------------------------------------------------------------------------------

void ZavParentalGate::onEnter() {
    Layer::onEnter();
    // Registers a gate that was made with create and added by hand, without replacing one that is
    // already registered.
    if (!liveGate()) liveGate() = this;
    silenceSceneKeys();
    logInfo("GATE: a grown-up gate is up (%d + %d)", task_.first, task_.second);
}

void ZavParentalGate::onExit() {
    // A scene that goes away with the gate up takes it along: that is no grown-up's answer.
    if (step_ != Step::Closing) decide(Outcome::Cancelled, false);
    restoreSceneKeys();
    if (liveGate() == this) liveGate() = nullptr;
    Layer::onExit();
}

// Climbs to the topmost parent and walks the whole tree from there with an explicit stack, passing
// over the gate and its children. Just the layers whose keypad was on are recorded, so that
// restoring does not switch on one that was off. The RefPtr keeps each of them alive until then.
void ZavParentalGate::silenceSceneKeys() {
    Node* root = this;
    while (root->getParent()) root = root->getParent();
    std::vector<Node*> open{root};
    while (!open.empty()) {
        Node* node = open.back();
        open.pop_back();
        if (node == this) continue;
        if (auto* layer = dynamic_cast<Layer*>(node); layer && layer->isKeypadEnabled()) {
            layer->setKeypadEnabled(false);
            silenced_.emplace_back(layer);
        }
        for (Node* child : node->getChildren()) open.push_back(child);
    }
}

void ZavParentalGate::restoreSceneKeys() {
    // The list is emptied before any layer is touched, so a second call, as when onExit follows
    // decide, does nothing.
    std::vector<RefPtr<Layer>> layers = std::move(silenced_);
    silenced_.clear();
    for (RefPtr<Layer>& layer : layers) layer->setKeypadEnabled(true);
}

// ---- touches and the back key -----------------------------------------------------------------------

bool ZavParentalGate::touchBegan(Touch* touch, Event*) {
    Finger finger;
    finger.at = touch->getLocation();
    // Remembers the step the touch started in; touchEnded ignores a finger whose step has since
    // passed.
    finger.began = step_;
    // An answer counts only from a finger that had the card to itself: a mash of fingers decides nothing.
    finger.alone = fingers_.empty();
    // The mark is not given back when the other finger lifts, so each of them must be lifted and
    // put down again before it can answer.
    for (auto& [id, other] : fingers_) other.alone = false;
    if (step_ != Step::Closing) {
        finger.onClose = onCloseButton(finger.at);
        if (step_ == Step::Sum && !finger.onClose) finger.answer = answerAt(finger.at);
        if (finger.answer >= 0) answers_[finger.answer]->setScale(zav::designScale(0.92f));
    }
    fingers_[touch->getId()] = finger;
    refreshHold();
    // Claims the touch even while closing, so with swallowing on it does not go on to what lies
    // beneath the gate.
    return true;
}

void ZavParentalGate::touchMoved(Touch* touch, Event*) {
    auto it = fingers_.find(touch->getId());
    if (it == fingers_.end()) return;
    it->second.at = touch->getLocation();
    refreshHold();
}

void ZavParentalGate::touchEnded(Touch* touch, Event*) {
    auto it = fingers_.find(touch->getId());
    if (it == fingers_.end()) return;
    // Copied because the map entry is erased next, before cancel or choose can run the callback.
    const Finger finger = it->second;
    fingers_.erase(it);
    const Vec2 at = touch->getLocation();
    // Back to full size before the hit test below, so the release is judged against the same area
    // as the press.
    if (finger.answer >= 0) answers_[finger.answer]->setScale(zav::designScale(1));
    // The fingers that completed the hold are still down when the sum appears; this check keeps
    // their release from counting as a tap there.
    if (step_ != Step::Closing && finger.began == step_) {
        if (finger.onClose && onCloseButton(at)) {
            cancel();
            return;
        }
        // The finger must come up on the button it went down on, so sliding off is a way to take
        // an answer back.
        if (step_ == Step::Sum && finger.alone && finger.answer >= 0 && answerAt(at) == finger.answer) {
            choose(finger.answer);
            return;
        }
    }
    refreshHold();
}

// Tidies up like touchEnded but decides nothing: a touch taken away by the system is not a tap.
void ZavParentalGate::touchCancelled(Touch* touch, Event*) {
    auto it = fingers_.find(touch->getId());
    if (it == fingers_.end()) return;
    if (it->second.answer >= 0) answers_[it->second.answer]->setScale(zav::designScale(1));
    fingers_.erase(it);
    refreshHold();
}

void ZavParentalGate::keyBackClicked() {
    if (step_ != Step::Closing) cancel();
}

void ZavParentalGate::cancel() {
    if (step_ == Step::Closing) return;
    ZavSound::playEffect("Fezzy_Button.m4a");
    decide(Outcome::Cancelled);
}

// ---- the two steps ----------------------------------------------------------------------------------

int ZavParentalGate::padAt(Vec2 world) const {
    for (int k = 0; k < 2; ++k) {
        // The ring around a circle counts too: a grown-up's thumb need not be centred.
        const ProgressTimer* ring = rings_[k];
        if (!ring) continue;
        const Size s = ring->getContentSize();
        const Vec2 p = ring->convertToNodeSpace(world);
        const float dx = p.x - s.width / 2, dy = p.y - s.height / 2;
        // Inside the circle that fits the ring's width. With a width of 200, a touch 60 across and
        // 80 up from the centre is exactly 100 away and still counts. The width check keeps an
        // empty picture of size 0 from matching a touch on its very centre.
        if (s.width > 0 && std::sqrt(dx * dx + dy * dy) <= s.width / 2) return k;
    }
    return -1;
}

int ZavParentalGate::answerAt(Vec2 world) const {
    for (int k = 0; k < 3; ++k)
        if (insideContent(answers_[k], world)) return k;
    return -1;
}

bool ZavParentalGate::onCloseButton(Vec2 world) const {
    return insideContent(close_, world);
}

// Fills on with the number of fingers on each circle even when the result is false, since
// refreshHold lights the circles from it. A third finger anywhere on the screen breaks the hold.
bool ZavParentalGate::holding(int on[2]) const {
    on[0] = on[1] = 0;
    for (const auto& [id, finger] : fingers_) {
        const int k = padAt(finger.at);
        if (k >= 0) ++on[k];
    }
    // Exactly two fingers, one on each circle: a palm or a handful of fingers is no grown-up's hold.
    return fingers_.size() == 2 && on[0] == 1 && on[1] == 1;
}

// Called after each change to the fingers. A circle lights up for any finger on it, while progress
// needs the stricter test in holding. The press sound plays only when a circle goes from dark to
// lit, not on every move.
void ZavParentalGate::refreshHold() {
    if (step_ != Step::Hold) return;
    int on[2];
    const bool held = holding(on);
    for (int k = 0; k < 2; ++k) {
        const bool lit = on[k] > 0;
        if (lit && !padsHeld_[k]->isVisible()) ZavSound::playEffect("gate_press.m4a");
        padsHeld_[k]->setVisible(lit);
    }
    // A broken hold starts again from nothing: letting go just before the end loses all the
    // progress.
    if (!held && held_ > 0) {
        held_ = 0;
        for (ProgressTimer* ring : rings_) ring->setPercentage(0);
    }
}

// Adds up time only in frames where the hold is complete; refreshHold does the resetting. The
// percentage is capped because the last frame usually runs past kHoldSeconds.
void ZavParentalGate::update(float dt) {
    if (step_ != Step::Hold) return;
    int on[2];
    if (!holding(on)) return;
    held_ += dt;
    const float percent = std::min(100.0f, held_ / kHoldSeconds * 100.0f);
    for (ProgressTimer* ring : rings_) ring->setPercentage(percent);
    if (held_ >= kHoldSeconds) showSum();
}

void ZavParentalGate::showSum() {
    // Changed first, so update and refreshHold stop acting on the hold from here on.
    step_ = Step::Sum;
    ZavSound::playEffect("gate_step.m4a");
    holdGroup_->setVisible(false);
    instruction_->setString(kSumText);
    sumGroup_->setVisible(true);
    sumGroup_->setScale(0.6f);
    sumGroup_->runAction(popIn(1));
    // Run on sumGroup_ so that stopAllActions in decide also cancels a question that has not
    // started or is half spoken.
    sumGroup_->runAction(Sequence::create(DelayTime::create(kQuestionDelay),
                                          CallFunc::create([this] { sayQuestion(); }), nullptr));
}

void ZavParentalGate::sayQuestion() {
    auto say = [](std::string file) {
        return CallFunc::create([file] { ZavSound::playEffect(file.c_str()); });
    };
    // The time from the start of `file` to the start of what follows it.
    auto after = [](const std::string& file, float slot) {
        // A clip of 0.6 seconds puts the next part 0.7 seconds after its start; a length of 0 or
        // less means it could not be read, and the slot is used.
        const double seconds = ZavSound::fetchEffectDuration(file.c_str());
        return DelayTime::create(seconds > 0 ? static_cast<float>(seconds) + kSayWordGap : slot);
    };
    const std::string first = "gate_say_" + std::to_string(task_.first) + ".m4a";
    const std::string second = "gate_say_" + std::to_string(task_.second) + ".m4a";
    // Starting a sound takes no time in the sequence, so the delays between the calls alone space
    // the words.
    sumGroup_->runAction(
        Sequence::create({say("gate_say_what_is.m4a"), after("gate_say_what_is.m4a", kSayTermsAfter),
                          say(first), after(first, kSayNumberSlot), say("gate_say_plus.m4a"),
                          after("gate_say_plus.m4a", kSayPlusSlot), say(second)}));
}

void ZavParentalGate::choose(int answer) {
    if (step_ != Step::Sum) return;
    decide(answer == task_.right ? Outcome::Passed : Outcome::Failed);
}

// The single way out of the gate. With animate false the callback is still told, but the gate is
// left for its parent to remove.
void ZavParentalGate::decide(Outcome outcome, bool animate) {
    if (step_ == Step::Closing) return;
    // Set before the callback runs, so anything it triggers, such as a cancel or the scene
    // leaving, finds the gate already closing and cannot decide again.
    step_ = Step::Closing;
    logInfo("GATE: %s", outcomeText(outcome));
    if (sumGroup_) sumGroup_->stopAllActions();
    restoreSceneKeys();
    // The callback may free whoever holds the last reference to this gate's owner: keep the gate alive.
    RefPtr<ZavParentalGate> self(this);
    // Moved into a local so that the callback and what it captured are released when this function
    // ends, not when the gate is destroyed.
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(outcome);
    // The callback may have changed the scene or removed the gate, and then there is nothing left
    // to animate.
    if (!animate || !isRunning()) return;

    float away = 0.2f;
    if (outcome == Outcome::Passed) {
        ZavSound::playEffect("gate_pass.m4a");
    } else if (outcome == Outcome::Failed) {
        ZavSound::playEffect("gate_wrong.m4a");
        // The turns add up to zero, so the card ends upright. They take 0.32 seconds, and with
        // away at 0.5 the shrinking starts at 0.35, after the shake is over.
        card_->runAction(Sequence::create(RotateBy::create(0.08f, 6), RotateBy::create(0.16f, -12),
                                          RotateBy::create(0.08f, 6), nullptr));
        away = 0.5f;
    }
    backdrop_->runAction(
        Sequence::create(DelayTime::create(away - 0.15f), FadeTo::create(0.15f, 0), nullptr));
    card_->runAction(
        Sequence::create(DelayTime::create(away - 0.15f), ScaleTo::create(0.15f, 0.01f), nullptr));
    // Removal comes at the moment the fade and the shrink finish: both wait away - 0.15 seconds
    // and then last 0.15.
    runAction(Sequence::create(DelayTime::create(away), CallFunc::create([this] { removeFromParent(true); }),
                               nullptr));
}

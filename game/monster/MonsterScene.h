#pragma once
// MonsterScene: the monster patient of the treatment scenes, its rig and its expressions.
//
// The three treatment scenes derive from this layer. It holds the monster's parts as separate sprites on two
// layers (`bodyLayer` holds `body`, `faceLayer` every other part), the eighteen anchors they hang on and the
// picture-name holders they are textured from, and it runs the expressions: short bundles of actions on the
// parts that hand back to the resting face (`normalExpression`) after a fixed time. The few differences
// between the scenes come in a MonsterSceneConfig given to the constructor; the scene's own pictures that sit
// among the parts are added by the scene in the decoration hooks, which the build calls at fixed points.
//
// Use from a scene:
//   HelloWorld() : MonsterScene(MonsterSceneConfig::phase1()) {}
//   bool init() override {
//       if (!MonsterScene::init()) return false;   // character, normalAllowed, anchors, holders
//       ... background ...
//       buildRig();                                // parts, calling the decoration hooks
//       ... the scene's pictures ...
//       startResting();                            // normalExpression, idle timers, breathing (per phase)
//   }
//   touch began: cancelIdleOnTouch(); touch moved: followFinger(); touch ended: eyesToAnchors(), rearm...()
//
// Units: anchors and home points in window points (converted from the 768 x 1024 design frame when the scene
// is initialised); design values (heights, offsets said to be design) are converted where used; plain
// offsets are points. Times in seconds, angles in degrees clockwise. Every expression method takes the
// elapsed time of a timer and ignores it, so it can be called directly or scheduled
// (schedule_selector(MonsterScene::happyExpression)). Hand-backs are one-shot callbacks on the scene; an
// expression never cancels another's hand-back (a pending one fires at the time first set) and only the
// cough stops actions already running (those of the two layers).

#include <initializer_list>
#include <string>
#include <vector>

#include "game/input/XTLayer.h"
#include "stage/base/Geometry.h"

class ZavImage;
class ZavLayer;
class ZavString;
namespace stage {
class ActionInterval;
}

// What differs between the three treatment scenes.
struct MonsterSceneConfig {
    int phase = 1;                          // 1, 2 or 3: the scene, as named in log lines
    stage::Vec2 breathPivot{0.65f, 0.55f};  // faceLayer anchor point while breathing (fractions of the layer)
    float hitFaceHeight = 40;               // hitExpression jump height of faceLayer, design units
    float hitBodyHeight = 20;               // hitExpression jump height of bodyLayer, design units
    stage::Vec2 monster4Body{488, 260};     // anchorBody of monster 4, design point
    bool noseBeforeRightEyeAnim = false;    // build eyeAnimLeft, nose, eyeAnimRight instead of L, R, nose
    bool hasPlaster = false;                // anchorPlaster is set; the before-lips hook is meant for it
    bool aboveScalesFace = true;            // above_expression first scales face to design 1 (phase 1)
    bool aboveToSaved = false;              // above_expression returns the layers to their saved positions
    bool armTimersAtStart = true;           // startResting arms the blink and idle timers
    bool breatheAtStart = true;             // startResting starts breth_expression
    bool touchCancelsBlink = false;         // cancelIdleOnTouch also cancels the blink timer

    static MonsterSceneConfig phase1();  // HelloWorld
    static MonsterSceneConfig phase2();  // BandageView
    static MonsterSceneConfig phase3();  // XrayView
};

class MonsterScene : public XTLayer {
  public:
    // --- Building (called from the scene's init) -------------------------------------------------------
    // Layer set-up; copies `character` from all_character (a value outside 1..4 is logged and taken as 1),
    // sets normalAllowed = 1, the home points to (0, 0), and fills the anchors and picture-name holders.
    bool init() override;
    // Adds bodyLayer and faceLayer to the scene and every part in drawing order, calling the hooks below;
    // after it lips show frame 14, both eye animations frame 1 and the eyebrows frame 5. Call once.
    void buildRig();
    // The monster's own hand picture ("charN_Hand.png") on the scene at a design point, design scaleX and
    // scaleY 1, z-order z, hidden; stored in `hand` and returned (owned by the scene).
    ZavImage* buildHand(float designX, float designY, int z);
    // End of init: normalExpression, then the idle machinery as the config says (phases 1 and 2: blink
    // every 5 + 3r s from 0.2 s, idle every 10 s from 4 s, breth_expression; phase 3: nothing more).
    void startResting();
    // Remembers faceLayer's and bodyLayer's positions as the ones above_expression returns to (phase 3).
    void saveLayerPositions();

    // Decoration hooks, called by buildRig on faceLayer's build (default: nothing). The scene adds its own
    // pictures to faceLayer (or the scene) there; they draw between the parts around them.
    virtual void addFaceDecorations() {
    }  // after the face, the monster-3 hair and the front ears; before the whites
    virtual void addEyeDecorations() {}  // after the eyeballs, before the eye animations
    virtual void addBeforeLips() {}      // after the monster-1 horn, before the lips

    // --- Expressions ---------------------------------------------------------------------------------------
    void normalExpression(float dt = 0);       // resting face; checkNormalExpression after 0.4 s
    void checkNormalExpression(float dt = 0);  // normalAllowed = 1
    void happyExpression(float dt = 0);        // laugh, "Happy (3).m4a"; normalExpression after 1.0 s
    void hitExpression(float dt = 0);          // flinch, "Pain (4).m4a"; normalExpression after 0.8 s
    void khansi_expression(float dt = 0);  // cough, "Coughing.m4a"; stops the layers' actions; after 4.0 s
                                           // normalExpression, above_expression and breth_expression
    void blinkingEyeExpression(
        float dt = 0);  // double blink, only while normalAllowed is 1; normal after 0.8 s
    void rightEyeExpression(
        float dt = 0);                     // look to one side, "Curious (1).m4a"; leftEyeExpression after 1 s
    void leftEyeExpression(float dt = 0);  // look to the other side; normalExpression after 1.0 s
    void above_expression1(float dt = 0);  // look at the finger (touchPoint); normalExpression after 1.0 s
    void above_expression(float dt = 0);   // lift the layers back up (phase 3: to the saved positions)
    void below_expression(float dt = 0);   // sink down and cry; cry_expression every 0.5 s from then on
    void cry_expression(float dt = 0);     // one sob of both layers
    void breth_expression(float dt = 0);   // breathing of both layers, forever
    void idel_expression(float dt = 0);    // while normalAllowed is 1: a cough (odd draw) or a look-around

    // --- The monster's voice: one thing said at a time --------------------------------------------------
    // A spoken line (a tool's instruction, the monster's own words): cuts short the line still sounding and
    // the laugh, ouch, cough or look-around sound in hand, plays the line and returns its effect id.
    unsigned speak(const char* file);
    // An expression's own sound: left out while a spoken line still sounds, so the words stay clear (the
    // face answers all the same); one that answers what the child just did (the ouch of a pulled arrow)
    // takes over from the line instead.
    void monsterSound(const char* file, bool answersTheChild = false);
    // A looping cry that answers what was done to the monster: it takes over from the spoken lines still
    // sounding (they are stopped) and from the expression sound in hand; returns its effect id.
    unsigned cryOut(const char* file);
    // A spoken line started by speak still sounds.
    bool speaking();
    // Stops the spoken lines and the expression sound still sounding.
    void hush();

    // --- Touch and idle machinery (called by the scene's touch handlers) ----------------------------------
    // While normalAllowed is 1: the eyeballs move 0.029 and faceLayer 0.017 of touchPoint's offset from
    // their home points (the right eyeball not for monster 1).
    void followFinger();
    // Both eyeballs back on their anchors (the right one not for monster 1).
    void eyesToAnchors();
    // Touch began: cancels the idle timer (and the blink timer where the config says so).
    void cancelIdleOnTouch();
    // Touch ended: the idle timer every 12 s, first after 7 s.
    void rearmIdleTimer();
    // Touch ended (phases 2 and 3): the blink timer every 7 + r s (r drawn now, uniform in [0, 1)), first
    // after 3 s.
    void rearmBlinkTimer();

    // --- Part helpers -----------------------------------------------------------------------------------
    // The picture name of a holder for a frame number: the pattern formatted with it ("%d"), or the name
    // itself when it has no conversion. Empty for a null holder.
    static std::string framePicture(const ZavString* holder, int frame);
    // Re-textures a part to a frame of its holder (the lips when a tool is taken: showFrame(lips, lipsName,
    // 12)).
    static void showFrame(ZavImage* part, const ZavString* holder, int frame);
    // A frame sequence of a holder's frames in that order, each shown for delay seconds, played once and
    // staying on the last frame. Autoreleased.
    static stage::ActionInterval* frameSequence(const ZavString* holder, std::initializer_list<int> frames,
                                                float delay);

    const MonsterSceneConfig& config() const { return config_; }
    std::string className() const override { return "MonsterScene"; }

    // --- Rig members (plain references; the parts belong to their layer, the layers to the scene)
    // -------------
    int character = 1;  // the monster, 1..4
    ZavLayer* bodyLayer = nullptr;
    ZavLayer* faceLayer = nullptr;

    // Anchors, window points; "not set" ones stay (0, 0).
    stage::Vec2 anchorBody, anchorFace, anchorNose, anchorEarLeft, anchorEarRight;
    stage::Vec2 anchorEyeballLeft, anchorEyeballRight, anchorWhiteLeft, anchorWhiteRight;
    stage::Vec2 anchorEyeAnimLeft, anchorEyeAnimRight, anchorEyebrowLeft, anchorEyebrowRight;
    stage::Vec2 anchorHair, anchorHornLeft, anchorHornRight, anchorLips, anchorMoustache;
    stage::Vec2 anchorPlaster;  // phase 3 only

    // Picture-name holders, owned by the scene (one reference each); null where the monster has no such part.
    ZavString* bodyName = nullptr;
    ZavString* faceName = nullptr;
    ZavString* hairName = nullptr;
    ZavString* hornLeftName = nullptr;
    ZavString* hornRightName = nullptr;
    ZavString* earLeftName = nullptr;
    ZavString* earRightName = nullptr;
    ZavString* noseName = nullptr;
    ZavString* moustacheName = nullptr;
    ZavString* whiteLeftName = nullptr;
    ZavString* whiteRightName = nullptr;
    ZavString* eyeballLeftName = nullptr;
    ZavString* eyeballRightName = nullptr;
    ZavString* eyeAnimLeftName = nullptr;   // pattern "..._%d.png", frames 1..16
    ZavString* eyeAnimRightName = nullptr;  // pattern
    ZavString* eyebrowLeftName = nullptr;   // pattern, frames 1..6 (a plain name for monster 4)
    ZavString* eyebrowRightName = nullptr;  // pattern
    ZavString* lipsName = nullptr;          // pattern, frames 1..17

    // Part sprites; hornLeft (monsters 1, 2), hornRight and moustache (monster 2) are null where not built.
    ZavImage* body = nullptr;
    ZavImage* face = nullptr;
    ZavImage* hair = nullptr;
    ZavImage* hornLeft = nullptr;
    ZavImage* hornRight = nullptr;
    ZavImage* earLeft = nullptr;
    ZavImage* earRight = nullptr;
    ZavImage* nose = nullptr;
    ZavImage* moustache = nullptr;
    ZavImage* whiteLeft = nullptr;
    ZavImage* whiteRight = nullptr;
    ZavImage* eyeballLeft = nullptr;
    ZavImage* eyeballRight = nullptr;
    ZavImage* eyeAnimLeft = nullptr;
    ZavImage* eyeAnimRight = nullptr;
    ZavImage* eyebrowLeft = nullptr;
    ZavImage* eyebrowRight = nullptr;
    ZavImage* lips = nullptr;
    ZavImage* hand = nullptr;  // built by buildHand, on the scene

    // Expression state.
    int normalAllowed = 1;        // 1 while the monster rests and the idle machinery may start an expression
    stage::Vec2 touchPoint;       // the scene's last touch, window points; written by the scene's handlers
    stage::Vec2 eyeballHomeLeft;  // resting eyeball positions, set by normalExpression
    stage::Vec2 eyeballHomeRight;
    stage::Vec2 gazeHome;        // reference point of faceLayer's gaze offset, (0, 0) after normalExpression
    stage::Vec2 faceLayerSaved;  // saveLayerPositions; above_expression's target in phase 3
    stage::Vec2 bodyLayerSaved;
    std::vector<unsigned> spokenLines;  // speak's lines that may still sound (pruned by speaking())
    unsigned expressionSoundId = 0;     // the last expression sound monsterSound started

  protected:
    explicit MonsterScene(const MonsterSceneConfig& config);
    ~MonsterScene() override;

  private:
    void fillAnchors();
    void fillHolders();
    ZavImage* addPart(ZavString* holder, const stage::Vec2& anchor, bool stretched, int frame);

    MonsterSceneConfig config_;
    bool built_ = false;
};

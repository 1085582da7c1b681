#pragma once
// MainView: the title scene and home screen.
//
// Background, a logo that swoops in with a wiggle, a play button with a pointing hand, a sound toggle and
// flocks of four birds crossing the screen every 7 s. Random repeating timers (intervals drawn once per
// build) keep the speaker, play button and hand lively; every high jump of the play button makes the logo
// hop, at most once a second. Play leads to the character selection 0.4 s later without a transition; the
// speaker mutes or unmutes the whole game by volumes. Positions are design positions converted with
// game/toolkit/ZavDesign.h. Each build asks for the promotion offer (one request out at most) and keeps its
// two hidden labels.
//
// Every scheduled callback takes the elapsed seconds (ignored), so it can be a timer selector.

#include <string>

#include "game/input/XTLayer.h"
#include "game/toolkit/ZavImage.h"
#include "stage/base/Geometry.h"
#include "stage/net/HttpResponse.h"

namespace stage {
class Scene;
class Label;
}  // namespace stage
class ZavString;

class MainView : public XTLayer {
  public:
    static stage::Scene* scene();  // a new autoreleased scene holding one MainView; null on failure
    STAGE_CREATE_FUNC(MainView)
    bool init() override;  // the set-up: pictures, entry, timers, all_character = 1, promotion request
    std::string className() const override { return "MainView"; }

    // Timeline.
    void title_entry();          // the logo's entry: wiggle, grow, swoop up with an ease-back-out; voices
    void title_start(float dt);  // titleReady = 1 (one-shot, 1.1 s after the entry started)
    void sound_done(float dt);   // titleVoicePlaying = 0 (one-shot, 1.3 s after a logo touch)
    void check_on(float dt);     // jumpLocked = 0 (one-shot, 1 s after a reaction jump)
    void check_jump(float dt);   // every frame: play meeting jumpMarker: the logo hops, eases to rest
    void fly_bird(float dt);     // every 7 s: a flock of four flapping birds
    void bird_done(stage::Node* bird);  // a bird's flight ended: it leaves the scene
    void button_action(float dt);       // idle: the speaker shrinks, squashes and grows back
    void button_effect(float dt);       // idle: a short squash of the speaker
    void button2_action(float dt);      // idle: the speaker jumps in place
    void play_button_effect(float dt);  // idle: the play button and the hand jump in place
    void play_game(float dt);           // one-shot after play: the selection, at once
    void open_gallery(float dt);        // one-shot after the gallery button: the kept drawings, at once

    // Touches (window points) and the back key.
    void xtTouchesBegan(const stage::TouchSet& touches, stage::Event* event) override;
    void xtTouchesMoved(const stage::TouchSet& touches, stage::Event* event) override;
    void xtTouchesEnded(const stage::TouchSet& touches, stage::Event* event) override;
    void xtDoubleTapGesture(stage::Vec2 position) override;
    void keyBackClicked() override;  // calls the activity's static "getInstance"; the scene stays
    void keySelectClicked() override;  // Enter or Space: play, as a touch on it while touches are on

    // The promotion offer (game/scenes/title/MainViewPromotion.cpp).
    // Set-up: the GET to the promotion service (none while one is out: this title takes that one's answer),
    // then the two hidden labels.
    void sendPromotionRequest();
    void onHttpRequestCompleted(const stage::HttpResponse& response);  // main thread; first one per process
    // The gate and the log lines of a response: true when it is the process's first and an offer to show.
    static bool takePromotionResponse(const stage::HttpResponse& response);
    void onExit() override;  // leaving the stage: the answer of a request out no longer comes here

    void openAlert();       // shows the offer over the title; the title's touches go off
    void Home_NO();         // "OK": opens the store page of the offered game
    void Home_YES();        // "Cancel": closes the offer
    void touchOffMethod();  // disables this layer's touches
    void touchOnMethod();   // enables this layer's touches

    // Scene state, read by tests and state dumps. Nodes are owned by the scene graph.
    stage::Size winSize;
    float designScaleX = 0;  // winWidth / 768
    float designScaleY = 0;  // winHeight / 1024
    ZavImage* background = nullptr;
    ZavImage* titleLogo = nullptr;
    ZavImage* soundButton = nullptr;
    ZavImage* playButton = nullptr;
    ZavImage* hand = nullptr;
    ZavImage* jumpMarker = nullptr;
    ZavImage* galleryButton = nullptr;  // top right: the kept drawings (GalleryView)
    int titleVoicePlaying = 0;
    int jumpLocked = 0;
    int titleReady = 0;
    stage::Vec2 lastTouchPoint;
    ZavImage* birds[4] = {nullptr, nullptr, nullptr, nullptr};  // the latest flock; a slot empties on landing

    // Promotion members.
    stage::Label* gameNameLabel = nullptr;     // hidden holder of the offered game's name
    stage::Label* packageNameLabel = nullptr;  // hidden holder of the offered game's package id
    ZavString* gameName = nullptr;             // the parsed name (owned: one reference, released on exit)
    bool alertShown = false;                   // set while the alert is open

  protected:
    MainView() = default;
    ~MainView() override;

  private:
    bool readTouch(const stage::TouchSet& touches);  // lastTouchPoint from the set's first touch
    void logTouchPoint() const;                      // x and y with "%f" each
    void toggleSound();                              // the speaker: mute or unmute the whole game
    void touchLogo();                                // the logo's voice and bounce
    void pressPlay();                                // the selection follows 0.4 s later
    void dropPromotionInterest();                    // a request out answers nobody instead of this title
    void pressGallery();                             // the gallery follows 0.4 s later

    stage::Vec2 soundButtonHome_;  // where set-up placed the speaker (140 or 90 by the sound state)
};

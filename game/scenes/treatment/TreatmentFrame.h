#pragma once
// TreatmentFrame: what the three treatment scenes share around their tools.
//
// A pop-up menu in the bottom-right corner (toggle, five navigation slots, the sound item), a tool box that
// drops on a thread down the left edge with one icon per tool, the pick-up of a tool (lips frame, look, voice
// line, indicator arrow), its flight back into the box, a gold star per finished tool, the celebration of a
// finished tool and of the sixth one, the back key and the monster's idle timers. The scene supplies a
// TreatmentTable (pictures, voices, menu roles and moves, indicator points, what the sixth completion does)
// and its tool code through the virtual hooks; the frame calls them after its own part of each touch.
//
// Use from a scene:
//   init(): MonsterScene::init(); background; buildRig(); the scene's pictures, its drag sprites in
//           dragSprite[k]; buildFrame(); ... ; startResting(); buildMenu(); tool_entry follows after 1.0 s.
//
// Units: positions in window points unless a name says design; times in seconds; opacity 0..255.
// Nodes are owned by the scene graph; the frame keeps plain references for the scene's life.

#include <string>

#include "game/monster/MonsterScene.h"
#include "stage/base/Geometry.h"

namespace stage {
class Node;
class ParticleSystem;
class Scene;
}  // namespace stage

constexpr int kToolCount = 6;
constexpr int kMenuSlots = 5;  // navigation slots; the sound item comes after them

// What a navigation slot of the menu does.
enum class MenuRole : int { Invisible, Home, Selection, Previous, Next };

// What the sixth completion celebration does.
enum class SixthCompletion : int { PulseNext, Celebrate };

// One move of a menu item (set_in / set_out): to a design point in `duration`, to a design scale in
// `duration`, and a relative turn of `turn` degrees in `turnDuration` (no turn when turnDuration is 0).
struct MenuMove {
    stage::Vec2 to;
    float duration = 0.1f;
    float scale = 1.0f;
    float turn = 0.0f;
    float turnDuration = 0.0f;
};

struct MenuSlot {
    MenuRole role = MenuRole::Invisible;
    MenuMove open;          // set_in, back-out ease
    MenuMove close;         // set_out, back-in ease
    bool staysOut = false;  // visible and usable while the menu is closed, at outPoint / outScale
    stage::Vec2 outPoint;   // design point
    float outScale = 1.0f;  // design scale
};

// Everything a treatment scene hands to the frame.
struct TreatmentTable {
    int toolCount = kToolCount;                   // tools in the box, 1..6 (the box always has six stars)
    const char* boxIcons[kToolCount] = {};        // icon pictures in box order
    const char* returnPictures[kToolCount] = {};  // the tool's picture flying back into the box
    const char* takenIcon = "";                   // the icon of a tool in hand
    const char* voiceLines[kToolCount] = {};      // played when an unfinished tool is taken (null: none)
    bool voiceEveryTake = false;    // every take, finished or not, stops the line in hand and says its own
    bool voiceBeforeClick = false;  // the voice line starts before "Tool Selection.m4a"
    float indicatorHold[kToolCount] = {1, 1, 1, 1, 1, 1};  // seconds from a take to indicating_fun
    int lipsFrames[kToolCount] = {};  // lips frame shown when a tool is taken (0: no change)
    MenuSlot slots[kMenuSlots];
    MenuMove soundOpen, soundClose;
    stage::Vec2 indicators[4][kToolCount];  // design points per monster (1..4) and tool
    SixthCompletion sixth = SixthCompletion::PulseNext;
    int countAfterSixth = 7;           // completedCount once the sixth celebration is counted
    stage::Vec2 returnStart{90, 885};  // design point where the return sprites wait
    stage::Vec2 burstAt{80, 149};      // design point where a new star burst is created
    float lastIconFall = 1.8f;         // seconds the last icon takes to fall into place in tool_entry
    float boxHop = 1.0f;               // seconds of the box's hop in button_complete
    // The stars are the box's first pictures, under the falling box, the thread and the icons; otherwise
    // they come after the icons, over everything in the box.
    bool starsUnderBox = false;
};

class TreatmentFrame : public MonsterScene {
  public:
    // --- Building (from the scene's init) -------------------------------------------------------------
    // The tool box on boxLayer, its icons and stars, the two box pictures on the scene, the return sprites
    // and the indicator arrows. The scene's drag sprites must be in dragSprite[] already (null is allowed).
    void buildFrame();
    // The toggle and the six menu items (z-order 10), then a one-shot tool_entry after 1.0 s.
    void buildMenu();

    // --- Frame steps ------------------------------------------------------------------------------------
    void set_in();                       // the menu opens (moves of the table)
    void set_out();                      // the menu closes
    void set_menu(float dt = 0);         // 0.6 s after either: menuState 1 if it was positive, else 0
    void tool_entry(float dt = 0);       // the box drops in on its thread and the icons fall into place
    void indicating_fun(float dt = 0);   // every indicator arrow shrinks to 0 in 0.6 s (elastic-in)
    void button_start();                 // the tool in hand flies back: 0.1 s from x < 200 points, else 0.3 s
    void button_complete(float dt = 0);  // the tool is back: box hop, icon restored, toolState 0
    void set_gold(float dt = 0);  // star of currentTool, completion_particle, happy face, burst at icon
    // Counts the celebration, the sixth one as the table says; "Glodstar.plist" at starBurstPoint(). Also a
    // completion that shows no star (scheduled: schedule_selector(TreatmentFrame::completion_particle)).
    void completion_particle(float dt = 0);
    void star_particle();  // "dressup_particle2.plist" sparkle at (80, 149); the caller moves it
    // Shows the star of tool k, celebrates, and moves the star burst to tool k's icon.
    void awardStar(int k);
    // The star award of the later phases: awardStar(starToGive) only while that star is hidden (a finished
    // tool used again earns nothing), then in every case happyExpression while normalAllowed is 1.
    void golden_star_give(float dt = 0);
    // golden_star_give for tool k, delay seconds from now, on a timer of tool k's own: every finished tool
    // gets its star, whatever finishes before it is due. A request while tool k's is pending changes nothing.
    void giveStarLater(int k, float delay);
    // Tool k flies back into the box from a point (window points): currentTool k, toolState 10, its drag
    // sprite parked, its return sprite from `from` to its icon in 0.1 s (touchPoint.x < 200) or 0.3 s, then
    // button_complete. button_start is flyBack(toolState - 1, touchPoint).
    void flyBack(int k, stage::Vec2 from);
    // The icon of tool k back to its box picture, with the press pulse (effect 8, d, delay 0.1 s).
    void restoreIcon(int k, float duration);
    // Tool k's indicator arrow stops and shrinks to 0 at once.
    void hideIndicator(int k);
    // Parks a node at the off-screen point design (-1000, 885).
    static void park(stage::Node* node);
    // Design scale 1 on each axis (design scaleX 1, design scaleY 1).
    static void stretch(stage::Node* node);
    // The picture at design (x, y), added to parent at z.
    static ZavImage* picture(stage::Node* parent, const char* file, float x, float y, int z = 0);
    // The picture at design (x, y), added to parent at z, stretched to design scale 1 on each axis.
    static ZavImage* stretched(stage::Node* parent, const char* file, float x, float y, int z = 0);

    // --- Touches ------------------------------------------------------------------------------------------
    void xtTouchesBegan(stage::Vec2 position) override;
    void xtTouchesMoved(stage::Vec2 position) override;
    void xtTouchesEnded(stage::Vec2 position) override;
    void xtDoubleTapGesture(stage::Vec2 position) override {}
    // A cancelled touch (the game went to the background) lets go as a lift at its last point would, with
    // no gesture, so no tool stays in hand after the game comes back.
    void touchesCancelled(const stage::TouchSet& touches, stage::Event* event) override;
    void keyBackClicked() override;  // the title scene at once

    // --- Scene hooks -----------------------------------------------------------------------------------
    virtual void toolTaken(int k) {}           // extras after the frame took tool k (toolState is k + 1)
    virtual bool toolUnfinished(int k) const;  // voice and arrow on taking; default: its star is hidden
    virtual bool toolPickable(int k) const { return true; }  // false: a touch on tool k's icon is ignored
    virtual void toolBegan() {}                              // touch began while toolState was not 0
    virtual void toolMoved() {}                              // touch moved, after the frame part
    virtual void toolEnded() {}                              // touch ended, after the frame part
    // The scene's own voice line as it takes tool k, just before the selection click.
    virtual void toolVoice(int k) {}
    // The scene's own pick of tool k at a touch on its icon: true when it took the tool itself or refused
    // it (nothing happens then), false to let the frame take it.
    virtual bool pickTool(int k) { return false; }
    // Whether a touch end brings back a menu hidden by dragging; default always.
    virtual bool menuReturnsOnTouchEnd() const { return true; }
    // true: touch end does not re-arm the idle timer (the blink timer, where the config re-arms it, still is)
    virtual bool holdsIdleTimer() const { return false; }
    virtual void sixthCelebration() {}  // SixthCompletion::Celebrate
    virtual void stopToolSounds() {}    // the scene's looping tool sounds, when the scene is left
    // The scene a navigation slot leads to (autoreleased), or null to stay. Home and Selection here.
    virtual stage::Scene* sceneFor(MenuRole role);
    // Where completion_particle creates the star burst (window points); default the table's burstAt.
    virtual stage::Vec2 starBurstPoint() const;

    // --- Helpers ---------------------------------------------------------------------------------------
    // A node's bounding box in the scene's space (through its parents' transforms).
    stage::Rect sceneBox(const stage::Node* node) const;
    // A node's position in the scene's space.
    stage::Vec2 scenePoint(const stage::Node* node) const;
    const TreatmentTable& table() const { return table_; }
    int tools() const { return table_.toolCount; }

    // --- Frame members ---------------------------------------------------------------------------------
    int menuState = 0;  // 0 closed, 2 opening, 1 open, -2 closing
    int dragHidesMenu = 0;
    int toolState = 0;  // 0 none, 1..6 tool in hand, 10 flying back, scene values while engaged
    int currentTool = 0;
    int completedCount = 0;
    int starToGive = 0;  // the tool whose star golden_star_give shows (set by giveStarLater when it is due)
    unsigned voiceId = 0;
    ZavImage* menuToggle = nullptr;
    ZavImage* menuItems[kMenuSlots + 1] = {};  // [5] the sound item; null for an unknown all_sound
    ZavLayer* boxLayer = nullptr;
    ZavImage* boxPicture = nullptr;  // the falling box
    ZavImage* thread = nullptr;
    ZavImage* boxOpenTop = nullptr;    // "phase1_toolbox_Open1.png" on the scene
    ZavImage* boxClosed = nullptr;     // "phase1_toolbox_Close.png" on the scene
    ZavImage* icons[kToolCount] = {};  // null beyond tools()
    ZavImage* star[kToolCount] = {};
    stage::Node* dragSprite[kToolCount] = {};  // set by the scene before buildFrame
    ZavImage* returnSprite[kToolCount] = {};   // null beyond tools()
    ZavImage* indicatorArrow[kToolCount] = {};
    stage::ParticleSystem* starBurst = nullptr;  // the latest "Glodstar.plist"
    stage::ParticleSystem* sparkle = nullptr;    // the latest "dressup_particle2.plist"

  protected:
    TreatmentFrame(const MonsterSceneConfig& config, const TreatmentTable& table);
    // A scene change (menu item or back key) is on its way: the scene's own touches must start nothing.
    bool leaving() const { return leaving_; }

  private:
    bool touchMenu(stage::Vec2 p);  // the menu's part of a touch; true when it hit the toggle or an item
    void toggleMenu();
    void navigate(int slot);
    void toggleSound();
    void takeTool(int k);
    void buildStars();  // the six hidden stars in boxLayer
    void runMove(ZavImage* item, const MenuMove& move, bool opening);
    bool slotUsable(int slot) const;
    ZavImage* slotItem(MenuRole role) const;

    TreatmentTable table_;
    bool leaving_ = false;  // a scene change is on its way: later touches are ignored
};

#pragma once
// Design: the drawing studio, the last scene of the game.
//
// The child paints over the snapshot of the treated monster ("Image_Save.png" in the writable folder, saved
// by phase 3 just before it opens the studio; "Background_Drawing.png" when that file is missing or is not a
// readable picture) with twelve brushes, 22 pencils, an eraser and a multicolour pen, and places stickers
// that one finger drags (flipping them to face the drag) and two fingers pinch. Five paging strips
// (ZavScroll) carry the paints, brushes and two sticker sets; five tabs below them switch strips or clear
// the drawing. The home button and the back key lead to the title at once.
//
// Drawing order, back to front: the brush (z -1, behind the background: it is only ever stamped into the
// canvas), the background, the canvas (a window-size render texture holding all paint, kept across a lost
// surface), the two panel pictures, the strips, the tab bar, the stickers as they are placed, the home
// button (z 10).
//
// Painting: a touch that begins off the stickers stamps the brush once; each move stamps it once per window
// point from the finger's previous point to its current one, in one batch. A stamp draws only the part of the
// brush's picture that holds anything (most of each picture is clear), placed where it lies in the whole
// picture, and a stamp wholly off the canvas is not drawn: the canvas is as the whole picture would leave it,
// for a fraction of the pixels. The eraser draws with the blend (zero, one minus source alpha), which takes
// paint out of the canvas only, using the brush's shape with its soft rim made opaque: in an 8-bit canvas a
// nearly clear rim would never take out the paint that many overlapping stamps piled up there, leaving ghost
// lines along every erased stroke. Multicolour keeps the brush's picture and steps the hue once per stamp
// through six phases of 255 steps (1530 a cycle), resuming where it stopped.
//
// Stickers: a tapped sticker item puts its picture at the tapped point, tag 999999 + k for the k-th sticker
// of the visit (counted from 0), and moves it to design (370, 450) in 0.5 s unless a finger catches it on
// the way. A touch that begins on stickers selects the newest one under it and never paints. One finger
// drags it while the finger is above design y 310 and flips it to face the horizontal drag; two fingers on
// it pinch it (design scale 1..3) about their midpoint, and from then on single-finger dragging is off until
// every finger has lifted. The clear tab empties the canvas and removes the stickers (they are released; the
// next one still gets the next tag).
//
// Keeping (DesignKeeping.cpp): the picture (background, paint and stickers, without the panels and
// buttons, at the frame's full pixel size) is kept in the gallery (GalleryStore) from the first stroke or
// sticker on, and saved again in place whenever it settles: every finger lifted for kRestSeconds after
// painting or handling a sticker, a placed sticker arrived, the game going to the background or quitting,
// and the studio being left. A drawing with nothing painted or placed is never kept. The clear tab keeps the
// drawing as it was first and starts a new one (its own file once something is on it), so a tap on it
// loses nothing. A studio opened on a kept drawing (sceneWithDrawing) starts from that picture and saves
// back into its file. The share button (top left) hands the picture out of the game past the
// grown-up gate.
//
// Units: window points (y up) unless a name says design; times in seconds; colours 0..255. Nodes are owned by
// the scene graph; the studio keeps plain references for its life.

#include <set>
#include <string>
#include <vector>

#include "game/toolkit/ZavImage.h"
#include "stage/base/Color.h"
#include "stage/base/Geometry.h"
#include "stage/nodes/Layer.h"
#include "stage/nodes/MenuItem.h"
#include "stage/render/Renderer.h"

namespace stage {
class Image;
class MenuItem;
class RenderTexture;
class Scene;
}  // namespace stage
class ZavScroll;
class ZavScrollingMenu;

// The studio's strips while a studio is alive (null otherwise); not owning.
extern ZavScroll* Paint1_Button_Panel_Menu;
extern ZavScroll* Paint2_Button_Panel_Menu;
extern ZavScroll* Brush_Button_Panel_Menu;
extern ZavScroll* Buttons_Button_Panel_Menu;
extern ZavScroll* Stickers_Button_Panel_Menu;

class Design : public stage::Layer {
  public:
    static stage::Scene* scene();  // a new autoreleased scene holding one Design; null on failure
    // The studio on a kept drawing (a full path in the gallery), saving back into it; null on failure. An
    // unreadable file is logged and the studio opens on a new drawing instead.
    static stage::Scene* sceneWithDrawing(const std::string& path);
    STAGE_CREATE_FUNC(Design)
    bool init() override;  // the whole assembly, the advertising request
    std::string className() const override { return "Design"; }

    // Panels and tabs.
    void Hide_All_Panel();                        // every strip hidden, its items off, back at its start
    void Scrolling_Menu_Touch(stage::Ref* item);  // tabs 101..104 show a strip; 105 clears
    void Settings(stage::Ref* item);              // reads the tag; nothing else
    void function_share();         // the share button: the grown-up gate (when on), then the action
    void function_share_action();  // the picture saved for sharing and handed to the platform

    // Strip callbacks (the tapped item; tags as in the tables of Design.cpp).
    void Paint1_Menu_Touch(stage::Ref* item);    // 2001 eraser, 2002 multicolour, 2003..2024 pencils
    void Brush_Menu_Touch(stage::Ref* item);     // 1001..1012
    void Buttons_Menu_Touch(stage::Ref* item);   // 3001..3010: sticker set 1
    void Stickers_Menu_Touch(stage::Ref* item);  // 4001..4010: sticker set 2
    void Change_Color_Scheduler();               // one step of the multicolour cycle

    // Touches and the back key.
    void touchesBegan(const stage::TouchSet& touches, stage::Event* event) override;
    void touchesMoved(const stage::TouchSet& touches, stage::Event* event) override;
    void touchesEnded(const stage::TouchSet& touches, stage::Event* event) override;
    void touchesCancelled(const stage::TouchSet& touches, stage::Event* event) override;
    void keyBackClicked() override;  // effects stopped, the title at once

    // Painting, also for tests and benchmarks: one stamp at p; the stamps of a move from `from` to `to`
    // (one a point, `to` last) in one begin/end of the canvas. Return the stamps made (those wholly off the
    // canvas are not made).
    int stampAt(stage::Vec2 p);
    int stampLine(stage::Vec2 from, stage::Vec2 to);
    // The sticker of tag, or null (not placed yet, or released by the clear tab).
    ZavImage* stickerWithTag(int tag) const;

    // Keeping. keepDrawing saves the picture now when it changed since the last save (true when it is kept
    // or nothing needed keeping); makePicture draws it at the frame's full pixel size (opaque, top row
    // first); leaveStudio is the last keep before the studio goes.
    bool keepDrawing();
    bool makePicture(stage::Image& out);
    void leaveStudio();
    // Where a touch reaches the share button: its picture's box grown to a child's finger (window points).
    stage::Rect shareTouchArea() const;
    static constexpr const char* kShareFolder = "shared";  // of the writable folder: pictures handed out
    static constexpr float kRestSeconds = 1;  // fingers up this long after painting: the drawing is kept

    static constexpr int kFirstStickerTag = 999999;
    static constexpr int kPencils = 22;
    static constexpr const char* kSnapshot = "Image_Save.png";
    static constexpr const char* kDefaultDrawing = "Background_Drawing.png";
    static const stage::Color3B kPalette[kPencils];  // pencil k (1..22) is kPalette[k - 1]
    static constexpr stage::BlendFunc kPaintBlend = stage::BlendFunc::premultiplied();
    static constexpr stage::BlendFunc kEraseBlend{stage::blend::kZero, stage::blend::kOneMinusSrcAlpha};

    // Scene state, read by tests and state dumps.
    stage::Size windowSize;
    stage::Vec2 touchPoint;
    ZavImage* background = nullptr;
    bool backgroundIsSnapshot = false;  // the snapshot loaded (else the default drawing)
    ZavImage* homeButton = nullptr;
    stage::RenderTexture* canvas = nullptr;
    ZavImage* brush = nullptr;
    stage::Color3B pencilColour{38, 43, 26};
    stage::Color3B hueColour{255, 0, 0};
    int huePhase = 1;
    int multicolorOn = 0;
    int stickerCount = 0;
    int selectedSticker = 0;
    int touchMode = 1;                 // 1 single-finger, 2 two-finger
    int brushIndex = 1;                // the brush picture, 1..12
    int erasing = 0;                   // 1 while the eraser is the chosen paint
    ZavScroll* paintStrip1 = nullptr;  // display only: the pencil bodies in the palette colours
    ZavScroll* paintStrip2 = nullptr;  // the overlays that take the taps
    ZavScroll* brushStrip = nullptr;
    ZavScroll* clipArtStrip1 = nullptr;
    ZavScroll* clipArtStrip2 = nullptr;
    ZavScrollingMenu* tabBar = nullptr;
    int stampCount = 0;                   // stamps made since the studio opened
    std::vector<stage::Vec2> lastStamps;  // where the latest touch event (or stamp call) stamped, in order
    ZavImage* shareButton = nullptr;
    std::string drawingPath;         // the gallery file this drawing is kept in; "" until it is first kept
    bool openedKeptDrawing = false;  // the background is a kept drawing (which always has something on it)
    int keptSaves = 0;               // saves of this visit

  protected:
    Design() = default;
    ~Design() override;

  private:
    ZavScroll* buildStrip(const char* format, int count, int firstTag, stage::SEL_MenuHandler callback);
    ZavScroll* buildPaintStrip(const char* pencil, bool overlays);
    void showStrip(ZavScroll* strip);
    void placeSticker(const char* format, int index);
    void applyBrushPicture();  // the brush's picture for brushIndex, hard-edged while erasing
    void clearDrawing();
    void goHome();
    void pinch(ZavImage* sticker, const stage::TouchSet& touches);
    bool stamp(stage::Vec2 p);  // between the canvas's begin and end; false when it lies off the canvas
    void playButtonSound() const;
    // Keeping.
    void buildKeeping();     // the share button and the background / quit observers
    bool loadKeptDrawing();  // the background from the drawing sceneWithDrawing named; false when unreadable
    bool hasSomething() const;
    void changed();  // something is new since the last save
    void settle();   // every finger is up: keep what changed once they rest kRestSeconds
    void keepAfterRest(float dt);
    void stickerArrived(float dt);
    void drawingCleared();
    bool overShareButton(stage::Vec2 p) const;

    bool changed_ = false;
    int stampsKept_ = 0;        // stampCount when the paint was last counted
    bool painted_ = false;      // paint on the canvas since it was last cleared
    bool left_ = false;         // leaveStudio ran: nothing more is saved
    bool clearedPage_ = false;  // cleared: a kept drawing it opened on is no longer this drawing's content

    std::set<int> fingers_;  // ids of the touches down on the studio layer
};

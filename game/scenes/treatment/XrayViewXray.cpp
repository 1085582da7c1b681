// XrayView's x-ray: the machine's arrival, the reveal through the screen, the joystick, the travel limits,
// the plaster choice and the end; the final particle and the hand-over to the drawing studio.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "game/app/ZavNavigation.h"
#include "game/scenes/treatment/XrayView.h"
#include "game/toolkit/ZavActionEffects.h"
#include "game/toolkit/ZavActions.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavEases.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavLayer.h"
#include "game/toolkit/ZavSound.h"
#include "game/toolkit/ZavTimer.h"
#include "stage/base/Log.h"
#include "stage/core/FileUtils.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/RenderTexture.h"
#include "stage/nodes/Scene.h"
#include "stage/render/TextureCache.h"

#include "game/scenes/studio/Design.h"

using stage::Vec2;
using zav::designPoint;
using zav::designScale;

namespace {

constexpr stage::Color4F kTransparent{0, 0, 0, 0};
constexpr float kStep = 5;  // velocity component; the machine moves twice that per tick

stage::ActionInterval* elasticOut(stage::ActionInterval* a) {
    return ZavEaseElasticOut::applyEaseElasticOut(a, 1.0f);
}

stage::ActionInterval* elasticIn(stage::ActionInterval* a) {
    return ZavEaseElasticIn::applyEaseElasticIn(a, 1.0f);
}

float side(float x1, float y1, float x2, float y2) {
    const double dx = static_cast<double>(x1) - x2, dy = static_cast<double>(y1) - y2;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// A save cut short by a crash leaves its temporary file ("<name>.tmp" and random digits,
// stage/core/FileIO.h) beside the snapshot; the next snapshot clears them away.
void removeStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp";
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(target.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0 && entry.is_regular_file(error)) {
            fs::remove(entry.path(), error);
        }
    }
}

}  // namespace

// --- Picking, arrival, reveal
// --------------------------------------------------------------------------------

void XrayView::pickXray() {
    mouthChange(7);
    ZavSound::playEffect("Tool Selection.m4a");
    toolState = 4;
    ZavImage* icon = icons[3];
    icon->stopAllActions();
    ZavActionEffects::ZavEntryAction(icon, 0.2f, 0.1f, Squash);
    icon->applyScale(0);
    xrayLock = 1;
    xrayArrived = false;
    normalAllowed = 0;
    if (dragHidesMenu == 0) {
        dragHidesMenu = 1;
        menuOpacity(0);
    }
    joy_in();
    toolState = 51;
    ZavTimer::ZavScheduleOnce(this, schedule_selector(XrayView::xray_start), 0.3f);
    ZavTimer::ZavScheduleOnce(this, schedule_selector(XrayView::xray_set), 1.5f);
}

void XrayView::menuOpacity(int opacity) {
    // Menu slots without a role stay fully transparent whatever the x-ray does.
    for (int i = 0; i <= kMenuSlots; ++i) {
        if (!menuItems[i]) continue;
        if (i < kMenuSlots && table().slots[i].role == MenuRole::Invisible) continue;
        menuItems[i]->applyAlpha(static_cast<float>(opacity));
    }
    menuToggle->applyAlpha(static_cast<float>(opacity));
}

void XrayView::joy_in() {
    joystickBase->applyAction(elasticOut(ZavScaleTo::applyScale(0.5f, designScale(1))));
    joystickArrows->applyAction(elasticOut(ZavScaleTo::applyScale(0.5f, designScale(1))));
    xrayCloseButton->applyAction(elasticOut(ZavScaleTo::applyScale(0.5f, designScale(1))));
    joystickKnob->applyAction(elasticOut(ZavScaleTo::applyScale(0.5f, designScale(0.7f))));
}

void XrayView::joy_out() {
    for (ZavImage* p : {joystickBase, joystickArrows, joystickKnob, xrayCloseButton}) {
        p->applyAction(elasticIn(ZavScaleTo::applyScale(0.5f, 0)));
    }
}

void XrayView::xray_set(float) {
    xrayLock = 0;
}

void XrayView::xray_start(float) {
    xrayScreen->stopAllActions();
    xrayScreen->applyHidden(false);
    xrayMachine->applyHidden(false);
    stretchMachine();
    const Vec2 at = designPoint(512, 584);
    xrayScreen->applyAction(elasticOut(ZavMoveTo::applyMove(1.0f, at.x, at.y)));
    xrayMachine->applyAction(elasticOut(ZavMoveTo::applyMove(1.0f, at.x, at.y)));
    ZavTimer::ZavScheduleOnce(this, schedule_selector(XrayView::xray_open), 1.0f);
}

void XrayView::stretchMachine() {
    // The pulse on reaching the fracture ends at a uniform scale; the frame must fit its screen again.
    for (ZavImage* p : {xrayScreen, xrayMachine}) {
        p->applyScaleX(zav::designScaleX(1));
        p->applyScaleY(zav::designScaleY(1));
    }
}

void XrayView::xray_open(float) {
    xrayArrived = true;
    skeleton->setVisible(true);
    clear_texture();
    draw_taxture();
    ZavTimer::ZavSchedule(this, schedule_selector(XrayView::xray_view));
}

void XrayView::xray_view(float) {
    clear_texture();
    draw_taxture();
}

// The reveal is drawn in the frame itself, in one pass: the skeleton (z 1, after the screen that blackens what
// lies under it) shows only through the screen's picture, its mask, wherever the screen is. The scene is no
// longer drawn a second time into xrayTexture every frame; the texture stays transparent and draws nothing.
void XrayView::clear_texture() {
    if (skeleton && xrayScreen) skeleton->setMask(xrayScreen);
}

void XrayView::draw_taxture() {}

// --- Joystick ----------------------------------------------------------------------------------------------

float XrayView::HeronsFormula(float x1, float y1, float x2, float y2, float x3, float y3) {
    const float a = side(x1, y1, x2, y2), b = side(x2, y2, x3, y3), c = side(x3, y3, x1, y1);
    const double s = (static_cast<double>(a) + b + c) * 0.5;
    // Rounding can take a flat triangle's product a hair below zero; its area is 0, not NaN.
    const double q = s * (s - a) * (s - b) * (s - c);
    return q > 0 ? static_cast<float>(std::sqrt(q)) : 0.0f;
}

bool XrayView::TriangleFormula(float x1, float y1, float x2, float y2, float x3, float y3, float px,
                               float py) {
    const double whole = HeronsFormula(x1, y1, x2, y2, x3, y3);
    const double parts = static_cast<double>(HeronsFormula(x1, y1, x2, y2, px, py)) +
                         HeronsFormula(x2, y2, x3, y3, px, py) + HeronsFormula(x3, y3, x1, y1, px, py);
    // A point outside adds about (its distance from the edge) x (the edge) to the sum; float sides put a
    // point on an edge within a small fraction of the area.
    return std::fabs(parts - whole) <= 1e-3 * whole + 1e-3;
}

bool XrayView::joystickZone(Vec2 c, float r, Vec2 t, Vec2& velocity) {
    const float w = r / 3, e = 2 * r / 3;
    auto cell = [&](float x0, float x1, float y0, float y1) {
        return t.x >= x0 && t.x <= x1 && t.y >= y0 && t.y <= y1;
    };
    const Vec2 up{0, kStep}, down{0, -kStep}, left{-kStep, 0}, right{kStep, 0};
    if (TriangleFormula(c.x, c.y, c.x - w, c.y + w, c.x + w, c.y + w, t.x, t.y) ||
        cell(c.x - w, c.x + w, c.y + w, c.y + w + e)) {
        velocity = up;
    } else if (TriangleFormula(c.x, c.y, c.x - w, c.y - w, c.x + w, c.y - w, t.x, t.y) ||
               cell(c.x - w, c.x + w, c.y - w - e, c.y - w)) {
        velocity = down;
    } else if (TriangleFormula(c.x, c.y, c.x - w, c.y + w, c.x - w, c.y - w, t.x, t.y) ||
               cell(c.x - w - e, c.x - w, c.y - w, c.y + w)) {
        velocity = left;
    } else if (TriangleFormula(c.x, c.y, c.x + w, c.y + w, c.x + w, c.y - w, t.x, t.y) ||
               cell(c.x + w, c.x + w + e, c.y - w, c.y + w)) {
        velocity = right;
    } else if (t.x > c.x + w && t.y > c.y + w) {
        velocity = {kStep, kStep};
    } else if (t.x < c.x - w && t.y > c.y + w) {
        velocity = {-kStep, kStep};
    } else if (t.x < c.x - w && t.y < c.y - w) {
        velocity = {-kStep, -kStep};
    } else if (t.x > c.x + w && t.y < c.y - w) {
        velocity = {kStep, -kStep};
    } else {
        return false;
    }
    return true;
}

void XrayView::steer() {
    const Vec2 c = joystickCentre, t = touchPoint;
    const double dx = static_cast<double>(c.x) - t.x, dy = static_cast<double>(c.y) - t.y;
    const double r = joystickRadius;
    if (dx * dx + dy * dy >= r * r) return;  // beyond the base: the last direction stays
    if (xraySoundOn == 0) {
        xraySoundOn = 1;
        xraySound = ZavSound::playEffect("10 x ray machine.m4a", true);
    }
    joystickKnob->setPosition(t);
    joystickZone(c, joystickRadius, t, joystickVelocity);
}

void XrayView::flying(float) {
    if (!joystickGrabbed || (joystickVelocity.x == 0 && joystickVelocity.y == 0) || toolState != 51) return;
    // While the screen slides in, its move sets its place: a step from there, and the fracture test after
    // it, would open the plaster choice with the screen short of the crack.
    if (!xrayArrived) return;
    const Vec2 p = xrayScreen->getPosition() + joystickVelocity * 2;
    const stage::Size win = zav::windowSize();
    const bool inWindow = stage::Rect{0, 0, win.width, win.height}.containsPoint(p);
    const float top = zav::designY(character == 2 ? 880 : 680);
    const bool inRange =
        p.x > zav::designX(290) && p.x <= zav::designX(650) && p.y > zav::designY(420) && p.y <= top;
    if (!inWindow || !inRange) return;  // refused whole: a diagonal stops even if one axis could go on
    xrayScreen->setPosition(p);
    xrayMachine->setPosition(p);
    // A healed fracture's marker has scale 0: its empty box never opens the choice again.
    const stage::Rect marker = fractureTarget->boundingBox();
    if (marker.size.width > 0 && marker.size.height > 0 && marker.containsPoint(p)) {
        toolState = 200;
        ZavActionEffects::ZavEntryAction(xrayScreen, 0.2f, 0.1f, PressPulse);
        ZavActionEffects::ZavEntryAction(xrayMachine, 0.2f, 0.1f, PressPulse);
        ZavTimer::ZavScheduleOnce(this, schedule_selector(XrayView::plaster_in), 0.5f);
    }
}

// --- Plaster choice and end
// ----------------------------------------------------------------------------------

void XrayView::plaster_in(float) {
    ZavSound::stopEffect(xraySound);
    darkOverlay->applyHidden(false);
    plasterPanelLayer->applyAction(elasticOut(ZavScaleTo::applyScale(1.0f, 1)));
}

void XrayView::plasterTapped() {
    static const char* const kHealed[4] = {"Skeleton_Character_1.png", "Skeleton_Character_2.png",
                                           "Skeleton_Character_3.png", "Skeleton_Character_4.png"};
    for (int i = 1; i <= 9; ++i) {
        ZavImage* plaster = plasters[i - 1];
        // The panel layer's own space: its scale (growing from 0) does not change the boxes.
        if (!plaster->boundingBox().containsPoint(touchPoint)) continue;
        ZavSound::playEffect("Tool Selection.m4a");
        ZavActionEffects::ZavEntryAction(plaster, 0.2f, 0.1f, Squash);
        plaster->applyScale(0);
        char name[32];
        std::snprintf(name, sizeof name, "1plaseter_%d.png", i);
        plasterOnMonster->imageChange(name);
        plasterOnMonster->applyHidden(false);
        skeleton->imageChange(kHealed[character - 1]);
        fractureTarget->applyScale(0);
        // One-shot requests already pending keep their first time: a second plaster changes only the picture.
        ZavTimer::ZavScheduleOnce(this, schedule_selector(XrayView::plaster_out), 0.5f);
        giveStarLater(3, 1.2f);
    }
}

void XrayView::plaster_out(float) {
    toolState = 100;
    ZavTimer::ZavScheduleOnce(this, schedule_selector(XrayView::xray_end), 1.5f);
    if (xrayTexture) xrayTexture->clear(kTransparent);
    skeleton->setVisible(false);
    xrayScreen->stopAllActions();
    xrayMachine->stopAllActions();
    stretchMachine();  // the wider uniform scale would leave a sliver of the machine at the right edge
    xrayScreen->setPosition(designPoint(kMachineAwayX, kMachineAwayY));
    xrayMachine->setPosition(designPoint(kMachineAwayX, kMachineAwayY));
    ZavTimer::ZavUnschedule(this, schedule_selector(XrayView::xray_view));
    joy_out();
    darkOverlay->applyHidden(true);
    plasterPanelLayer->applyAction(elasticIn(ZavScaleTo::applyScale(1.0f, 0)));
}

void XrayView::releaseJoystick() {
    joystickGrabbed = false;
    joystickKnob->setPosition(joystickCentre);
    joystickVelocity = Vec2{0, 0};
}

void XrayView::closeXray() {
    ZavSound::playEffect("Tool Selection.m4a");
    ZavSound::stopEffect(xraySound);
    xraySoundOn = 0;
    // A second finger may close while the first still holds the knob: its later moves and lift must not
    // steer (or hum) any more, and the next pick starts from a released knob.
    releaseJoystick();
    toolState = 100;
    ZavTimer::ZavScheduleOnce(this, schedule_selector(XrayView::xray_end), 1.5f);
    if (xrayTexture) xrayTexture->clear(kTransparent);
    skeleton->setVisible(false);
    const Vec2 away = designPoint(kMachineAwayX, kMachineAwayY);
    xrayScreen->stopAllActions();
    xrayMachine->stopAllActions();
    xrayScreen->applyAction(elasticIn(ZavMoveTo::applyMove(1.0f, away.x, away.y)));
    xrayMachine->applyAction(elasticIn(ZavMoveTo::applyMove(1.0f, away.x, away.y)));
    ZavTimer::ZavUnschedule(this, schedule_selector(XrayView::xray_view));
    joy_out();
}

void XrayView::xray_end(float) {
    toolState = 0;
    normalAllowed = 1;
    ZavSound::stopEffect(xraySound);
    dragHidesMenu = 0;
    menuOpacity(255);
}

// --- The end of the phase
// ------------------------------------------------------------------------------------

void XrayView::last_part() {
    ZavSound::playEffect("Shoe Change.m4a");
    finalParticle = stage::ParticleSystem::create("phase3_complete.plist");
    if (!finalParticle) return;
    finalParticle->setPosition(designPoint(484, 512));
    finalParticle->setScaleX(zav::designScaleX(1));
    finalParticle->setScaleY(zav::designScaleY(1));
    addChild(finalParticle, 5);
}

std::string XrayView::snapshotPath() {
    return stage::FileUtils::getInstance()->getWritablePath() + kSnapshotFile;
}

void XrayView::call_paint_method(float) {
    // The back key or a menu item in the same frame as the paint button wins: its scene is on its way.
    if (painting_ || leaving()) return;
    painting_ = true;
    stage::TextureCache::getInstance()->removeAllTextures();
    const stage::Size win = zav::windowSize();
    stage::RenderTexture* shot =
        stage::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    const std::string path = snapshotPath();
    removeStaleTemporaries(path);
    bool saved = false;
    if (shot) {
        stage::Node* hidden[4 + kToolCount + 1] = {paintButton, boxPicture, thread, boxOpenTop, boxClosed};
        for (int k = 0; k < kToolCount; ++k) hidden[5 + k] = icons[k];
        bool wasVisible[4 + kToolCount + 1] = {};
        for (size_t i = 0; i < std::size(hidden); ++i) {
            if (!hidden[i]) continue;
            wasVisible[i] = hidden[i]->isVisible();
            hidden[i]->setVisible(false);
        }
        shot->drawScene(getParent() ? getParent() : this);
        for (size_t i = 0; i < std::size(hidden); ++i) {
            if (hidden[i]) hidden[i]->setVisible(wasVisible[i]);
        }
        saved = shot->saveToFile(path, false);
    }
    if (!saved) {
        // An older snapshot would show another visit's monster: without it the studio starts on its default.
        if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
            stage::logError("XRAY: the snapshot %s was not saved and the old one cannot be removed: %s",
                            path.c_str(), std::strerror(errno));
        } else {
            stage::logError("XRAY: the snapshot %s was not saved; the studio opens on its default drawing",
                            path.c_str());
        }
    }
    stopToolSounds();
    stage::Scene* studio = Design::scene();
    if (!studio) {
        stage::logError("XRAY: the studio could not be built; staying here");
        painting_ = false;
        return;
    }
    ZavNavigation::presentView(studio);
}

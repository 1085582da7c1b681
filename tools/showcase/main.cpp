// stage-showcase [--assets DIR] [--out DIR]
//
// Builds a scene of pictures from the asset pack (flipped, tinted and faded sprites), a wrapped label, a
// particle burst and a progress bar, runs it on the virtual clock on the headless surface, then fades it
// into a second scene with the tiles transition, and writes showcase-scene.png and
// showcase-transition.png (the transition half-way).

#include <cstdio>
#include <cstring>
#include <string>

#include "stage/actions/ActionEase.h"
#include "stage/actions/ActionInterval.h"
#include "stage/actions/transitions/Transitions.h"
#include "stage/base/Log.h"
#include "stage/base/Random.h"
#include "stage/core/Director.h"
#include "stage/core/FileUtils.h"
#include "stage/nodes/Label.h"
#include "stage/nodes/LayerColor.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/ProgressTimer.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/Sprite.h"
#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Image.h"

using namespace stage;

namespace {

// Adds a picture of the pack, scaled from the 768 x 1024 reference frame to the window.
Sprite* picture(Node* parent, const char* file, float x, float y, float scale) {
    Sprite* s = Sprite::create(file);
    if (!s) return nullptr;
    s->setPosition(x, y);
    s->setScale(scale * 320.0f / 768.0f);
    parent->addChild(s);
    return s;
}

Scene* firstScene() {
    Scene* scene = Scene::create();
    if (Sprite* bg = picture(scene, "mainscreen_main_bg.png", 160, 240, 1.0f)) {
        bg->setScaleX(320.0f / 768.0f);   // the background fills the whole window, as the title does
        bg->setScaleY(480.0f / 1024.0f);
    }
    // The same portrait plain, flipped, tinted and half transparent.
    const float y = 330;
    picture(scene, "selectscreen_Ch_1.png", 50, y, 0.55f);
    if (Sprite* s = picture(scene, "selectscreen_Ch_2.png", 125, y, 0.55f)) s->setFlipX(true);
    if (Sprite* s = picture(scene, "selectscreen_Ch_3.png", 200, y, 0.55f)) s->setColor({120, 200, 255});
    if (Sprite* s = picture(scene, "selectscreen_Ch_4.png", 275, y, 0.55f)) s->setOpacity(110);

    if (Label* label = Label::create("Fezzy Doctor: sprites, labels, particles and a progress bar",
                                     "angrybirdsregular", 20, Size(280, 0), TextAlignment::Center)) {
        label->setPosition(160, 420);
        label->setColor({40, 60, 140});
        scene->addChild(label);
    }
    if (ParticleSystem* burst = ParticleSystem::create("Glodstar.plist")) {
        burst->setPosition(160, 220);
        scene->addChild(burst);
    }
    if (Sprite* barPicture = Sprite::create("Gold-star.png")) {
        ProgressTimer* bar = ProgressTimer::create(barPicture);
        bar->setType(ProgressTimerType::Bar);
        bar->setMidpoint({0, 0});
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(62);
        bar->setScale(1.2f);
        bar->setPosition(160, 120);
        scene->addChild(bar);
    }
    if (Sprite* star = picture(scene, "Gold-star.png", 60, 120, 0.8f))
        star->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    return scene;
}

Scene* secondScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{255, 214, 120, 255}));
    picture(scene, "select_character-3.png", 160, 240, 1.0f);
    return scene;
}

bool save(GLES2Renderer& renderer, const std::string& path) {
    Image shot;
    const bool ok = renderer.screenshot(shot) && shot.saveToPng(path);
    std::printf("stage-showcase: %s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = FEZZY_DEFAULT_ASSET_DIR;
    std::string out = ".";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) assets = argv[++i];
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--assets DIR] [--out DIR]\n", argv[0]);
            return 2;
        }
    }
    auto surface = EglHeadlessSurface::create(640, 960);
    if (!surface) {
        std::fprintf(stderr, "stage-showcase: no headless GL surface on this machine\n");
        return 1;
    }
    GLES2Renderer renderer(surface.get());
    if (!renderer.init()) return 1;
    FileUtils::getInstance()->addSearchPath(assets);
    Random::instance().seed(7);

    Director* d = Director::getInstance();
    d->setFrameSize(640, 960);
    d->setDesignResolutionSize(320, 480);
    d->setRenderer(&renderer);
    d->runWithScene(firstScene());
    for (int f = 0; f < 45; ++f) d->mainLoopStep();
    bool ok = save(renderer, out + "/showcase-scene.png");

    d->replaceScene(createTransition(2, 1.0f, secondScene()));
    for (int f = 0; f < 31; ++f) d->mainLoopStep();
    ok = save(renderer, out + "/showcase-transition.png") && ok;
    Director::resetForTests();
    return ok ? 0 : 1;
}

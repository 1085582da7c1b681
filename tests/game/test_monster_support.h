#pragma once
// A bare scene hosting the monster rig for the monster tests: it builds nothing but the rig, marks the three
// decoration points with sprites of its own, and can give every picture of its monster a small stand-in
// texture so tests can tell frames apart without the asset pack.

#include <string>

#include "GameTestSupport.h"
#include "game/monster/MonsterScene.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavLayer.h"
#include "game/toolkit/ZavString.h"
#include "stage/nodes/Scene.h"
#include "stage/render/TextureCache.h"

namespace gametest {

class RigScene : public MonsterScene {
  public:
    // A new autoreleased scene of the monster all_character for the config; the rig is not built yet.
    static RigScene* make(const MonsterSceneConfig& config) {
        auto* p = new RigScene(config);
        if (p->init()) {
            p->autorelease();
            return p;
        }
        p->release();
        return nullptr;
    }

    void addFaceDecorations() override { faceMark = mark("face-mark.png"); }
    void addEyeDecorations() override { eyeMark = mark("eye-mark.png"); }
    void addBeforeLips() override { lipsMark = mark("lips-mark.png"); }

    // Every picture the holders can name (frames 0..17), as distinct stand-ins of 8 x 8 pixels.
    void standInPictures() {
        for (ZavString* h :
             {bodyName, faceName, hairName, hornLeftName, hornRightName, earLeftName, earRightName, noseName,
              moustacheName, whiteLeftName, whiteRightName, eyeballLeftName, eyeballRightName,
              eyeAnimLeftName, eyeAnimRightName, eyebrowLeftName, eyebrowRightName, lipsName}) {
            for (int f = 0; f <= 17; ++f) {
                const std::string name = framePicture(h, f);
                if (!name.empty() && !stage::TextureCache::getInstance()->textureForKey(name))
                    addTestPicture(name, 8, 8);
            }
        }
        for (const char* n : {"face-mark.png", "eye-mark.png", "lips-mark.png"}) addTestPicture(n, 8, 8);
    }

    // True when the part shows frame `frame` of its holder.
    static bool showsFrame(const ZavImage* part, const ZavString* holder, int frame) {
        return part && part->getTexture() &&
               part->getTexture() ==
                   stage::TextureCache::getInstance()->textureForKey(framePicture(holder, frame));
    }

    bool marks = true;  // the decoration points get marker sprites
    ZavImage* faceMark = nullptr;
    ZavImage* eyeMark = nullptr;
    ZavImage* lipsMark = nullptr;

  protected:
    using MonsterScene::MonsterScene;

  private:
    ZavImage* mark(const char* file) { return marks ? ZavImage::imageAdd(faceLayer, file, 1, 1) : nullptr; }
};

// Runs a rig scene of monster `character` for the config, with stand-in pictures, built; null on failure.
inline RigScene* startRig(int character, const MonsterSceneConfig& config, bool standIns = true) {
    all_character = character;
    RigScene* rig = RigScene::make(config);
    if (!rig) return nullptr;
    if (standIns) rig->standInPictures();
    rig->buildRig();
    stage::Scene* scene = stage::Scene::create();
    scene->addChild(rig);
    stage::Director::getInstance()->runWithScene(scene);
    stage::Director::getInstance()->mainLoopStep();
    return rig;
}

}  // namespace gametest

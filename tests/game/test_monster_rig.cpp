// The monster rig as built: parts, pictures, frames, visibility, drawing order and the decoration points, for
// each monster and the scene differences.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/toolkit/ZavDesign.h"
#include "test_monster_support.h"

namespace {

using gametest::RigScene;

class MonsterRig : public gametest::GameTest {
  protected:
    void TearDown() override {
        GameTest::TearDown();
        stage::TextureCache::getInstance()->removeAllTextures();
    }

    // The faceLayer's children as names, "name" visible or "(name)" hidden, in drawing order.
    static std::vector<std::string> faceOrder(RigScene* m) {
        // Keyed by pointer, so each child can be looked up directly. Parts a monster lacks are
        // null and share one null key, of which the map keeps the first; on monster 3 both horns
        // and the moustache do so. This is harmless, because a child in the list is never null.
        const std::map<const stage::Node*, std::string> names = {
            {m->hair, "hair"},          {m->hornLeft, "hornL"},        {m->hornRight, "hornR"},
            {m->earLeft, "earL"},       {m->earRight, "earR"},         {m->face, "face"},
            {m->whiteLeft, "whiteL"},   {m->whiteRight, "whiteR"},     {m->eyeballLeft, "ballL"},
            {m->eyeballRight, "ballR"}, {m->eyeAnimLeft, "animL"},     {m->eyeAnimRight, "animR"},
            {m->nose, "nose"},          {m->eyebrowLeft, "browL"},     {m->eyebrowRight, "browR"},
            {m->lips, "lips"},          {m->moustache, "moustache"},   {m->faceMark, "|deco|"},
            {m->eyeMark, "|eye|"},      {m->lipsMark, "|before lips|"}};
        std::vector<std::string> out;
        for (stage::Node* child : m->faceLayer->getChildren()) {
            auto it = names.find(child);
            // A child that is none of the known members becomes "?", so an unexpected extra node
            // breaks the comparison instead of being passed over.
            const std::string n = it == names.end() ? "?" : it->second;
            // Marker names start with a bar and are written the same whether visible or not; only
            // real parts get parentheses.
            out.push_back(child->isVisible() || n.front() == '|' ? n : "(" + n + ")");
        }
        return out;
    }
};

struct BuildCase {
    int character;
    std::vector<std::string> order;  // faceLayer, phases 1 and 2
};

// A name in parentheses is a part that is built but hidden, while a name left out is a part that
// must not be built. Monster 1 builds its right white, eyeball and eye animation and hides them;
// monsters 3 and 4 have no horns at all. The order is not shared either: monster 3 draws its face
// before the hair, and monster 1 draws its horn after the eyebrows where monster 2 has its horns
// before the ears.
const BuildCase kBuilds[] = {
    {1,
     {"(hair)", "earL", "earR", "face", "|deco|", "whiteL", "(whiteR)", "ballL", "(ballR)", "|eye|", "animL",
      "(animR)", "(nose)", "(browL)", "(browR)", "hornL", "|before lips|", "lips"}},
    {2, {"hair",   "hornL",   "hornR",   "earL",          "earR",  "face",     "|deco|",
         "whiteL", "whiteR",  "ballL",   "ballR",         "|eye|", "animL",    "animR",
         "nose",   "(browL)", "(browR)", "|before lips|", "lips",  "moustache"}},
    {3,
     {"face", "hair", "earL", "earR", "|deco|", "whiteL", "whiteR", "ballL", "ballR", "|eye|", "animL",
      "animR", "nose", "browL", "browR", "|before lips|", "lips"}},
    {4,
     {"(hair)", "face", "earL", "earR", "|deco|", "whiteL", "whiteR", "ballL", "ballR", "|eye|", "animL",
      "animR", "nose", "(browL)", "(browR)", "|before lips|", "lips"}},
};

TEST_F(MonsterRig, EachMonsterBuildsItsPartsInDrawingOrderWithTheirFirstFrames) {
    for (const BuildCase& c : kBuilds) {
        SCOPED_TRACE("monster " + std::to_string(c.character));
        resetAll();
        RigScene* m = gametest::startRig(c.character, MonsterSceneConfig::phase1());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->character, c.character);
        // Comparing whole vectors catches a missing, extra, misplaced or wrongly hidden part at
        // once, and a failure prints both lists.
        EXPECT_EQ(faceOrder(m), c.order);

        // bodyLayer first and holding only the body; faceLayer right after it; both at the origin.
        ASSERT_GE(m->getChildren().size(), 2u);
        EXPECT_EQ(m->getChildren()[0], m->bodyLayer);
        EXPECT_EQ(m->getChildren()[1], m->faceLayer);
        ASSERT_EQ(m->bodyLayer->getChildren().size(), 1u);
        EXPECT_EQ(m->bodyLayer->getChildren()[0], m->body);
        EXPECT_EQ(m->faceLayer->getPosition(), stage::Vec2(0, 0));

        EXPECT_TRUE(RigScene::showsFrame(m->lips, m->lipsName, 14));
        EXPECT_TRUE(RigScene::showsFrame(m->eyeAnimLeft, m->eyeAnimLeftName, 1));
        EXPECT_TRUE(RigScene::showsFrame(m->eyeAnimRight, m->eyeAnimRightName, 1));
        EXPECT_TRUE(RigScene::showsFrame(m->eyebrowLeft, m->eyebrowLeftName, 5));
        EXPECT_TRUE(RigScene::showsFrame(m->eyebrowRight, m->eyebrowRightName, 5));
        EXPECT_TRUE(RigScene::showsFrame(m->face, m->faceName, 0));

        // Each part hangs on its anchor; face, whites and eyeballs take the uniform design scale.
        const std::pair<ZavImage*, stage::Vec2> hung[] = {{m->body, m->anchorBody},
                                                          {m->face, m->anchorFace},
                                                          {m->hair, m->anchorHair},
                                                          {m->earLeft, m->anchorEarLeft},
                                                          {m->earRight, m->anchorEarRight},
                                                          {m->nose, m->anchorNose},
                                                          {m->whiteLeft, m->anchorWhiteLeft},
                                                          {m->eyeballRight, m->anchorEyeballRight},
                                                          {m->eyeAnimLeft, m->anchorEyeAnimLeft},
                                                          {m->eyebrowRight, m->anchorEyebrowRight},
                                                          {m->lips, m->anchorLips}};
        // The list holds only parts that all four monsters build, so null is a failure here. Horns
        // and moustache are left out because some monsters lack them.
        for (const auto& [part, anchor] : hung) {
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->getPosition(), anchor);
        }
        EXPECT_FLOAT_EQ(m->face->getScaleX(), zav::designScale(1));
        EXPECT_FLOAT_EQ(m->eyeballLeft->getScaleY(), zav::designScale(1));
        // The lips scale each axis by its own factor, so the two may differ, unlike the single
        // factor of the face and eyeballs.
        EXPECT_FLOAT_EQ(m->lips->getScaleX(), zav::designScaleX(1));
        EXPECT_FLOAT_EQ(m->lips->getScaleY(), zav::designScaleY(1));
    }
}

TEST_F(MonsterRig, AnchorsAndPicturesFollowTheMonsterTable) {
    // A few anchors per monster against the design table (window = design x 320/768, y x 480/1024).
    struct Row {
        int character;
        // In design units; the checks below pass them through designPoint before comparing with
        // the rig's anchors.
        stage::Vec2 face, lips, hornLeft, hornRight;
        const char* eyebrowFrame2;  // the eyebrow picture for frame 2
        const char* hair;
    };
    // An anchor does not prove that a part exists: monsters 3 and 4 have horn anchors but no
    // horns, while monster 1's missing right horn has its anchor at zero. The hair name of
    // monsters 1 and 4 gives an eyeball picture, and kBuilds expects that hair to be hidden.
    const Row rows[] = {
        {1, {488, 541}, {485, 465}, {473, 785}, {0, 0}, "char1_eye_ani_L_2.png", "char1_eyeball.png"},
        {2, {488, 551}, {505, 418}, {353, 775}, {653, 775}, "char2_eye_ani_L_2.png", "char2_hair.png"},
        {3, {488, 501}, {505, 408}, {353, 735}, {653, 735}, "char3_eyebrow_L_2.png", "char3_hair.png"},
        {4, {488, 501}, {485, 398}, {353, 735}, {653, 735}, "char4_eyeball_L.png", "char4_eyeball_L.png"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("monster " + std::to_string(r.character));
        resetAll();
        RigScene* m = gametest::startRig(r.character, MonsterSceneConfig::phase1());
        ASSERT_NE(m, nullptr);
        // By the factors above, monster 1's face at design (488, 541) lands near (203.3, 253.6) in
        // the window.
        EXPECT_EQ(m->anchorFace, zav::designPoint(r.face.x, r.face.y));
        EXPECT_EQ(m->anchorLips, zav::designPoint(r.lips.x, r.lips.y));
        EXPECT_EQ(m->anchorHornLeft, zav::designPoint(r.hornLeft.x, r.hornLeft.y));
        EXPECT_EQ(m->anchorHornRight, zav::designPoint(r.hornRight.x, r.hornRight.y));
        EXPECT_EQ(MonsterScene::framePicture(m->eyebrowLeftName, 2), r.eyebrowFrame2);
        // Frame 7 does not appear in the expected name: a holder without a frame number gives the
        // same picture for every frame asked.
        EXPECT_EQ(MonsterScene::framePicture(m->hairName, 7), r.hair);
        // Horns only where the monster has them; the moustache only on monster 2.
        EXPECT_EQ(m->hornLeft != nullptr, r.character <= 2);
        EXPECT_EQ(m->hornRight != nullptr, r.character == 2);
        EXPECT_EQ(m->moustache != nullptr, r.character == 2);
    }
}

TEST_F(MonsterRig, SceneDifferencesInAnchorsAndBuildOrder) {
    // Phase 2 stands monster 4 lower; phase 3 has the plaster anchor and builds the nose between the eyes.
    RigScene* m = gametest::startRig(4, MonsterSceneConfig::phase2());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->anchorBody, zav::designPoint(478, 230));
    // The anchor stays at zero in this phase; the loop below expects real values in phase 3.
    EXPECT_EQ(m->anchorPlaster, stage::Vec2(0, 0));

    for (int character : {2, 3}) {
        resetAll();
        m = gametest::startRig(character, MonsterSceneConfig::phase3());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->anchorBody, zav::designPoint(488, 260));
        // The body stands at the same point for both monsters, but the plaster anchor depends on
        // the character.
        EXPECT_EQ(m->anchorPlaster, character == 2 ? zav::designPoint(513, 815) : zav::designPoint(513, 645));
        const auto order = faceOrder(m);
        // Gives the index of the name, or order.size() when it is absent. A hidden part is listed
        // with parentheses, so a plain name finds visible parts only.
        const auto at = [&](const std::string& n) {
            return std::find(order.begin(), order.end(), n) - order.begin();
        };
        // In phase 1 the order is animL, animR, nose; here the nose has to come directly between
        // the two.
        EXPECT_EQ(at("nose"), at("animL") + 1);
        EXPECT_EQ(at("animR"), at("nose") + 1);
    }
}

TEST_F(MonsterRig, AMonsterOutsideOneToFourIsLoggedAndShownAsMonsterOne) {
    // Taken before the rig is started, because the line is logged while it is being made or built.
    const uint64_t mark = logMark();
    RigScene* m = gametest::startRig(7, MonsterSceneConfig::phase1());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->character, 1);
    EXPECT_TRUE(loggedSince(mark, "MONSTER: no monster 7"));
    // A hidden right eyeball is monster 1's look, so this shows that its parts were really built
    // and not just its number stored.
    EXPECT_FALSE(m->eyeballRight->isVisible());
}

TEST_F(MonsterRig, HandIsTheMonstersOwnPictureHiddenOnTheScene) {
    RigScene* m = gametest::startRig(3, MonsterSceneConfig::phase2());
    ASSERT_NE(m, nullptr);
    gametest::addTestPicture("char3_Hand.png", 8, 8);
    // The hand picture is not among the names standInPictures walks through, so it has to be
    // registered before this call. The file follows from the rig's character; the caller passes
    // only the design position and the z order.
    ZavImage* hand = m->buildHand(501, 418, 1);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(m->hand, hand);
    // The parent is the scene itself and not the faceLayer, so the hand does not take part in the
    // face's drawing order.
    EXPECT_EQ(hand->getParent(), m);
    EXPECT_EQ(hand->getZOrder(), 1);
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getPosition(), zav::designPoint(501, 418));
    EXPECT_EQ(hand->getTexture(), stage::TextureCache::getInstance()->textureForKey("char3_Hand.png"));
}

TEST_F(MonsterRig, FramePicturesAndFrameChanges) {
    RigScene* m = gametest::startRig(2, MonsterSceneConfig::phase1());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MonsterScene::framePicture(m->lipsName, 12), "char2_lips_12.png");
    EXPECT_EQ(MonsterScene::framePicture(m->faceName, 12), "char2_face.png");
    // A null holder gives an empty name, which standInPictures relies on to skip it.
    EXPECT_EQ(MonsterScene::framePicture(nullptr, 1), "");

    MonsterScene::showFrame(m->lips, m->lipsName, 12);
    EXPECT_TRUE(RigScene::showsFrame(m->lips, m->lipsName, 12));
    // A frame of another size shows whole.
    gametest::addTestPicture("char2_lips_3.png", 20, 10);
    MonsterScene::showFrame(m->lips, m->lipsName, 3);
    EXPECT_EQ(m->lips->getContentSize(), stage::Size(20, 10));
    // A missing frame leaves the part as it was, with a log line.
    const uint64_t mark = logMark();
    MonsterScene::showFrame(m->lips, m->hornLeftName, 1);  // a picture the stand-ins do have
    MonsterScene::showFrame(m->lips, m->lipsName, 99);
    EXPECT_TRUE(loggedSince(mark, "MONSTER: frame picture char2_lips_99.png missing"));
    EXPECT_TRUE(RigScene::showsFrame(m->lips, m->hornLeftName, 1));
}

}  // namespace

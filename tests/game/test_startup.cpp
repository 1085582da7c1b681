// Start-up through the headless runner: the files decoded ahead while the surface comes up are the ones the
// title and the offer's alert draw from, each is taken by the launch or the alert (or dropped once the
// promotion's answer opens no alert, or when the game leaves the title), and the first frame is the same with
// them as without.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/app/GameApplication.h"
#include "game/scenes/title/MainView.h"
#include "game/toolkit/ZavImage.h"
#include "hosts/headless/Runner.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/net/HttpClient.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/ImagePrefetch.h"
#include "stage/render/Texture2D.h"
#include "tests/game/TestPack.h"
#include "tests/game/test_promo_server.h"

namespace {

namespace fs = std::filesystem;
using promotest::PromoTestServer;
using promotest::sampleBody;

const char* const kPath = "/TolvanService.aspx";
MainView* runningTitle() {
    stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (stage::Node* child : scene->getChildren())
        if (child->className() == "MainView") return static_cast<MainView*>(child);
    return nullptr;
}

// A node's centre as the design point a script would tap.
stage::Vec2 designCentre(const stage::Node* node) {
    const stage::Size size = node->getContentSize();
    const stage::Vec2 w = node->convertToWorldSpace(stage::Vec2{size.width / 2, size.height / 2});
    const stage::Size win = stage::Director::getInstance()->getWinSize();
    return stage::Vec2{w.x * 768 / win.width, w.y * 1024 / win.height};
}

// The file every sprite under the node draws from: its atlas sheet, else its own file.
void drawnFiles(stage::Node* node, std::vector<std::string>& out) {
    if (auto* sprite = dynamic_cast<stage::Sprite*>(node)) {
        if (stage::Texture2D* t = sprite->getTexture()) {
            const std::string file = t->atlas() ? t->atlas()->path() : t->path();
            if (!file.empty() && std::find(out.begin(), out.end(), file) == out.end()) out.push_back(file);
        }
    }
    for (stage::Node* child : node->getChildren()) drawnFiles(child, out);
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

class StartUpTest : public ::testing::Test {
  protected:
    void TearDown() override {
        runner_.reset();
        server_.reset();
    }

    // Launches with the promotion service at `endpoint`; false (test skipped or failed) without GL.
    bool launch(const std::string& endpoint, bool prefetch, bool gl) {
        const fs::path out = fs::path(FEZZY_TEST_BINARY_DIR) / "startup_out" /
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(out);
        hosts::RunnerOptions o;
        o.settings.dataDir = (out / "data").string();
        o.settings.assetDir = gametest::packDir();
        o.settings.promoUrl = endpoint;
        o.outputDir = out.string();
        o.gl = gl;
        o.prefetch = prefetch;
        runner_ = std::make_unique<hosts::Runner>(o);
        mark_ = stage::LogTail::instance().lastSequence();
        if (runner_->start()) return true;
        const char* allow = std::getenv("FEZZY_SKIP_GL");
        if (gl && allow && std::string_view(allow) == "1" &&
            runner_->error().find("EGL") != std::string::npos)
            return false;
        ADD_FAILURE() << runner_->error();
        return false;
    }
    static std::string closedEndpoint() {
        return "http://127.0.0.1:" + std::to_string(PromoTestServer::closedPort()) + kPath;
    }
    std::vector<std::string> sceneFiles() const {
        std::vector<std::string> files;
        drawnFiles(stage::Director::getInstance()->getRunningScene(), files);
        return files;
    }
    size_t linesWith(const std::string& fragment) const {
        size_t n = 0;
        for (const stage::LogLine& l : stage::LogTail::instance().since(mark_))
            n += l.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    std::unique_ptr<PromoTestServer> server_;
    std::unique_ptr<hosts::Runner> runner_;
    uint64_t mark_ = 0;
};

TEST_F(StartUpTest, TheTitleDrawsOnlyPrefetchedFilesAndTheAlertsGoOnceNoOfferIsComing) {
    // The service holds its answer, a failure, until told: the alert's files wait for it.
    server_ = std::make_unique<PromoTestServer>();
    server_->route(kPath, {503, "busy", true});
    if (!launch(server_->url(kPath), true, false)) return;
    const std::vector<std::string> prefetched = game::firstSceneFiles();
    ASSERT_GE(prefetched.size(), 2u) << "the title's sheet and the alert's";
    const std::vector<std::string> drawn = sceneFiles();
    ASSERT_FALSE(drawn.empty());
    stage::ImagePrefetch& prefetch = stage::ImagePrefetch::instance();
    for (const std::string& file : drawn) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(contains(prefetched, file)) << "the title draws from a file decoded at launch";
        EXPECT_FALSE(prefetch.holds(file)) << "taken by the launch";
    }
    // The alert's files wait for the promotion's answer: the offer may still come.
    std::vector<std::string> waiting;
    for (const std::string& file : prefetched)
        if (!contains(drawn, file)) waiting.push_back(file);
    ASSERT_FALSE(waiting.empty());
    EXPECT_EQ(waiting, game::offerOnlyFiles());
    for (const std::string& file : waiting) EXPECT_TRUE(prefetch.holds(file)) << file;
    EXPECT_EQ(linesWith("was prefetched but not used"), 0u);

    runner_->wait(0.5);
    for (const std::string& file : waiting) EXPECT_TRUE(prefetch.holds(file)) << file;

    // The answer is a failure: no offer is coming, so they go at once, on the title.
    MainView* title = runningTitle();
    ASSERT_NE(title, nullptr);
    server_->release();
    ASSERT_TRUE(runner_->waitHttp(10));
    runner_->wait(0.5);
    // A file still being decoded when the answer came goes as its decode ends.
    prefetch.waitForDecodes();
    EXPECT_EQ(runner_->dump()["scene"], "MainView");
    EXPECT_EQ(prefetch.pendingCount(), 0u);
    for (const std::string& file : waiting)
        EXPECT_EQ(linesWith("PREFETCH: " + file + " was prefetched but not used"), 1u) << file;

    const stage::Vec2 play = designCentre(title->playButton);
    runner_->tap(play.x, play.y);
    runner_->wait(1);
    EXPECT_EQ(runner_->dump()["scene"], "SelectView");
    EXPECT_EQ(prefetch.pendingCount(), 0u);
    EXPECT_EQ(linesWith("was prefetched but not used"), waiting.size()) << "each dropped once";
}

TEST_F(StartUpTest, TheOffersAlertTakesItsPrefetchedFiles) {
    const std::string body = sampleBody();
    ASSERT_FALSE(body.empty());
    server_ = std::make_unique<PromoTestServer>();
    server_->route(kPath, {200, body});
    if (!launch(server_->url(kPath), true, false)) return;
    ASSERT_TRUE(runner_->waitHttp(10));
    runner_->wait(0.5);
    ASSERT_EQ(linesWith("on openalert methid"), 1u);
    const std::vector<std::string> prefetched = game::firstSceneFiles();
    for (const std::string& file : sceneFiles()) EXPECT_TRUE(contains(prefetched, file)) << file;
    EXPECT_EQ(stage::ImagePrefetch::instance().pendingCount(), 0u) << "title and alert took every file";
    EXPECT_EQ(linesWith("was prefetched but not used"), 0u);
    EXPECT_EQ(linesWith("TEXTURE: cannot"), 0u);
}

TEST_F(StartUpTest, TheFirstFrameIsTheSameWithAndWithoutPrefetch) {
    std::string shots[2];
    for (int prefetch = 0; prefetch < 2; ++prefetch) {
        SCOPED_TRACE(prefetch ? "prefetched" : "decoded on demand");
        if (!launch(closedEndpoint(), prefetch == 1, true)) return;
        const std::string name = prefetch ? "first-prefetched.png" : "first-on-demand.png";
        ASSERT_TRUE(runner_->runScript("shot " + name + "\n")) << runner_->error();
        std::ifstream in(fs::path(FEZZY_TEST_BINARY_DIR) / "startup_out" /
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() / name,
                         std::ios::binary);
        shots[prefetch].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        runner_.reset();
    }
    ASSERT_FALSE(shots[0].empty());
    EXPECT_TRUE(shots[0] == shots[1]) << "the two first frames differ";
}

}  // namespace

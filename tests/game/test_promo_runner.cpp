// The promotion offer through the headless runner: the whole game launched as a host launches it, with
// the promo_url setting pointing at the local promotion service, at a refused port, a stalling server or
// an error status. The offer shows once with a working service and never otherwise; the game never waits.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/Globals.h"
#include "game/scenes/title/AlertView.h"
#include "game/scenes/title/MainView.h"
#include "game/toolkit/ZavImage.h"
#include "hosts/headless/Runner.h"
#include "stage/core/Director.h"
#include "stage/net/HttpClient.h"
#include "stage/nodes/Label.h"
#include "stage/nodes/MenuItem.h"
#include "stage/nodes/Scene.h"
#include "tests/game/TestPack.h"
#include "tests/game/test_promo_server.h"


namespace {

using promotest::PromoTestServer;
using promotest::sampleBody;

const char* const kPath = "/TolvanService.aspx";
// launch() starts a whole game against an endpoint, waitHttp() and wait() let the answer arrive
// and be handled, and the cases then read the live scene through the director or the state through
// the runner's dump. Taps go through the runner in design points. server_ answers in the cases
// that need a controlled reply and stays null when the real service is used.
class PromoRunnerTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Released before the runner goes, so that no request is left waiting on a held answer
        // while the game shuts down. The loop below also calls TearDown() between its cases, so it
        // has to cope with being run more than once.
        if (server_) server_->release();
        runner_.reset();
        stage::HttpClient::getInstance()->setLimits(stage::HttpLimits{});
    }

    // Launches the game with the endpoint; the title's request goes out during the launch.
    void launch(const std::string& endpoint, long totalTimeoutMs = 15000) {
        namespace fs = std::filesystem;
        const fs::path out = fs::path(FEZZY_TEST_BINARY_DIR) / "promo_out" /
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Each test has its own directory, emptied at every launch, so saved data from an earlier
        // launch cannot influence this one.
        fs::remove_all(out);
        fs::create_directories(out);
        stage::HttpLimits limits;
        limits.totalTimeoutMs = totalTimeoutMs;
        // Has to come before start(), because the title sends its request during the launch.
        stage::HttpClient::getInstance()->setLimits(limits);
        hosts::RunnerOptions o;
        o.settings.dataDir = (out / "data").string();
        o.settings.assetDir = gametest::packDir();
        o.settings.promoUrl = endpoint;
        o.outputDir = out.string();
        o.gl = false;
        runner_ = std::make_unique<hosts::Runner>(o);
        // A failure returns from launch() only; the caller goes on and meets it again in its own
        // checks.
        ASSERT_TRUE(runner_->start()) << runner_->error();
    }

    static MainView* title() {
        stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
        // Null before any scene runs, and also when another scene such as the selection is on the
        // stage.
        if (!scene) return nullptr;
        for (stage::Node* child : scene->getChildren()) {
            if (child->className() == "MainView") return static_cast<MainView*>(child);
        }
        return nullptr;
    }
    // Searched anew on every call, so the result is null as soon as the offer has been removed.
    static AlertView* alert() {
        MainView* t = title();
        if (!t) return nullptr;
        for (stage::Node* child : t->getChildren()) {
            if (child->className() == "AlertView") return static_cast<AlertView*>(child);
        }
        return nullptr;
    }
    // A node's centre as the design point a script would tap.
    static stage::Vec2 designCentre(const stage::Node* node) {
        const stage::Size size = node->getContentSize();
        const stage::Vec2 w = node->convertToWorldSpace(stage::Vec2{size.width / 2, size.height / 2});
        const stage::Size win = stage::Director::getInstance()->getWinSize();
        // Scales from the window's size to the 768 by 1024 design. In a window 1536 wide, x = 300
        // becomes 300 * 768 / 1536 = 150.
        return stage::Vec2{w.x * 768 / win.width, w.y * 1024 / win.height};
    }
    std::vector<std::string> openedUrls() {
        const nlohmann::json state = runner_->dump();
        return state["platform"]["opened_urls"].get<std::vector<std::string>>();
    }

    void checkOfferOnce(const std::string& endpoint, const std::function<int()>& requests);

    std::unique_ptr<PromoTestServer> server_;
    std::unique_ptr<hosts::Runner> runner_;
};

// With the service answering at `endpoint`: the offer shows once, "OK" opens the store, and a later title
// asks again but shows nothing. `requests` counts what the service has seen (null: not checked).
void PromoRunnerTest::checkOfferOnce(const std::string& endpoint, const std::function<int()>& requests) {
    launch(endpoint);
    ASSERT_TRUE(runner_->waitHttp(10));
    // waitHttp() covers the transfer; this time lets the answer be handled and the alert pop in
    // before it is looked up.
    runner_->wait(0.5);

    AlertView* offer = alert();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(alertopen, 1000);
    // Fixes what the service must offer: the name "Sky Blocks" and, below, the id "skyblocks". The
    // sample body and the real service both have to match.
    EXPECT_EQ(offer->titleLabel()->getString(), "Sky Blocks");
    const nlohmann::json state = runner_->dump();
    EXPECT_EQ(state["scene"], "MainView");
    EXPECT_NE(state["log"].dump().find("GET test1 completed"), std::string::npos);
    // The point is taken while the alert exists, because the tap removes it.
    const stage::Vec2 ok = designCentre(offer->buttonItem(0));
    runner_->tap(ok.x, ok.y);
    runner_->frames(2);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(openedUrls(), std::vector<std::string>{"market://details?id=skyblocks"});

    // Reaching the selection proves that the title takes touches again once the offer is closed.
    const stage::Vec2 play = designCentre(title()->playButton);
    runner_->tap(play.x, play.y);
    runner_->wait(1);
    EXPECT_EQ(runner_->dump()["scene"], "SelectView");
    // Goes straight to a new title in the same process, where the gate is already closed by the
    // first answer.
    stage::Director::getInstance()->replaceScene(MainView::scene());
    runner_->frames(1);
    ASSERT_TRUE(runner_->waitHttp(10));
    runner_->wait(0.5);
    EXPECT_EQ(alert(), nullptr);
    // An empty std::function tests false, and passing nullptr gives an empty one. The expected 2
    // is one request from the launch and one from the second title.
    if (requests) {
        EXPECT_EQ(requests(), 2);
    }
}

TEST_F(PromoRunnerTest, SampleOfferShowsOnceAndOkOpensTheStore) {
    const std::string body = sampleBody();
    ASSERT_FALSE(body.empty()) << "tools/promo/promo.json has a body";
    server_ = std::make_unique<PromoTestServer>();
    server_->route(kPath, {200, body});
    // The lambda reads server_ when it is called, so it counts both requests and not just those
    // made up to this line.
    checkOfferOnce(server_->url(kPath), [this] { return server_->requestCount(); });
}

TEST_F(PromoRunnerTest, OfferFromFezzyPromo) {
    if (!std::filesystem::exists(promotest::PromoServiceProcess::binary())) {
        GTEST_SKIP() << "fezzy-promo is not built in this tree (" << promotest::PromoServiceProcess::binary()
                     << "); set FEZZY_PROMO_BIN to run against it";
    }
    promotest::PromoServiceProcess service;
    ASSERT_TRUE(service.start());
    // The separate service offers no request count here, so none is passed.
    checkOfferOnce(service.url(), nullptr);
}

TEST_F(PromoRunnerTest, NoServiceNoOfferAndTheGamePlaysOn) {
    struct Case {
        const char* what;
        std::function<std::string(PromoTestServer&)> endpoint;
        long totalTimeoutMs;
    };
    // The stalling row gets 400 ms so that the request ends by its own limit, well within the 10
    // seconds given to waitHttp().
    const std::vector<Case> cases = {
        {"refused port",
         [](PromoTestServer&) {
             return "http://127.0.0.1:" + std::to_string(PromoTestServer::closedPort()) + kPath;
         },
         15000},
        {"stalling server",
         [](PromoTestServer& s) {
             s.route(kPath, {200, sampleBody(), true});
             return s.url(kPath);
         },
         400},
        {"status 500",
         [](PromoTestServer& s) {
             s.route(kPath, {500, sampleBody()});
             return s.url(kPath);
         },
         15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ends the previous case's game before its server is replaced on the next line. In the
        // first round there is nothing to end.
        TearDown();
        server_ = std::make_unique<PromoTestServer>();
        launch(c.endpoint(*server_), c.totalTimeoutMs);
        // The title runs and takes touches while the request is out.
        runner_->wait(0.2);
        ASSERT_NE(title(), nullptr);
        EXPECT_TRUE(title()->isTouchEnabled());
        ASSERT_TRUE(runner_->waitHttp(10));
        runner_->wait(0.5);
        EXPECT_EQ(alert(), nullptr);
        // A failed response closes the gate too, so the value is the same as after an offer.
        EXPECT_EQ(alertopen, 1000);
        const nlohmann::json state = runner_->dump();
        // Shows that the request really ended in a failure, so the missing offer is not just an
        // answer still on its way.
        EXPECT_NE(state["log"].dump().find("response failed"), std::string::npos);
        EXPECT_TRUE(state["platform"]["opened_urls"].empty());
        // The game has to stay playable: play still leads to the selection after the failure.
        const stage::Vec2 play = designCentre(title()->playButton);
        runner_->tap(play.x, play.y);
        runner_->wait(1);
        EXPECT_EQ(runner_->dump()["scene"], "SelectView");
    }
}

// The offer's name is the server's bytes: ones that are not UTF-8 reach the dump replaced, and the dump,
// the script and the title go on.
TEST_F(PromoRunnerTest, AnOfferNameThatIsNotUtf8IsDumpedWithReplacementCharacters) {
    server_ = std::make_unique<PromoTestServer>();
    // The bytes FF and FE can never occur in UTF-8. Each hex escape is ended by the backslash
    // after it, so the name is exactly two bytes long.
    server_->route(kPath, {200, "{\"game\":\"\xff\xfe\",\"pkg\":\"skyblocks\"}"});
    launch(server_->url(kPath));
    ASSERT_TRUE(runner_->waitHttp(10));
    runner_->wait(0.5);
    ASSERT_NE(alert(), nullptr);
    // The label keeps the raw bytes; they are replaced only in the dump.
    EXPECT_EQ(alert()->titleLabel()->getString(), "\xff\xfe");
    // The wait and the second dump after the first show that the script runs on past the odd name.
    ASSERT_TRUE(runner_->runScript("dump state.json\nwait 0.1\ndump -\n")) << runner_->error();
    // Opened in binary so that the bytes compared below are those on disk.
    std::ifstream in(std::filesystem::path(runner_->options().outputDir) / "state.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions turned off, a parse error gives a discarded value, which the next line
    // reports as an ordinary test failure.
    const nlohmann::json state = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << "the dump is valid JSON";
    // EF BF BD is U+FFFD in UTF-8, and it stands here twice, once for each of the two bytes. The
    // raw text is searched, so the match also depends on the space that the dump writes after the
    // colon.
    EXPECT_NE(text.find("\"text\": \"\xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos)
        << "each invalid byte became U+FFFD";
    EXPECT_EQ(state["scene"], "MainView");
}

}  // namespace

// The title's promotion offer end to end on the virtual clock: the real HTTP client against local
// servers, the gate across title builds, the alert's buttons and the store link, failures that show
// nothing, and titles built while a request is out (one request, no title held by it).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/title/AlertView.h"
#include "game/scenes/title/MainView.h"
#include "game/scenes/title/PromotionEndpoint.h"
#include "game/scenes/title/SelectView.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavString.h"
#include "stage/input/KeypadDispatcher.h"
#include "stage/net/HttpClient.h"
#include "stage/nodes/Label.h"
#include "stage/nodes/Menu.h"
#include "stage/nodes/MenuItem.h"
#include "stage/nodes/Scene.h"
#include "stage/platform/Platform.h"
#include "stage/platform/RecordingPlatform.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/test_promo_server.h"

namespace {

using promotest::PromoTestServer;

// Path that the local server answers on. A request for another path gets a 404, which the "wrong
// path" case relies on.
const char* const kPath = "/TolvanService.aspx";
// The well-formed offer. "game" ends up in the alert's title and "pkg" in the store link, so the
// strings expected below, "Sky Blocks" and "skyblocks", have to change with it.
const std::string kExampleBody = "{\"game\":\"Sky Blocks\",\"pkg\":\"skyblocks\"}";
// Upper bound for each wait on the client. It has to exceed the total timeout of a case whose
// server never answers, or the wait gives up before the request does.
constexpr double kHttpWait = 10;  // real seconds; the local servers answer in milliseconds

// Each case routes an answer on server_, builds a title that sends its request, lets real time
// pass until the client is idle, and then runs frames so that the answer reaches the title. The
// cases then read the title, its AlertView child, the global alertopen, the log and the recorded
// URLs. The HTTP client and the platform are process-wide, so prepare() and finish() put them into
// a known state around every case.
class PromoOfferTest : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        prepare();
    }
    void TearDown() override {
        finish();
        GameTest::TearDown();
    }
    // A fresh start for the next case of a table: engine, game state, platform records and server.
    void restart() {
        // finish() comes first because it still needs the old server to end the requests that are
        // out. prepare() then makes a new server with only the default route, so a table case sets
        // its own route or endpoint after restart().
        finish();
        resetAll();
        prepare();
    }

    void prepare() {
        // A new recorder for each case, so openedUrls() starts empty and holds only what this case
        // opened.
        stage::Platform::setInstance(std::make_unique<stage::RecordingPlatform>());
        http()->setLimits(stage::HttpLimits{});
        // Pictures of known sizes, so the speaker, the play button and the alert's buttons can be hit.
        gametest::addTestPicture("set_6.png", 100, 100);
        gametest::addTestPicture("set_7.png", 100, 100);
        gametest::addTestPicture("mainscreen_play.png", 200, 120);
        gametest::addTestPicture("alertbg.png", 768, 1024);
        gametest::addTestPicture("alert_body.png", 400, 300);
        gametest::addTestPicture("alert_button1.png", 120, 50);
        // The endpoint can only be set once the server exists, since url() is asked of that
        // server.
        server_ = std::make_unique<PromoTestServer>();
        server_->route(kPath, {200, kExampleBody});
        game::setPromotionEndpoint(server_->url(kPath));
    }
    void finish() {
        // No completion of this case may run in the next one.
        if (server_) server_->release();
        // An answer held back by a route would keep its transfer out, so release() goes before
        // this wait. The server is destroyed only after it, when no transfer should need it.
        http()->waitForIdle(kHttpWait);
        server_.reset();
        // Limits and endpoint outlive the fixture, so both go back to their defaults here for
        // whichever test runs next.
        http()->setLimits(stage::HttpLimits{});
        game::resetPromotionEndpoint();
    }

    static stage::HttpClient* http() { return stage::HttpClient::getInstance(); }

    // Builds a title scene, makes it the running one and returns its layer.
    static MainView* startTitle() {
        stage::Scene* scene = MainView::scene();
        // The first title of a case has no scene to replace and is run directly. Later ones
        // replace the running scene, and one frame lets the director make the switch before the
        // caller looks at the title.
        if (director()->getRunningScene()) {
            director()->replaceScene(scene);
            frames(1);
        } else {
            runScene(scene);
        }
        return titleOf(scene);
    }
    static MainView* titleOf(stage::Scene* scene) {
        // Looks at direct children only. The cast is valid because className() has just matched.
        // The result is null for a scene without a title, such as the selection.
        for (stage::Node* child : scene->getChildren()) {
            if (child->className() == "MainView") return static_cast<MainView*>(child);
        }
        return nullptr;
    }
    // Waits in real time for the transfers, runs their completions, then lets the alert pop in.
    static void deliver() {
        // Frames move only the virtual clock, so without this real wait all 20 could pass before
        // the server has answered. A failure here returns from deliver() alone, and the caller
        // goes on to its own checks.
        ASSERT_TRUE(http()->waitForIdle(kHttpWait));
        frames(20);
    }
    // A title built and its answer handled; the answer's dump to standard output is kept out of the log.
    static MainView* startAndDeliver() {
        // googletest allows one stdout capture at a time, so a test must not call this while its
        // own capture is open. Cases that need the dumped text or their own timing call
        // startTitle() and deliver() themselves.
        testing::internal::CaptureStdout();
        MainView* title = startTitle();
        deliver();
        testing::internal::GetCapturedStdout();
        return title;
    }
    static AlertView* alertOf(const MainView* title) {
        // Null means that no offer is showing, which the tests use both for "never shown" and for
        // "closed again".
        for (stage::Node* child : title->getChildren()) {
            if (child->className() == "AlertView") return static_cast<AlertView*>(child);
        }
        return nullptr;
    }
    static stage::Vec2 worldCentre(const stage::Node* node) {
        // Takes the middle in the node's own coordinates and lets the conversion apply the
        // parents' position and scale. A 120 by 50 button gives the local point (60, 25), which is
        // right on screen even though the alert is scaled to 0.5.
        const stage::Size size = node->getContentSize();
        return node->convertToWorldSpace(stage::Vec2{size.width / 2, size.height / 2});
    }
    // Press and release fall in the same frame. The frame after them lets the effects of the tap,
    // such as the alert's removal, take place before the caller checks.
    static void tap(stage::Vec2 point) {
        down(point.x, point.y);
        up(point.x, point.y);
        frames(1);
    }
    // Index 0 is OK and index 1 is Cancel.
    static void tapButton(const AlertView* alert, int index) { tap(worldCentre(alert->buttonItem(index))); }
    static std::vector<std::string> urls() { return stage::Platform::instance().openedUrls(); }

    std::unique_ptr<PromoTestServer> server_;
};

TEST_F(PromoOfferTest, ExampleOfferPopsInOverTheTitle) {
    // loggedSince() looks only at lines written after this mark, so output of earlier cases cannot
    // satisfy the checks.
    const uint64_t mark = logMark();
    testing::internal::CaptureStdout();
    stage::Scene* scene = MainView::scene();
    MainView* title = titleOf(scene);
    ASSERT_NE(title, nullptr);
    // The placeholders can be checked here because no frame has run since the scene was built, so
    // no answer has been handled yet.
    EXPECT_EQ(title->gameNameLabel->getString(), "Game Name");
    EXPECT_EQ(title->packageNameLabel->getString(), "Package Name");
    EXPECT_FALSE(title->gameNameLabel->isVisible());
    EXPECT_FALSE(title->packageNameLabel->isVisible());
    EXPECT_EQ(title->gameNameLabel->getZOrder(), 10);
    EXPECT_EQ(title->gameNameLabel->getPosition(), (stage::Vec2{600, 700}));
    EXPECT_EQ(title->packageNameLabel->getPosition(), (stage::Vec2{600, 500}));

    runScene(scene);
    deliver();
    const std::string dumped = testing::internal::GetCapturedStdout();
    // The body is expected unchanged and followed by a newline, so the dump is compared with the
    // exact bytes the server sent.
    EXPECT_NE(dumped.find("Http Test, dump data: " + kExampleBody + "\n"), std::string::npos) << dumped;

    // Comparing the whole list also proves that a single request was made.
    EXPECT_EQ(server_->paths(), std::vector<std::string>{kPath});
    // alertopen is the gate: it reads 1000 once a response has been handled, and later titles then
    // show nothing.
    EXPECT_EQ(alertopen, 1000);
    for (const char* line : {"response", "GET test1 completed", "on openalert methid"}) {
        EXPECT_TRUE(loggedSince(mark, line)) << line;
    }
    EXPECT_EQ(title->gameName->text(), "Sky Blocks");
    EXPECT_EQ(title->gameNameLabel->getString(), "Sky Blocks");
    EXPECT_EQ(title->packageNameLabel->getString(), "skyblocks");

    AlertView* alert = alertOf(title);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(title->alertShown);
    // The title stops taking touches while the offer is open, and takes them again when a button
    // closes it.
    EXPECT_FALSE(title->isTouchEnabled());
    EXPECT_EQ(alert->getZOrder(), 100);
    // The 20 frames in deliver() are enough for the pop-in to end, so this is the resting scale.
    EXPECT_FLOAT_EQ(alert->getScale(), 0.5f);
    EXPECT_EQ(alert->titleLabel()->getString(), "Sky Blocks");
    EXPECT_EQ(alert->messageLabel()->getString(), "FREE for a limited time! Try it Now?");
    // Showing the offer opens nothing by itself; only a tap on OK may do that.
    EXPECT_TRUE(urls().empty());
}

// Every row shows the offer, whatever its id looks like. The id is checked when OK is tapped:
// "com.example.sky_2" becomes a market link, while "sky blocks" closes the alert, logs the reason
// and opens nothing.
TEST_F(PromoOfferTest, ButtonsCloseTheOfferAndOnlyOkWithAValidIdOpensTheStore) {
    struct Case {
        const char* what;
        std::string body;
        int button;
        std::string url;  // empty: nothing opened
        const char* log;
    };
    // Two rows are less plain than the rest. An empty body with status 200 still shows an offer,
    // with an empty id. The long id has 1 << 19 = 524288 letters, which the client still accepts
    // but the id check refuses as longer than 255 bytes.
    const std::vector<Case> cases = {
        {"OK on the example", kExampleBody, 0, "market://details?id=skyblocks", "Home_NO"},
        {"Cancel on the example", kExampleBody, 1, "", "Home_YES"},
        {"OK, dotted id", "{\"game\":\"Sky Blocks\",\"pkg\":\"com.example.sky_2\"}", 0,
         "market://details?id=com.example.sky_2", "Home_NO"},
        {"OK, id with a space", "{\"game\":\"Sky Blocks\",\"pkg\":\"sky blocks\"}", 0, "",
         "PROMO: package id"},
        {"OK, id with a shell command", "{\"game\":\"Sky\",\"pkg\":\"x;reboot&\"}", 0, "",
         "PROMO: package id"},
        {"OK, id with a query", "{\"game\":\"Sky\",\"pkg\":\"x&referrer=y\"}", 0, "", "PROMO: package id"},
        {"OK, format directives", "{\"game\":\"%s%n%x\",\"pkg\":\"%n%s\"}", 0, "", "PROMO: package id"},
        {"OK, empty body", "", 0, "", "PROMO: package id \"\" is not an application id (empty)"},
        {"OK, megabyte id", "{\"game\":\"Sky\",\"pkg\":\"" + std::string(1 << 19, 'a') + "\"}", 0, "",
         "longer than 255 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed for every row: the gate stays shut after the first response, so without a fresh
        // start the second row would show no alert.
        restart();
        server_->route(kPath, {200, c.body});
        MainView* title = startAndDeliver();
        AlertView* alert = alertOf(title);
        ASSERT_NE(alert, nullptr);
        // The label's text stays bounded however long the id is, here 524288 letters in the last
        // row.
        EXPECT_LE(title->packageNameLabel->getString().size(), 256u);

        // Marked after the answer was handled, so the expected line must come from the tap itself.
        const uint64_t mark = logMark();
        tapButton(alert, c.button);
        EXPECT_TRUE(loggedSince(mark, c.log)) << c.log;
        EXPECT_EQ(alertOf(title), nullptr) << "the alert removes itself";
        EXPECT_FALSE(title->alertShown);
        EXPECT_TRUE(title->isTouchEnabled());
        // Compares the full list, so a second opening or an unexpected one fails as well.
        EXPECT_EQ(urls(), c.url.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.url});
    }
}

TEST_F(PromoOfferTest, TitleTouchesAreIgnoredAndTheBackKeyLeavesTheAlertOpen) {
    MainView* title = startAndDeliver();
    AlertView* alert = alertOf(title);
    ASSERT_NE(alert, nullptr);
    stage::Scene* titleScene = director()->getRunningScene();

    // Kept as a starting value because the speaker toggles all_sound; the test needs only "same"
    // and "changed", not a particular number.
    const int32_t soundBefore = all_sound;
    tap(worldCentre(title->soundButton));
    tap(worldCentre(title->playButton));
    // Gives a scene change time to show, in case the tap on play had been accepted after all.
    waitMs(600);
    EXPECT_EQ(all_sound, soundBefore) << "the speaker stayed deaf";
    EXPECT_EQ(director()->getRunningScene(), titleScene) << "play stayed deaf";
    // The same pointer is expected, so the offer was neither closed nor replaced by another one.
    ASSERT_EQ(alertOf(title), alert);
    // The back key does not close the offer either.
    director()->getKeypadDispatcher()->dispatchKey(stage::KeypadKey::Back);
    frames(1);
    ASSERT_EQ(alertOf(title), alert);
    EXPECT_TRUE(title->alertShown);

    // Cancel closes the offer without opening the store, and the next tap shows that the title
    // hears touches again.
    tapButton(alert, 1);
    tap(worldCentre(title->soundButton));
    EXPECT_NE(all_sound, soundBefore) << "the speaker hears again after Cancel";
}

TEST_F(PromoOfferTest, OnlyTheFirstResponseOfTheProcessIsHandled) {
    // Whether the first answer was an offer or a failure, later title builds ask again and show nothing.
    for (int firstStatus : {200, 500}) {
        SCOPED_TRACE(firstStatus);
        // Reopens the gate and starts the request count at zero for the second status.
        restart();
        server_->route(kPath, {firstStatus, kExampleBody});
        MainView* first = startAndDeliver();
        EXPECT_EQ(alertopen, 1000);
        // True on both sides for 200 and false on both for 500, so one line covers both rounds.
        EXPECT_EQ(alertOf(first) != nullptr, firstStatus == 200);

        // The later answers are good ones, so a missing offer can only come from the gate and not
        // from a failed request.
        server_->route(kPath, {200, kExampleBody});
        for (int rebuild = 0; rebuild < 2; ++rebuild) {
            MainView* again = startAndDeliver();
            EXPECT_EQ(alertOf(again), nullptr);
            EXPECT_FALSE(again->alertShown);
            EXPECT_TRUE(again->isTouchEnabled());
            EXPECT_EQ(again->gameNameLabel->getString(), "Game Name");
        }
        // One request from the first title and one from each of the two rebuilds make 3.
        EXPECT_EQ(server_->requestCount(), 3) << "every build sends its request";
        int tagged = 0;
        // Each match adds 1. The check below is a lower bound, as the client's list may hold more
        // entries than this round made; the server gives the exact count.
        for (const auto& request : http()->requests()) tagged += request.tag == "GET test1";
        EXPECT_GE(tagged, 3);
    }
}

// A slow server and titles built one after another while its answer is out: no title sends a second
// request, no request holds a title that has gone, and the answer goes to the title on the stage.
TEST_F(PromoOfferTest, TitlesBuiltWhileARequestIsOutShareItAndNoneIsHeldByIt) {
    // The third field holds the answer back until release() is called, which keeps the request out
    // for as long as the test needs.
    server_->route(kPath, {200, kExampleBody, true});
    // Each RefPtr owns one reference. It keeps a replaced title alive for inspection, and a count
    // of 1 then proves that nothing else holds it.
    std::vector<stage::RefPtr<MainView>> watched;
    for (int build = 0; build < 5; ++build) {
        watched.emplace_back(startTitle());
        frames(2);
    }
    MainView* onStage = titleOf(director()->getRunningScene());
    ASSERT_EQ(onStage, watched.back().get());
    // Compared while the answer is held, so the number cannot depend on how fast the server is.
    EXPECT_EQ(http()->pendingCount(), 1u) << "one request out for all five titles";
    // The bound i + 1 leaves out the last title, which is still on the stage and held by its
    // scene.
    for (size_t i = 0; i + 1 < watched.size(); ++i) {
        EXPECT_FALSE(watched[i]->isRunning());
        EXPECT_EQ(watched[i]->referenceCount(), 1u) << "title " << i << " is held by the watch alone";
    }

    server_->release();
    testing::internal::CaptureStdout();
    deliver();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(alertopen, 1000);
    EXPECT_NE(alertOf(onStage), nullptr) << "the title on the stage shows the offer";
    // The first four titles are still alive through the watch, so it can be checked that none of
    // them received the offer.
    for (size_t i = 0; i + 1 < watched.size(); ++i) EXPECT_EQ(alertOf(watched[i].get()), nullptr) << i;
    EXPECT_EQ(server_->requestCount(), 1);
}

// The title left for the selection before the answer came: nothing holds it, the answer closes the gate
// with its log lines and no offer is shown anywhere.
TEST_F(PromoOfferTest, ALateAnswerForATitleThatHasLeftShowsNothingAndHoldsNothing) {
    server_->route(kPath, {200, kExampleBody, true});
    stage::RefPtr<MainView> old(startTitle());
    // The request is still out at this point, because its answer is held until release().
    director()->replaceScene(SelectView::scene());
    frames(2);
    EXPECT_FALSE(old->isRunning());
    EXPECT_EQ(old->referenceCount(), 1u) << "the watch alone";

    const uint64_t mark = logMark();
    server_->release();
    testing::internal::CaptureStdout();
    deliver();
    testing::internal::GetCapturedStdout();
    // The gate closes even though no offer was seen, so a title built later would show none
    // either.
    EXPECT_EQ(alertopen, 1000);
    EXPECT_EQ(alertOf(old.get()), nullptr);
    EXPECT_TRUE(loggedSince(mark, "GET test1 completed"));
    EXPECT_TRUE(loggedSince(mark, "PROMO: the title that asked has left"));
}

TEST_F(PromoOfferTest, FailedOrSlowRequestsShowNothingAndNeverHoldTheGame) {
    struct Case {
        const char* what;
        // Called after restart() with the current server, since the server that existed when the
        // table was built has been replaced by then.
        std::function<std::string(PromoTestServer&)> endpoint;
        long totalTimeoutMs;
        const char* error;  // a fragment of the logged error text
    };
    // Each row fails at a different stage: connecting, status, path, time or size. All of them
    // must end in the same state, with no offer and a title that takes touches.
    const std::vector<Case> cases = {
        {"refused port",
         [](PromoTestServer&) {
             return "http://127.0.0.1:" + std::to_string(PromoTestServer::closedPort()) + kPath;
         },
         15000, "error buffer: "},
        {"status 500 with a well-formed body",
         [](PromoTestServer& s) {
             s.route(kPath, {500, kExampleBody});
             return s.url(kPath);
         },
         15000, "HTTP status 500"},
        {"wrong path", [](PromoTestServer& s) { return s.url("/Other.aspx"); }, 15000, "HTTP status 404"},
        {"stalling server",
         [](PromoTestServer& s) {
             // The answer is never released during the case, so the 1000 ms limit has to end the
             // request. With 15000 ms it would outlast the 10 seconds that deliver() waits.
             s.route(kPath, {200, kExampleBody, true});
             return s.url(kPath);
         },
         1000, "error buffer: "},
        {"oversized body",
         [](PromoTestServer& s) {
             // 2 << 20 is 2097152 letters, more than the default size limit allows; only the time
             // limit is changed for these rows.
             s.route(kPath, {200, "{\"game\":\"Big\",\"pkg\":\"" + std::string(2 << 20, 'b') + "\"}"});
             return s.url(kPath);
         },
         15000, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        stage::HttpLimits limits;
        limits.totalTimeoutMs = c.totalTimeoutMs;
        // Set after restart(), which puts the defaults back, and before the title is built, which
        // sends the request.
        http()->setLimits(limits);
        ASSERT_TRUE(game::setPromotionEndpoint(c.endpoint(*server_)));
        const uint64_t mark = logMark();
        MainView* title = startTitle();
        frames(30);  // the game runs on while the request is out
        EXPECT_TRUE(title->isTouchEnabled());
        if (c.totalTimeoutMs < 1000) {
            EXPECT_EQ(http()->pendingCount(), 1u) << "still out after 30 frames";
        }
        deliver();
        for (const char* line : {"response", "GET test1 completed", "response failed", c.error}) {
            EXPECT_TRUE(loggedSince(mark, line)) << line;
        }
        // A failure counts as the first response and closes the gate just as an offer does.
        EXPECT_EQ(alertopen, 1000);
        EXPECT_EQ(alertOf(title), nullptr);
        EXPECT_FALSE(title->alertShown);
        EXPECT_TRUE(title->isTouchEnabled());
        EXPECT_EQ(title->gameNameLabel->getString(), "Game Name");
    }
}

}  // namespace

// --- Against the real service ---

namespace {

TEST_F(PromoOfferTest, OfferFromTheLocalPromotionService) {
    // The service is a separate program that a build may lack, so its absence skips the test
    // instead of failing it.
    if (!std::filesystem::exists(promotest::PromoServiceProcess::binary())) {
        GTEST_SKIP() << "fezzy-promo is not built in this tree (" << promotest::PromoServiceProcess::binary()
                     << "); set FEZZY_PROMO_BIN to run against it";
    }
    promotest::PromoServiceProcess service;
    ASSERT_TRUE(service.start());
    // rfind with position 0 can match only at the start, which makes this a prefix check.
    EXPECT_EQ(service.url().rfind("http://127.0.0.1:", 0), 0u) << service.url();
    EXPECT_NE(service.url().find("/TolvanService.aspx"), std::string::npos) << service.url();
    ASSERT_TRUE(game::setPromotionEndpoint(service.url()));

    MainView* title = startAndDeliver();
    AlertView* alert = alertOf(title);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->getString(), "Sky Blocks");
    tapButton(alert, 0);
    EXPECT_EQ(urls(), std::vector<std::string>{"market://details?id=skyblocks"});

    // Any other path of the service is a 404, which shows nothing.
    restart();
    // Cuts the URL just before the path and keeps scheme, host and port, so the second request
    // reaches the same running service. The restart above reopened the gate, so the missing alert
    // below is due to the 404.
    const std::string base = service.url().substr(0, service.url().find("/TolvanService.aspx"));
    ASSERT_TRUE(game::setPromotionEndpoint(base + "/Other.aspx"));
    const uint64_t mark = logMark();
    MainView* other = startAndDeliver();
    EXPECT_TRUE(loggedSince(mark, "HTTP status 404"));
    EXPECT_EQ(alertOf(other), nullptr);
}

}  // namespace

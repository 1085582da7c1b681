// The gallery visit of the headless tour, played as a child plays it after the main tour has kept a
// drawing: from the title into the gallery, the newest drawing opened in the studio, a stroke on it, home,
// and the gallery again with the drawing saved back in place. Recorded as runner script lines from the
// scenario helpers and replayed in fresh runners with a few seeds. scripts/tour-gallery.txt (what play.sh
// runs after scripts/tour.txt, with a screenshot of every step) is this play; FEZZY_UPDATE_TOUR=1 writes it
// afresh.
#include <fstream>
#include <sstream>

#include "game/scenes/title/MainView.h"
#include "tests/game/test_gallery_support.h"
#include "tests/game/test_tour_replay.h"

namespace {

namespace fs = std::filesystem;

const std::string kGalleryTour = std::string(FEZZY_TEST_SOURCE_DIR) + "/../scripts/tour-gallery.txt";

const char* const kHeader =
    "# The gallery visit of the headless tour (scripts/play.sh runs it after scripts/tour.txt, in the same\n"
    "# writable folder, so the drawing that tour kept is there), written by "
    "tests/game/test_gallery_tour.cpp\n"
    "# from the scenario helpers' own play: the title's gallery button, the newest kept drawing opened in "
    "the\n"
    "# studio, a stroke on it, home, and the gallery again, with a screenshot of every step.\n"
    "# Coordinates are design units of the 768 x 1024 frame, origin bottom-left.\n";

class GalleryTour : public gallerytest::GalleryTest {
  protected:
    // A runner without GL on the seed, its writable folder holding one kept drawing.
    void startSeeded(uint32_t seed) {
        runner_.reset();
        out_ = fs::path(FEZZY_TEST_BINARY_DIR) / "gallery_tour" / ("seed-" + std::to_string(seed));
        fs::remove_all(out_);
        fs::create_directories(out_);
        hosts::RunnerOptions o;
        o.settings.dataDir = (out_ / "data").string();
        o.settings.assetDir = gametest::packDir();
        o.settings.promoUrl = gametest::kNoPromotionService;
        o.settings.seed = seed;
        o.outputDir = out_.string();
        o.gl = false;
        runner_ = std::make_unique<hosts::Runner>(o);
        ASSERT_TRUE(runner_->start()) << runner_->error();
        kept_ = writeDrawing(1);
    }

    std::string record() {
        startSeeded(1);
        if (HasFatalFailure()) return {};
        std::string script = kHeader;
        // When the promotion service runs (scripts/play.sh starts it) this fresh run offers another game
        // first: let the answer arrive and close the offer, as the main tour does.
        const std::string closeOffer = std::string("# title: close the offer if one came\nwait-http 3\nwait 2\n") +
                                       kCancelOffer + "wait 0.5\n";
        script += closeOffer;
        if (!runner_->runScript(closeOffer)) {
            ADD_FAILURE() << runner_->error();
            return {};
        }
        recordTo(&script);
        wait(1.5);
        script += "shot tour-gallery-1-title.png\n";
        note("title: the gallery button");
        auto* title =
            dynamic_cast<MainView*>(stage::Director::getInstance()->getRunningScene()->getChildren().front());
        if (!title || !title->galleryButton) {
            ADD_FAILURE() << "no gallery button on the title";
            return {};
        }
        tap(centreOf(title->galleryButton));
        wait(0.6);
        script += "shot tour-gallery-2-gallery.png\n";
        note("gallery: the newest drawing, into the studio");
        if (!gallery() || !gallery()->strip) {
            ADD_FAILURE() << "no thumbnails: " << runningLayer();
            return {};
        }
        tapItem(gallery()->strip, 0);
        frames(3);
        script += "shot tour-gallery-3-studio.png\n";
        note("studio: pencil 1 and a stroke across the drawing");
        choosePaint(3);
        frames(2);
        stroke({50, 300}, {270, 340});
        script += "shot tour-gallery-4-painted.png\n";
        note("studio: home; the drawing is saved back in place");
        goHome();
        wait(1.5);
        note("title: the gallery again");
        tap(centreOf(title_()->galleryButton));
        wait(0.6);
        script += "shot tour-gallery-5-again.png\n";
        note("gallery: the back arrow");
        tap(centreOf(gallery()->backButton));
        wait(0.5);
        script += "shot tour-gallery-6-home.png\n";
        script += "dump tour-gallery-state.json\n";
        recordTo(nullptr);
        return script;
    }

    static MainView* title_() {
        return dynamic_cast<MainView*>(
            stage::Director::getInstance()->getRunningScene()->getChildren().front());
    }

    // The scene where the script takes each shot.
    void check(const std::string& shot) {
        SCOPED_TRACE(shot);
        if (shot == "tour-gallery-1-title.png" || shot == "tour-gallery-6-home.png") {
            EXPECT_EQ(runningLayer(), "MainView");
        } else if (shot == "tour-gallery-2-gallery.png" || shot == "tour-gallery-5-again.png") {
            ASSERT_NE(gallery(), nullptr) << runningLayer();
            ASSERT_EQ(gallery()->shown.size(), 1u);
            EXPECT_EQ(fs::path(gallery()->shown[0]).filename(), kept_);
        } else if (shot == "tour-gallery-3-studio.png") {
            ASSERT_NE(studio(), nullptr) << runningLayer();
            EXPECT_TRUE(studio()->openedKeptDrawing);
            EXPECT_EQ(fs::path(studio()->drawingPath).filename(), kept_);
        } else if (shot == "tour-gallery-4-painted.png") {
            ASSERT_NE(studio(), nullptr) << runningLayer();
            EXPECT_GT(studio()->stampCount, 100);
            EXPECT_EQ(studio()->keptSaves, 1);
        }
    }

    // Replays the script in a fresh runner on the seed, checking each scene where it takes a shot. Returns
    // the shots checked.
    int replay(const std::string& script, uint32_t seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        startSeeded(seed);
        if (HasFatalFailure()) return 0;
        const int checked =
            tourtest::replayTour(*runner_, script, [this](const std::string& shot) { check(shot); });
        EXPECT_EQ(keptNames(), std::vector<std::string>{kept_}) << "the drawing was not saved back in place";
        return checked;
    }

    std::string kept_;
};

TEST_F(GalleryTour, TheGalleryVisitReplaysWithSeveralSeeds) {
    const std::string script = record();
    if (HasFailure() || script.empty()) return;
    for (uint32_t seed : {2u, 3u, 42u}) EXPECT_EQ(replay(script, seed), 6);

    if (const auto committed = tourtest::committedTour(kGalleryTour, script)) {
        EXPECT_EQ(replay(*committed, 1), 6);
    }
}

}  // namespace

// The title's promotion offer: request, response handling and the alert's buttons.
//
// One request at most is out at a time: a title built while one is out sends none and takes that request's
// answer instead, so a slow server never piles requests up. The answer goes to the newest title that asked
// while it was out, for as long as that title is on the stage; no request keeps a title alive. Only the
// first response of the process is handled (the gate `alertopen`). The response body is untrusted: it is
// parsed by byte position within its length, its bytes reach logs and standard output only as escaped data,
// and the store link is opened only for a valid application id, through the grown-up gate
// (game/toolkit/ZavParentalGate.h).

#include <cstdio>
#include <memory>
#include <string>

#include "game/app/GameApplication.h"
#include "game/app/Globals.h"
#include "game/scenes/title/AlertView.h"
#include "game/scenes/title/MainView.h"
#include "game/scenes/title/PromotionEndpoint.h"
#include "game/scenes/title/PromotionParser.h"
#include "game/toolkit/ZavParentalGate.h"
#include "game/toolkit/ZavString.h"
#include "stage/base/Log.h"
#include "stage/net/HttpClient.h"
#include "stage/nodes/Label.h"

using namespace stage;

namespace {

const char* const kRequestTag = "GET test1";
const char* const kOfferMessage = "FREE for a limited time! Try it Now?";
constexpr int32_t kGateWaiting = 1;
constexpr int32_t kGateHandled = 1000;
constexpr int kLabelZ = 10;
constexpr int kAlertZ = 100;
constexpr float kAlertScale = 0.5f;

Label* hiddenLabel(const char* text, Vec2 position) {
    Label* label = Label::create(text, "Arial", 30);
    label->setColor(Color3B{255, 255, 255});
    label->setPosition(position);
    label->setVisible(false);
    return label;
}

// The package text kept on the hidden label. An id longer than any valid one is cut to one byte over the
// limit, so it still fails the check at "OK" while the label never has to lay out megabytes of text.
std::string packageLabelText(const std::string& package) {
    if (package.size() <= game::kMaxApplicationIdLength) return package;
    return package.substr(0, game::kMaxApplicationIdLength + 1);
}

// The request that is out. Its completion owns it, so it ends when the completion has run or when the
// client drops the request unanswered (at shutdown); main thread only.
struct PromotionRequest {
    MainView* title = nullptr;  // who takes the answer; null once that title has left the stage
    ~PromotionRequest();
};
PromotionRequest* requestOut = nullptr;

PromotionRequest::~PromotionRequest() {
    if (requestOut == this) requestOut = nullptr;
}

}  // namespace

void MainView::sendPromotionRequest() {
    if (requestOut) {
        logInfo("PROMO: a request is already out; this title takes its answer");
        requestOut->title = this;
    } else {
        auto request = std::make_shared<PromotionRequest>();
        request->title = this;
        requestOut = request.get();
        HttpClient::getInstance()->send(
            game::promotionEndpoint(), kRequestTag, [request](const HttpResponse& response) {
                if (requestOut == request.get()) requestOut = nullptr;
                if (MainView* title = request->title)
                    title->onHttpRequestCompleted(response);
                else if (takePromotionResponse(response))
                    logInfo("PROMO: the title that asked has left; no offer shown");
            });
    }

    gameNameLabel = hiddenLabel("Game Name", Vec2{600, 700});
    addChild(gameNameLabel, kLabelZ);
    packageNameLabel = hiddenLabel("Package Name", Vec2{600, 500});
    addChild(packageNameLabel, kLabelZ);
}

void MainView::dropPromotionInterest() {
    if (requestOut && requestOut->title == this) requestOut->title = nullptr;
}

void MainView::onExit() {
    dropPromotionInterest();
    XTLayer::onExit();
}

bool MainView::takePromotionResponse(const HttpResponse& response) {
    if (alertopen != kGateWaiting) return false;
    // The gate closes before anything else, so no later response is handled whatever this one holds.
    alertopen = kGateHandled;
    logInfo("response");

    if (!response.tag.empty()) logInfo("%s completed", response.tag.c_str());
    if (!response.success) {
        logInfo("response failed");
        logInfo("error buffer: %s", game::printableForLog(response.error, 256).c_str());
        return false;
    }
    return true;
}

void MainView::onHttpRequestCompleted(const HttpResponse& response) {
    if (!takePromotionResponse(response)) {
        game::noOfferComing();
        return;
    }

    // The debugging dump: every byte, control and non-ASCII bytes escaped so the body cannot drive the
    // terminal it is shown on.
    const std::string bytes(response.body.begin(), response.body.end());
    const std::string dump = game::printableForLog(bytes, bytes.size());
    std::fputs("Http Test, dump data: ", stdout);
    std::fwrite(dump.data(), 1, dump.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);

    const game::PromotionOffer offer = game::parsePromotionBody(response.body.data(), response.body.size());
    if (gameName) {
        gameName->applystring(offer.gameName.c_str());
    } else {
        gameName = ZavString::string(offer.gameName.c_str());
    }
    if (gameNameLabel) gameNameLabel->setString(offer.gameName);
    if (packageNameLabel) packageNameLabel->setString(packageLabelText(offer.packageId));
    openAlert();
}

void MainView::openAlert() {
    touchOffMethod();
    logInfo("on openalert methid");
    if (alertShown) return;

    AlertView* alert = AlertView::create(
        gameName ? gameName->text() : std::string(), kOfferMessage, "OK", "Cancel", this,
        [](Ref* owner) { static_cast<MainView*>(owner)->Home_NO(); },
        [](Ref* owner) { static_cast<MainView*>(owner)->Home_YES(); });
    if (!alert) {
        logWarning("PROMO: the offer's alert could not be made");
        touchOnMethod();
        return;
    }
    // Scaled before it enters, so its dimming is sized for the scale it is shown at.
    alert->setScale(kAlertScale);
    addChild(alert, kAlertZ);
    alertShown = true;
}

void MainView::Home_NO() {
    logInfo("Home_NO");
    alertShown = false;
    const std::string package = packageNameLabel ? packageNameLabel->getString() : std::string();
    const std::string why = game::checkApplicationId(package);
    if (why.empty()) {
        ZavParentalGate::openLink(game::storeLinkForPackage(package));
    } else {
        logWarning("PROMO: package id \"%s\" is not an application id (%s); no store link opened",
                   game::printableForLog(package).c_str(), why.c_str());
    }
    touchOnMethod();
}

void MainView::Home_YES() {
    logInfo("Home_YES");
    alertShown = false;
    touchOnMethod();
}

void MainView::touchOffMethod() {
    setTouchEnabled(false);
}

void MainView::touchOnMethod() {
    setTouchEnabled(true);
}

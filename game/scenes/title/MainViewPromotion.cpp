// The title's promotion offer: request, response handling and the alert's buttons.
//
// Every title build sends one request; only the first response of the process is handled (the gate
// `alertopen`). The response body is untrusted: it is parsed by byte position within its length, its bytes
// reach logs and standard output only as escaped data, and the store link is opened only for a valid
// application id, through the grown-up gate (game/toolkit/ZavParentalGate.h).

#include <cstdio>
#include <string>

#include "game/app/Globals.h"
#include "game/scenes/title/AlertView.h"
#include "game/scenes/title/MainView.h"
#include "game/scenes/title/PromotionEndpoint.h"
#include "game/scenes/title/PromotionParser.h"
#include "game/toolkit/ZavParentalGate.h"
#include "game/toolkit/ZavString.h"
#include "stage/base/Log.h"
#include "stage/base/Ref.h"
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

}  // namespace

void MainView::sendPromotionRequest() {
    // The extra reference keeps this layer alive until its response has been handled, even when the scene
    // is replaced first. The completion owns it, so it is dropped on the main thread right after the
    // handler has run, or when the client drops the request unanswered.
    retain();
    RefPtr<MainView> self = RefPtr<MainView>::adopt(this);
    HttpClient::getInstance()->send(
        game::promotionEndpoint(), kRequestTag,
        [self](const HttpResponse& response) { self->onHttpRequestCompleted(response); });

    gameNameLabel = hiddenLabel("Game Name", Vec2{600, 700});
    addChild(gameNameLabel, kLabelZ);
    packageNameLabel = hiddenLabel("Package Name", Vec2{600, 500});
    addChild(packageNameLabel, kLabelZ);
}

void MainView::onHttpRequestCompleted(const HttpResponse& response) {
    if (alertopen != kGateWaiting) return;
    // The gate closes before anything else, so no later response is handled whatever this one holds.
    alertopen = kGateHandled;
    logInfo("response");

    if (!response.tag.empty()) logInfo("%s completed", response.tag.c_str());
    if (!response.success) {
        logInfo("response failed");
        logInfo("error buffer: %s", game::printableForLog(response.error, 256).c_str());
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
    addChild(alert, kAlertZ);
    alert->setScale(kAlertScale);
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

// The title's promotion offer: request, response handling and the alert's buttons.
#include "game/scenes/title/MainView.h"

void MainView::sendPromotionRequest() {}

void MainView::onHttpRequestCompleted(const stage::HttpResponse& response) { (void)response; }

void MainView::openAlert() {}

void MainView::Home_NO() {}

void MainView::Home_YES() {}

void MainView::touchOffMethod() { setTouchEnabled(false); }

void MainView::touchOnMethod() { setTouchEnabled(true); }

/*
 * Keeps one live application object as the instance and lets run() make the launch callback once
 * per object.
 */
#include "stage/core/Application.h"

#include "stage/base/Log.h"

namespace stage {

namespace {
Application* gInstance = nullptr;
}

Application::Application() {
    if (gInstance) {
        logError("APP: a second application object was created; the first one stays the instance");
        return;
    }
    gInstance = this;
}

Application::~Application() {
    // A refused second object must leave the pointer to the first one alone.
    if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() {
    return gInstance;
}

int Application::run() {
    if (launched_) {
        logError("APP: run called twice");
        return 1;
    }
    launched_ = true;
    return applicationDidFinishLaunching() ? 0 : 1;
}

}  // namespace stage

// The entry points a mobile activity calls, on the Java class com.drevmark.fezzy.FezzyNative:
//
//   static native int     nativeLoadVersion();                      the version JNI_OnLoad returned (0x10004)
//   static native void    nativeSetPaths(String assets, String data); asset and writable folders (before
//   init;
//                                                                     null or "" keeps the default)
//   static native void    nativeInit(int width, int height);        surface ready, size in pixels: the first
//                                                                     call launches, later ones re-create
//   static native void    nativeRender();                           one frame (the GL context is current)
//   static native void    nativeTouchesBegin(int id, float x, float y);          pixels, origin top-left
//   static native void    nativeTouchesMove(int[] ids, float[] xs, float[] ys);
//   static native void    nativeTouchesEnd(int id, float x, float y);
//   static native void    nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
//   static native boolean nativeKeyBack();                          the back key; true when a layer took it
//   static native void    nativeOnPause();                          the application goes to the background
//   static native void    nativeOnResume();                         it comes back
//   static native boolean nativeUseHeadlessSurface(int w, int h);   a surfaceless EGL frame for checks on a
//                                                                     desktop JVM; called again it re-creates
//                                                                     the context, as a phone losing its
//                                                                     surface
//
// The calls back into Java are listed in AndroidPlatform.h. Everything runs on the GL thread.

#include <jni.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/app/GameApplication.h"
#include "game/scenes/title/PromotionEndpoint.h"
#include "game/toolkit/ZavParentalGate.h"
#include "hosts/android/AndroidPlatform.h"
#include "hosts/android/CurrentContextSurface.h"
#include "stage/base/Clock.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/core/Settings.h"
#include "stage/platform/Services.h"
#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/render/GLES2Renderer.h"

#ifndef FEZZY_PACK_DIR
#define FEZZY_PACK_DIR ""
#endif

#define FEZZY_JNI(type, name) JNIEXPORT type JNICALL Java_com_drevmark_fezzy_FezzyNative_##name

namespace {

constexpr jint kJniVersion = 0x10004;  // JNI 1.4

struct NativeState {
    jint loadVersion = 0;
    std::string assetDir;
    std::string dataDir;
    bool servicesUp = false;
    std::unique_ptr<stage::EglHeadlessSurface> headless;
    std::unique_ptr<hosts::CurrentContextSurface> current;
    std::unique_ptr<stage::GLES2Renderer> renderer;
};

NativeState& state() {
    static NativeState s;
    return s;
}

std::string toString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return {};
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

void setUpServicesOnce() {
    NativeState& s = state();
    if (s.servicesUp) return;
    s.servicesUp = true;
    stage::Settings settings;
    std::vector<std::string> errors;
    // The activity cannot pass flags; the environment may still set the usual keys.
    if (!stage::applySettingsEnvironment([](const char* name) { return std::getenv(name); }, settings,
                                         errors)) {
        for (const std::string& e : errors) stage::logError("%s (ignored)", e.c_str());
    }
    if (!s.assetDir.empty()) settings.assetDir = s.assetDir;
    if (settings.assetDir.empty()) settings.assetDir = FEZZY_PACK_DIR;
    if (!s.dataDir.empty()) settings.dataDir = s.dataDir;
    stage::Clock::instance().setMode(stage::Clock::Mode::Real);
    stage::setUpServices(settings);
    game::setPromotionEndpoint(settings.promoUrl);  // a bad one is logged and the default stays
    ZavParentalGate::applyRequired(settings.parentalGate);
    game::applyFit(settings.fit);  // the phone's real surface size comes with nativeInit
    auto platform = std::make_unique<hosts::AndroidPlatform>();
    platform->setAdRequest(settings.adRequest);
    stage::Platform::setInstance(std::move(platform));
}

stage::Surface* activeSurface() {
    NativeState& s = state();
    if (s.headless) return s.headless.get();
    return s.current.get();
}

void touches(JNIEnv* env, stage::TouchPhase phase, jintArray ids, jfloatArray xs, jfloatArray ys) {
    if (!ids || !xs || !ys) return;
    const jsize n = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) != n || env->GetArrayLength(ys) != n) {
        stage::logError("JNI: touch arrays of different lengths ignored");
        return;
    }
    std::vector<jint> id(static_cast<size_t>(n));
    std::vector<jfloat> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    env->GetIntArrayRegion(ids, 0, n, id.data());
    env->GetFloatArrayRegion(xs, 0, n, x.data());
    env->GetFloatArrayRegion(ys, 0, n, y.data());
    std::vector<int> touchIds(id.begin(), id.end());
    std::vector<stage::Vec2> points;
    for (jsize i = 0; i < n; ++i) points.push_back({x[static_cast<size_t>(i)], y[static_cast<size_t>(i)]});
    stage::Director::getInstance()->handleTouches(phase, touchIds, points);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    hosts::setJavaVm(vm);
    state().loadVersion = kJniVersion;
    return kJniVersion;
}

FEZZY_JNI(jint, nativeLoadVersion)(JNIEnv*, jclass) {
    return state().loadVersion;
}

FEZZY_JNI(void, nativeSetPaths)(JNIEnv* env, jclass, jstring assets, jstring data) {
    NativeState& s = state();
    if (s.servicesUp) {
        stage::logWarning("JNI: nativeSetPaths after start ignored");
        return;
    }
    s.assetDir = toString(env, assets);
    s.dataDir = toString(env, data);
}

FEZZY_JNI(jboolean, nativeUseHeadlessSurface)(JNIEnv*, jclass, jint width, jint height) {
    NativeState& s = state();
    if (s.headless) return s.headless->recreateContext() ? JNI_TRUE : JNI_FALSE;
    s.headless = stage::EglHeadlessSurface::create(width, height);
    return s.headless ? JNI_TRUE : JNI_FALSE;
}

FEZZY_JNI(void, nativeInit)(JNIEnv*, jclass, jint width, jint height) {
    if (width <= 0 || height <= 0) {
        stage::logError("JNI: nativeInit with a bad surface size %d x %d", width, height);
        return;
    }
    NativeState& s = state();
    setUpServicesOnce();
    stage::Director* director = stage::Director::getInstance();
    if (!game::application()) {
        // The title's pictures decode on worker threads while the renderer compiles its shaders.
        game::prefetchFirstScene();
        if (!s.headless) s.current = std::make_unique<hosts::CurrentContextSurface>(width, height);
        activeSurface()->makeCurrent();
        s.renderer = std::make_unique<stage::GLES2Renderer>(activeSurface());
        if (s.renderer->init()) {
            director->setRenderer(s.renderer.get());
        } else {
            stage::logError("JNI: no GL ES 2 context is current; the game runs without drawing");
            s.renderer.reset();
        }
    } else {
        if (s.current) s.current->setSize(width, height);
        activeSurface()->makeCurrent();
        const stage::Size frame = director->getFrameSize();
        if (static_cast<int>(frame.width) != width || static_cast<int>(frame.height) != height)
            director->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    }
    game::surfaceReady(width, height);
}

FEZZY_JNI(void, nativeRender)(JNIEnv*, jclass) {
    if (!game::application()) return;
    stage::Director::getInstance()->mainLoopStep();
    if (state().headless) state().headless->swap();
}

FEZZY_JNI(void, nativeTouchesBegin)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    stage::Director::getInstance()->handleTouch(stage::TouchPhase::Began, id, {x, y});
}

FEZZY_JNI(void, nativeTouchesMove)(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    touches(env, stage::TouchPhase::Moved, ids, xs, ys);
}

FEZZY_JNI(void, nativeTouchesEnd)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    stage::Director::getInstance()->handleTouch(stage::TouchPhase::Ended, id, {x, y});
}

FEZZY_JNI(void, nativeTouchesCancel)(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    touches(env, stage::TouchPhase::Cancelled, ids, xs, ys);
}

FEZZY_JNI(jboolean, nativeKeyBack)(JNIEnv*, jclass) {
    if (!game::application()) return JNI_FALSE;
    return stage::Director::getInstance()->handleBackKey() ? JNI_TRUE : JNI_FALSE;
}

FEZZY_JNI(void, nativeOnPause)(JNIEnv*, jclass) {
    game::enterBackground();
}

FEZZY_JNI(void, nativeOnResume)(JNIEnv*, jclass) {
    game::enterForeground();
}

}  // extern "C"

/*
 * Carries the platform operations over to static Java methods through JNI. A call gets this
 * thread's JNIEnv, finds the class and method, makes the call, then clears any Java exception and
 * turns it into a false result. invokeStaticMethod() serves calls without arguments whose class
 * and method the caller names; callWithString() serves the one-string calls on kNativeClass that
 * open links, share images and request advertisements. The VM handle must be set first, as without
 * it there is no JNIEnv and the calls fail.
 */
#include "hosts/android/AndroidPlatform.h"

#include "stage/base/Log.h"

namespace hosts {

namespace {

// Returns a reference so that setJavaVm() can assign through it while javaVm() and currentEnv()
// read the same variable.
JavaVM*& vmSlot() {
    static JavaVM* vm = nullptr;
    return vm;
}

// The JNIEnv of this thread, attaching it when the VM does not know it yet.
JNIEnv* currentEnv() {
    JavaVM* vm = vmSlot();
    if (!vm) return nullptr;
    void* env = nullptr;
    // A failure other than JNI_EDETACHED, such as an unsupported version, ends in null, which
    // callers treat like a missing VM.
    const jint got = vm->GetEnv(&env, JNI_VERSION_1_4);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    if (got == JNI_EDETACHED && vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
        return static_cast<JNIEnv*>(env);
    return nullptr;
}

// What a throwable says of itself (its toString()), or "?" when that cannot be had.
std::string describe(JNIEnv* env, jthrowable thrown) {
    std::string text = "?";
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    jobject s = toString ? env->CallObjectMethod(thrown, toString) : nullptr;
    // toString() may itself throw, and a failed GetMethodID leaves an exception too; either is
    // cleared here and the text stays "?".
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (s) {
        if (const char* chars = env->GetStringUTFChars(static_cast<jstring>(s), nullptr)) {
            text = chars;
            env->ReleaseStringUTFChars(static_cast<jstring>(s), chars);
        }
    }
    if (s) env->DeleteLocalRef(s);
    if (cls) env->DeleteLocalRef(cls);
    return text;
}

// Logs and clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env, const char* what, const std::string& name) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();  // before any other call: JNI allows almost none with an exception pending
    const std::string text = thrown ? describe(env, thrown) : "?";
    if (thrown) env->DeleteLocalRef(thrown);
    stage::logError("JNI: %s %s threw %s; cleared", what, name.c_str(), text.c_str());
    return true;
}

}  // namespace

JavaVM* javaVm() {
    return vmSlot();
}
void setJavaVm(JavaVM* vm) {
    vmSlot() = vm;
}

bool AndroidPlatform::invokeStaticMethod(const StaticCall& call) {
    JNIEnv* env = currentEnv();
    if (!env) {
        stage::logError("JNI: no VM for %s.%s", call.className.c_str(), call.method.c_str());
        return false;
    }
    jclass cls = env->FindClass(call.className.c_str());
    // clearException() stands first so that it runs even when cls is null: the failed lookup
    // leaves an exception pending, which must be gone before further JNI calls.
    if (clearException(env, "FindClass", call.className) || !cls) {
        stage::logError("JNI: class %s not found", call.className.c_str());
        return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, call.method.c_str(), call.signature.c_str());
    if (clearException(env, "GetStaticMethodID", call.method) || !id) {
        stage::logError("JNI: static method %s %s not found on %s", call.method.c_str(),
                        call.signature.c_str(), call.className.c_str());
        env->DeleteLocalRef(cls);
        return false;
    }
    // No arguments are passed, so the signature must be one without parameters. The returned
    // object is not handed on; success means only that nothing was thrown.
    jobject result = env->CallStaticObjectMethod(cls, id);
    const bool threw = clearException(env, "static method", call.className + "." + call.method);
    // Local references are freed by themselves only on return to Java or on detaching, so a
    // long-running native thread would pile them up without these deletes.
    if (result) env->DeleteLocalRef(result);
    env->DeleteLocalRef(cls);
    return !threw;
}

bool AndroidPlatform::callWithString(const char* method, const char* signature, const std::string& text,
                                     bool* result) {
    JNIEnv* env = currentEnv();
    if (!env) return false;
    jclass cls = env->FindClass(kNativeClass);
    if (clearException(env, "FindClass", kNativeClass) || !cls) return false;
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (clearException(env, "GetStaticMethodID", method) || !id) {
        stage::logError("JNI: %s.%s %s not found", kNativeClass, method, signature);
        env->DeleteLocalRef(cls);
        return false;
    }
    jstring arg = env->NewStringUTF(text.c_str());
    if (clearException(env, "NewStringUTF", method) || !arg) {
        env->DeleteLocalRef(cls);
        return false;
    }
    bool ok = true;
    // The result pointer also picks the JNI call, so it must agree with the signature: non-null
    // for a method returning Z, null for one returning V.
    if (result) {
        *result = env->CallStaticBooleanMethod(cls, id, arg) == JNI_TRUE;
    } else {
        env->CallStaticVoidMethod(cls, id, arg);
    }
    // After a throw the value in *result means nothing, so callers must look at the returned bool
    // first.
    if (clearException(env, "static method", method)) ok = false;
    env->DeleteLocalRef(arg);
    env->DeleteLocalRef(cls);
    return ok;
}

bool AndroidPlatform::launchURL(const std::string& url) {
    // False covers both a call that could not be made and an activity that declined to open the
    // link.
    bool opened = false;
    if (!callWithString("openURL", "(Ljava/lang/String;)Z", url, &opened)) return false;
    return opened;
}

bool AndroidPlatform::deliverImage(const std::string& path) {
    bool shared = false;
    if (!callWithString("shareImage", "(Ljava/lang/String;)Z", path, &shared)) return false;
    // Reached only when the Java method ran and answered false; failed calls have already returned
    // above.
    if (!shared) stage::logWarning("PLATFORM: the activity did not share %s", path.c_str());
    return shared;
}

void AndroidPlatform::handleAdRequest(const std::string& request) {
    stage::logInfo("PLATFORM: advertising request \"%s\" to the activity", request.c_str());
    // The outcome is dropped because this operation has no result to report; a missing method or
    // an exception still reaches the log.
    callWithString("requestAd", "(Ljava/lang/String;)V", request, nullptr);
}

}  // namespace hosts

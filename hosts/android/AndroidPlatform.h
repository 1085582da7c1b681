#pragma once
// AndroidPlatform: the bridge on a phone, calling into the Java side through JNI.
//
//   callStaticMethod  FindClass, GetStaticMethodID and CallStaticObjectMethod on the named activity class;
//                     a missing class or method, or an exception thrown by the method, is logged, cleared
//                     and reported as false, so the game carries on.
//   openURL           the static "openURL" "(Ljava/lang/String;)Z" of com/drevmark/fezzy/FezzyNative
//   advertising       the static "requestAd" "(Ljava/lang/String;)V" of the same class
//   shareImage        the static "shareImage" "(Ljava/lang/String;)Z" of the same class, with the full path
//                     of the PNG in the writable directory; the activity offers it to the system's sharing
// The VM handle is the one JNI_OnLoad kept. Calls come from the GL thread; a thread the VM does not know is
// attached for the call.

#include <jni.h>

#include "stage/platform/Platform.h"

namespace hosts {

// The Java class that declares the natives and the few calls back (JNI form).
inline constexpr const char* kNativeClass = "com/drevmark/fezzy/FezzyNative";

// The VM handle JNI_OnLoad stored, or null before the library was loaded by a VM.
JavaVM* javaVm();
void setJavaVm(JavaVM* vm);

class AndroidPlatform : public stage::Platform {
  public:
    AndroidPlatform() = default;
    const char* name() const override { return "android"; }

  protected:
    bool launchURL(const std::string& url) override;
    void handleAdRequest(const std::string& request) override;
    bool invokeStaticMethod(const StaticCall& call) override;
    bool deliverImage(const std::string& path) override;

  private:
    // Calls a static method taking one string; false when it could not be called.
    bool callWithString(const char* method, const char* signature, const std::string& text, bool* result);
};

}  // namespace hosts

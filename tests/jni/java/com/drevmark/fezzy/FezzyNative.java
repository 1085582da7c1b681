package com.drevmark.fezzy;

/**
 * The natives of libfezzy.so and the calls the library makes back into Java, as an activity declares them.
 * This copy serves the JVM test: the calls back only record what they were given.
 */
public final class FezzyNative {
    private FezzyNative() {}

    public static native int nativeLoadVersion();
    public static native void nativeSetPaths(String assets, String data);
    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    public static native boolean nativeKeyBack();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native boolean nativeUseHeadlessSurface(int width, int height);

    public static final java.util.List<String> openedUrls = new java.util.ArrayList<>();
    public static final java.util.List<String> adRequests = new java.util.ArrayList<>();
    public static final java.util.List<String> sharedImages = new java.util.ArrayList<>();

    /** The application's open-URL operation; this test opens nothing. */
    public static boolean openURL(String url) {
        openedUrls.add(url);
        return true;
    }

    /** A picture the game hands out (a PNG in its writable folder); this test only records it. */
    public static boolean shareImage(String path) {
        sharedImages.add(path);
        return true;
    }

    /** The advertising request; this test shows nothing. */
    public static void requestAd(String request) {
        adRequests.add(request);
    }
}

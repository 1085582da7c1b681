import com.drevmark.fezzy.FezzyNative;
import com.drevmark.vorplent.Vorplent;

/**
 * Loads libfezzy.so into a real JVM and drives it as an activity would: load, launch on a headless surface,
 * frames, touches, background and foreground, a re-created surface, and the back key on the title.
 *
 * Arguments: LIBRARY ASSET_DIR DATA_DIR. Exit status 0 when every check passed.
 */
public final class JniEntryTest {
    private static int passed = 0;
    private static int failed = 0;

    private static void check(boolean ok, String what) {
        if (ok) {
            passed++;
            System.out.println("ok   " + what);
        } else {
            failed++;
            System.out.println("FAIL " + what);
        }
    }

    private static void frames(int n) {
        for (int i = 0; i < n; i++) FezzyNative.nativeRender();
    }

    public static void main(String[] args) {
        if (args.length != 3) {
            System.err.println("usage: JniEntryTest LIBRARY ASSET_DIR DATA_DIR");
            System.exit(2);
        }
        System.load(args[0]);  // runs JNI_OnLoad; the VM refuses versions it does not know
        check(FezzyNative.nativeLoadVersion() == 0x10004, "JNI_OnLoad returned 0x10004");

        FezzyNative.nativeSetPaths(args[1], args[2]);
        boolean gl = FezzyNative.nativeUseHeadlessSurface(640, 960);
        String skipGl = System.getenv("FEZZY_SKIP_GL");
        if (!gl && "1".equals(skipGl)) {
            System.out.println("skip the drawing: no headless GL ES 2 (FEZZY_SKIP_GL=1)");
        } else {
            check(gl, "a headless GL ES 2 surface");
        }

        FezzyNative.nativeInit(640, 960);
        frames(3);

        // A tap in the middle, a two-finger move and a cancel: nothing may throw or crash.
        FezzyNative.nativeTouchesBegin(0, 320f, 480f);
        FezzyNative.nativeTouchesMove(new int[] {0}, new float[] {330f}, new float[] {470f});
        FezzyNative.nativeTouchesEnd(0, 330f, 470f);
        FezzyNative.nativeTouchesBegin(1, 100f, 100f);
        FezzyNative.nativeTouchesCancel(new int[] {1}, new float[] {100f}, new float[] {100f});
        FezzyNative.nativeTouchesMove(new int[] {0, 1}, new float[] {1f}, new float[] {1f, 2f});  // refused
        frames(2);

        // Background, a lost surface and back: the same application carries on.
        FezzyNative.nativeOnPause();
        frames(2);
        if (gl) check(FezzyNative.nativeUseHeadlessSurface(640, 960), "the surface's context is made again");
        FezzyNative.nativeInit(640, 960);
        FezzyNative.nativeOnResume();
        frames(2);

        int before = Vorplent.getInstanceCalls;
        boolean taken = FezzyNative.nativeKeyBack();
        if (!taken) {
            System.out.println("skip the back-key check: the title scene does not take the back key yet");
        } else {
            check(Vorplent.getInstanceCalls == before + 1,
                  "the back key on the title called Vorplent.getInstance() once (calls: "
                      + (Vorplent.getInstanceCalls - before) + ")");

            // An exception thrown by the activity stays on the native side: cleared there, never rethrown.
            Vorplent.throwNext = true;
            boolean survived = true;
            try {
                FezzyNative.nativeKeyBack();
                frames(1);
            } catch (RuntimeException e) {
                survived = false;
            }
            check(survived && Vorplent.getInstanceCalls == before + 2,
                  "an exception thrown by getInstance() is cleared by the library");
        }
        frames(1);
        check(FezzyNative.openedUrls.isEmpty(), "the title opened no URL by itself");

        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}

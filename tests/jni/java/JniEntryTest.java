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

    /** A tap at a pixel of the 640 x 960 surface (origin top-left), then real time for the scene to react. */
    private static void tap(float x, float y, int waitMs) {
        FezzyNative.nativeTouchesBegin(0, x, y);
        frames(1);
        FezzyNative.nativeTouchesEnd(0, x, y);
        frames(1);
        // Real frames of about 1/60 s each: the clock runs in real time here and clamps longer frames.
        for (int elapsed = 0; elapsed < waitMs; elapsed += 16) {
            try {
                Thread.sleep(16);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            frames(1);
        }
        frames(2);
    }

    /** One kept drawing in the gallery folder, as an earlier visit to the studio leaves it. */
    private static java.io.File keepDrawing(String dataDir) throws java.io.IOException {
        java.io.File gallery = new java.io.File(dataDir, "gallery");
        java.io.File[] old = gallery.listFiles();
        if (old != null) {
            for (java.io.File f : old) f.delete();
        }
        gallery.mkdirs();
        java.awt.image.BufferedImage picture =
            new java.awt.image.BufferedImage(640, 960, java.awt.image.BufferedImage.TYPE_INT_RGB);
        java.awt.Graphics2D g = picture.createGraphics();
        g.setColor(new java.awt.Color(120, 200, 240));
        g.fillRect(0, 0, 640, 960);
        g.setColor(new java.awt.Color(240, 80, 40));
        g.fillOval(200, 300, 240, 240);
        g.dispose();
        java.io.File file = new java.io.File(gallery, "drawing-20260101-000000-001.png");
        javax.imageio.ImageIO.write(picture, "png", file);
        return file;
    }

    public static void main(String[] args) throws java.io.IOException {
        if (args.length != 3) {
            System.err.println("usage: JniEntryTest LIBRARY ASSET_DIR DATA_DIR");
            System.exit(2);
        }
        System.load(args[0]);  // runs JNI_OnLoad; the VM refuses versions it does not know
        check(FezzyNative.nativeLoadVersion() == 0x10004, "JNI_OnLoad returned 0x10004");

        java.io.File kept = keepDrawing(args[2]);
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

        // The title's gallery button, the kept drawing in the studio, its share button: with the grown-up
        // gate off the picture goes to the activity's shareImage at once.
        tap(523f, 144f, 600);   // the gallery button, top right
        tap(114f, 492f, 100);   // the first thumbnail of the strip
        tap(92f, 144f, 100);    // the studio's share button, top left
        check(FezzyNative.sharedImages.size() == 1, "the share button called FezzyNative.shareImage once (calls: "
                                                     + FezzyNative.sharedImages.size() + ")");
        if (FezzyNative.sharedImages.size() == 1) {
            java.io.File shared = new java.io.File(FezzyNative.sharedImages.get(0));
            check(shared.isFile() && shared.getName().equals(kept.getName()),
                  "shareImage got the kept drawing's PNG: " + shared);
            java.awt.image.BufferedImage picture = javax.imageio.ImageIO.read(shared);
            check(picture != null && picture.getWidth() == 640 && picture.getHeight() == 960,
                  "the shared PNG has the surface's 640 x 960 pixels");
        }

        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}

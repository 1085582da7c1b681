package com.drevmark.vorplent;

/**
 * Stands in for the activity class whose static getInstance the title's back key calls; counts the calls and
 * can throw, to check that the library clears what the Java side throws.
 */
public final class Vorplent {
    public static int getInstanceCalls = 0;
    public static boolean throwNext = false;
    private static final Vorplent INSTANCE = new Vorplent();

    private Vorplent() {}

    public static Vorplent getInstance() {
        getInstanceCalls++;
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("the activity is not ready");
        }
        return INSTANCE;
    }
}

package com.drevmark.vorplent;

/** Stands in for the activity class whose static getInstance the title's back key calls; counts the calls. */
public final class Vorplent {
    public static int getInstanceCalls = 0;
    private static final Vorplent INSTANCE = new Vorplent();

    private Vorplent() {}

    public static Vorplent getInstance() {
        getInstanceCalls++;
        return INSTANCE;
    }
}

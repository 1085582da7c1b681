#pragma once
// PackArrival: whether parts of the asset pack are still on their way. A browser fetches the pack in parts,
// the first scene's files first, so the title shows before the rest has come; on a disk the pack is all
// there and nothing ever waits. A scene that is about to need the whole pack asks arriving() and, while it
// is true, calls wait() and tries again later; the host shows how far the pack has come while someone waits.
// Main thread only.

namespace stage {

class PackArrival {
  public:
    static bool arriving();               // parts of the pack are still on their way
    static void setArriving(bool on);     // the host; false also ends every wait
    static void wait();                   // a scene waits for the whole pack (logged once a wait)
    static bool waiting();                // someone waits and the pack has not all come
};

}  // namespace stage

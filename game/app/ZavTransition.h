#pragma once
// ZavTransition: the codes of the transition animations run between an outgoing and an incoming scene.
// The duration is passed separately, in seconds. The game itself uses TilesFadeToBottomLeft with 0.5 s.

enum ZavTransition : int {
    CrossDissolve = 0,          // the outgoing scene fades out while the incoming one fades in over it
    FadeColour = 1,             // to black, then in from black
    TilesFadeToBottomLeft = 2,  // tiles fade in a diagonal wave from the top-right to the bottom-left
    TilesFadeDown = 3,
    TilesFadeToTopRight = 4,
    TilesFadeUp = 5,
    FlipDiagonal = 6,
    FlipHorizontal = 7,
    FlipVertical = 8,
    ZoomJump = 9,
    MoveInFromBottom = 10,
    MoveInFromLeft = 11,
    MoveInFromRight = 12,
    MoveInFromTop = 13,
    PageCurl = 14,      // a forward page turn
    ProgressBase = 15,  // the base of the radial and bar wipes; no effect of its own
    WipeHorizontal = 16,
    GrowFromCentre = 17,
    ShrinkToCentre = 18,
    RadialCounterClockwise = 19,
    RadialClockwise = 20,
    WipeVertical = 21,
    SpinZoom = 22,
    ShrinkAndGrow = 23,
    SlideInFromBottom = 24,
    SlideInFromLeft = 25,
    SlideInFromRight = 26,
    SlideInFromTop = 27,
    SplitColumnsApart = 28,
    SplitRowsApart = 29,
    TilesVanish = 30,
    ZoomFlipDiagonal = 31,
    ZoomFlipHorizontal = 32,
    ZoomFlipVertical = 33,
};

constexpr int kZavTransitionFirst = CrossDissolve;
constexpr int kZavTransitionLast = ZoomFlipVertical;

// Particle definitions (XML property lists) and the small white textures they name; the colour
// keys of each definition tint the texture.
#include "Pack.h"
#include "Style.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace assets {

namespace {

using namespace style;

// Channels run from 0 to 1. The same type serves for base colours and for variances, so red,
// green, blue and alpha can be given a different spread.
struct Colour4 {
    double r, g, b, a;
};

struct Emitter {
    std::string texture;
    int maxParticles = 50;
    double duration = -1;  // seconds, -1 for ever
    double life = 1, lifeVar = 0;
    double angle = 90, angleVar = 0;  // degrees, 90 points up
    double speed = 100, speedVar = 0;
    double gravityX = 0, gravityY = 0;
    double radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    double startSize = 32, startSizeVar = 0, finishSize = 16, finishSizeVar = 0;
    Colour4 startColour{1, 1, 1, 1}, startColourVar{0, 0, 0, 0};
    Colour4 finishColour{1, 1, 1, 0}, finishColourVar{0, 0, 0, 0};
    double rotationStart = 0, rotationStartVar = 0, rotationEnd = 0, rotationEndVar = 0;
    double sourceVarX = 0, sourceVarY = 0;
    int blendSource = 770, blendDestination = 771;  // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
    double emissionRate = -1;                        // -1 leaves it to maxParticles / life
};

// Additive blending for glowing things (sparks, sparkles).
constexpr int kBlendOne = 1;

// Fixed notation with four decimals: -420 becomes "-420.0000" and 0.35 becomes "0.3500". The
// decimal sign comes from the C locale, so the numeric locale must stay one that writes a point.
std::string number(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

// Turns an emitter into property list text. Real values are first collected as key and text pairs
// and written by one loop; integers and the texture name follow by hand because they need other
// tags. The texture name is inserted without escaping, so it must not contain & or <.
std::string plist(const Emitter& e) {
    // Keys given number(0) have no field in Emitter: the radius and rotatePerSecond values and the
    // source position stay fixed at zero. Just the variance of the source position can be set.
    std::vector<std::pair<std::string, std::string>> reals = {
        {"angle", number(e.angle)},
        {"angleVariance", number(e.angleVar)},
        {"duration", number(e.duration)},
        {"finishParticleSize", number(e.finishSize)},
        {"finishParticleSizeVariance", number(e.finishSizeVar)},
        {"gravityx", number(e.gravityX)},
        {"gravityy", number(e.gravityY)},
        {"maxRadius", number(0)},
        {"maxRadiusVariance", number(0)},
        {"minRadius", number(0)},
        {"minRadiusVariance", number(0)},
        {"particleLifespan", number(e.life)},
        {"particleLifespanVariance", number(e.lifeVar)},
        {"radialAccelVariance", number(e.radialAccelVar)},
        {"radialAcceleration", number(e.radialAccel)},
        {"rotatePerSecond", number(0)},
        {"rotatePerSecondVariance", number(0)},
        {"rotationEnd", number(e.rotationEnd)},
        {"rotationEndVariance", number(e.rotationEndVar)},
        {"rotationStart", number(e.rotationStart)},
        {"rotationStartVariance", number(e.rotationStartVar)},
        {"sourcePositionVariancex", number(e.sourceVarX)},
        {"sourcePositionVariancey", number(e.sourceVarY)},
        {"sourcePositionx", number(0)},
        {"sourcePositiony", number(0)},
        {"speed", number(e.speed)},
        {"speedVariance", number(e.speedVar)},
        {"startParticleSize", number(e.startSize)},
        {"startParticleSizeVariance", number(e.startSizeVar)},
        {"tangentialAccelVariance", number(e.tangentialAccelVar)},
        {"tangentialAcceleration", number(e.tangentialAccel)},
    };
    // Left out while the rate is negative, as it is for the emitters registered below. A rate of 0
    // would be written.
    if (e.emissionRate >= 0) reals.push_back({"emissionRate", number(e.emissionRate)});
    // Appends four entries per colour by adding the channel to the key, so "startColorVariance"
    // yields "startColorVarianceRed" and so on. It writes into reals, so its calls must come
    // before the loop that turns reals into text.
    auto colour = [&](const std::string& key, const Colour4& c) {
        reals.push_back({key + "Alpha", number(c.a)});
        reals.push_back({key + "Blue", number(c.b)});
        reals.push_back({key + "Green", number(c.g)});
        reals.push_back({key + "Red", number(c.r)});
    };
    colour("startColor", e.startColour);
    colour("startColorVariance", e.startColourVar);
    colour("finishColor", e.finishColour);
    colour("finishColorVariance", e.finishColourVar);

    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : reals) out += "\t<key>" + key + "</key>\n\t<real>" + value + "</real>\n";
    out += "\t<key>blendFuncDestination</key>\n\t<integer>" + std::to_string(e.blendDestination) + "</integer>\n";
    out += "\t<key>blendFuncSource</key>\n\t<integer>" + std::to_string(e.blendSource) + "</integer>\n";
    // Fixed type, matching the speed, gravity and acceleration fields of Emitter; the radius keys
    // above are zero fillers beside it.
    out += "\t<key>emitterType</key>\n\t<integer>0</integer>\n";
    out += "\t<key>maxParticles</key>\n\t<integer>" + std::to_string(e.maxParticles) + "</integer>\n";
    out += "\t<key>textureFileName</key>\n\t<string>" + e.texture + "</string>\n";
    out += "</dict>\n</plist>\n";
    return out;
}

// Registers a file whose bytes are produced by a callback. The lambda holds its own copy of the
// emitter: the callers pass locals of registerParticles, and a captured reference would dangle
// once that function returned.
void addPlist(Pack& pack, const std::string& name, const Emitter& e) {
    pack.file(name, [e](std::vector<uint8_t>& bytes) {
        const std::string text = plist(e);
        bytes.assign(text.begin(), text.end());
        return true;
    });
}

// A white radial blob: fully opaque at the centre, fading to nothing at the rim.
void softDot(cairo_t* cr, int w, int h, double hardness) {
    // The shorter side sets the radius, so the blob fits a picture that is not square. Past the
    // rim the gradient continues its last stop, alpha 0, which keeps the corners clear.
    const double r = std::min(w, h) / 2.0;
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h / 2.0, 0, w / 2.0, h / 2.0, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    // hardness is the share of the radius at which alpha has dropped to 0.8. With 0.15 and a
    // radius of 32 that is 4.8 pixels from the centre; with 0 the fade starts from 0.8 right at
    // the centre, which gives the faintest blob.
    cairo_pattern_add_color_stop_rgba(p, hardness, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // The context keeps its own reference to the pattern, so this releases just the local one.
    cairo_pattern_destroy(p);
}

// Shapes are white with light grey edges, because the emitter's colour tints them: white takes the
// full colour and grey a darker shade of it. The file names must match the texture strings set in
// registerParticles.
void registerTextures(Pack& pack) {
    pack.picture("particle_star.png", 64, 64, [](cairo_t* cr, int w, int h) {
        starPath(cr, w / 2.0, h / 2.0 + 2, 30, 13, 5, 0.18);
        setColor(cr, {1, 1, 1});
        // Preserving the path lets the stroke below outline the same star; a plain fill would
        // clear it.
        cairo_fill_preserve(cr);
        setColor(cr, {0.82, 0.82, 0.82});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        gloss(cr, w * 0.42, h * 0.4, 9, 6, 0.9);
    });
    pack.picture("particle_sparkle.png", 64, 64, [](cairo_t* cr, int w, int h) {
        softDot(cr, w, h, 0.15);
        // A four-pointed glint over the glow.
        cairo_move_to(cr, w / 2.0, 0);
        // Both control points of a curve coincide 4 pixels off the centre, here at (36, 28), which
        // pulls the side deep inwards and leaves thin points. The curves run top, right, bottom,
        // left and back to the top.
        cairo_curve_to(cr, w / 2.0 + 4, h / 2.0 - 4, w / 2.0 + 4, h / 2.0 - 4, w, h / 2.0);
        cairo_curve_to(cr, w / 2.0 + 4, h / 2.0 + 4, w / 2.0 + 4, h / 2.0 + 4, w / 2.0, h);
        cairo_curve_to(cr, w / 2.0 - 4, h / 2.0 + 4, w / 2.0 - 4, h / 2.0 + 4, 0, h / 2.0);
        cairo_curve_to(cr, w / 2.0 - 4, h / 2.0 - 4, w / 2.0 - 4, h / 2.0 - 4, w / 2.0, 0);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
    });
    pack.picture("particle_bubble.png", 64, 64, [](cairo_t* cr, int w, int h) {
        const double cx = w / 2.0, cy = h / 2.0, r = 28;
        // The gradient starts at half the radius, so the middle keeps the first stop's alpha of
        // 0.12. The 0.85 stop lies at 14 + 0.85 * 14 = 25.9 pixels, leaving the strong edge to the
        // last two pixels.
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.5, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.12);
        cairo_pattern_add_color_stop_rgba(p, 0.85, 1, 1, 1, 0.45);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.9);
        circlePath(cr, cx, cy, r);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // The fill has consumed the path, so the circle is built again for the outline.
        circlePath(cr, cx, cy, r);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        gloss(cr, cx - 10, cy - 11, 8, 5, 1.0);
    });
    pack.picture("particle_mist.png", 64, 64, [](cairo_t* cr, int w, int h) { softDot(cr, w, h, 0.0); });
    pack.picture("particle_drop.png", 32, 44, [](cairo_t* cr, int w, int h) {
        const double cx = w / 2.0;
        cairo_move_to(cr, cx, 2);
        cairo_curve_to(cr, cx + 6, 14, cx + 14, 22, cx + 14, 29);
        // The arc begins at (30, 29), where the right side ends, and passes through the bottom to
        // (2, 29), where the left side takes over. Its lowest point is y = 43, so the 2 pixel
        // outline just fits the height of 44.
        cairo_arc(cr, cx, 29, 14, 0, M_PI);
        cairo_curve_to(cr, cx - 14, 22, cx - 6, 14, cx, 2);
        cairo_close_path(cr);
        setColor(cr, {1, 1, 1});
        cairo_fill_preserve(cr);
        setColor(cr, {0.75, 0.75, 0.75});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        gloss(cr, cx - 5, 29, 4, 6, 1.0);
    });
    pack.picture("particle_spark.png", 32, 32, [](cairo_t* cr, int w, int h) {
        softDot(cr, w, h, 0.35);
        starPath(cr, w / 2.0, h / 2.0, 16, 4, 4);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
    });
    pack.picture("particle_confetti.png", 32, 20, [](cairo_t* cr, int w, int h) {
        // The inset of 2 leaves room for the outer half of the outline, which would otherwise be
        // cut off at the picture's edge.
        roundRectPath(cr, 2, 2, w - 4, h - 4, 5);
        setColor(cr, {1, 1, 1});
        cairo_fill_preserve(cr);
        setColor(cr, {0.8, 0.8, 0.8});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
}

}  // namespace

// Registers the textures, then fills one Emitter per definition and hands it to addPlist under its
// file name. Directions have y up: angle 90 rises, 270 falls, and a negative gravityY pulls down.
void registerParticles(Pack& pack) {
    registerTextures(pack);
    const Colour4 gold{1.0, 0.82, 0.25, 1.0};

    Emitter star;  // the gold star burst when a tool is finished or a monster is chosen
    star.texture = "particle_star.png";
    star.maxParticles = 40;
    star.duration = 0.25;
    star.life = 1.1, star.lifeVar = 0.35;
    // A spread of 180 to either side covers the full circle, so the stars fly out in all
    // directions.
    star.angle = 90, star.angleVar = 180;
    star.speed = 320, star.speedVar = 110;
    // A star shot straight up at 320 stops rising after 320 / 420 = 0.76 seconds, inside its mean
    // life of 1.1, so it is seen to fall back.
    star.gravityY = -420;
    star.startSize = 56, star.startSizeVar = 16, star.finishSize = 22, star.finishSizeVar = 8;
    star.startColour = gold, star.startColourVar = {0.0, 0.1, 0.1, 0.0};
    star.finishColour = {1.0, 0.9, 0.45, 0.0};
    // Start angles run from -180 to 180 and end angles from 180 to 540, so a star turns between 0
    // and 720 degrees and does not spin backwards.
    star.rotationStartVar = 180, star.rotationEnd = 360, star.rotationEndVar = 180;
    addPlist(pack, "Glodstar.plist", star);

    Emitter sparkle;
    sparkle.texture = "particle_sparkle.png";
    sparkle.maxParticles = 36;
    sparkle.duration = 0.5;
    sparkle.life = 0.8, sparkle.lifeVar = 0.3;
    sparkle.angleVar = 180;
    sparkle.speed = 150, sparkle.speedVar = 70;
    sparkle.startSize = 34, sparkle.startSizeVar = 12, sparkle.finishSize = 6;
    sparkle.startColour = {1.0, 0.96, 0.7, 1.0}, sparkle.startColourVar = {0.0, 0.05, 0.3, 0.0};
    sparkle.finishColour = {1.0, 0.75, 0.9, 0.0};
    sparkle.sourceVarX = 30, sparkle.sourceVarY = 30;
    // With a destination factor of one the sparkle is added to what lies behind it, so overlapping
    // particles grow brighter.
    sparkle.blendDestination = kBlendOne;
    addPlist(pack, "dressup_particle2.plist", sparkle);

    Emitter soap;  // bubbles rising from the rubbed fur
    soap.texture = "particle_bubble.png";
    soap.maxParticles = 40;
    soap.life = 1.2, soap.lifeVar = 0.4;
    soap.angle = 90, soap.angleVar = 70;
    soap.speed = 90, soap.speedVar = 40;
    // Positive, so the bubbles speed up as they rise instead of dropping.
    soap.gravityY = 60;
    soap.startSize = 44, soap.startSizeVar = 20, soap.finishSize = 56, soap.finishSizeVar = 16;
    soap.startColour = {0.92, 0.97, 1.0, 0.95}, soap.startColourVar = {0.08, 0.03, 0.0, 0.05};
    soap.finishColour = {0.95, 0.85, 1.0, 0.0};
    soap.sourceVarX = 50, soap.sourceVarY = 25;
    addPlist(pack, "SOAP_PARTICLE.plist", soap);
    // The copy must come after soap is complete. Life, angle, gravity, colours and speedVar are
    // inherited, so changing them above changes this variant too.
    Emitter smallSoap = soap;  // the small-window variant: fewer, smaller bubbles
    smallSoap.maxParticles = 28;
    smallSoap.startSize = 30, smallSoap.startSizeVar = 12, smallSoap.finishSize = 38, smallSoap.finishSizeVar = 10;
    smallSoap.speed = 70, smallSoap.sourceVarX = 36, smallSoap.sourceVarY = 18;
    addPlist(pack, "SOAP_PARTICLE1.plist", smallSoap);

    Emitter ice;  // cold mist drifting from the ice pack
    ice.texture = "particle_mist.png";
    ice.maxParticles = 45;
    ice.life = 1.0, ice.lifeVar = 0.3;
    ice.angle = 270, ice.angleVar = 50;
    ice.speed = 50, ice.speedVar = 25;
    ice.gravityY = -30;
    // The puffs more than double in size while their alpha runs from about 0.55 to 0, so the mist
    // spreads as it thins.
    ice.startSize = 50, ice.startSizeVar = 15, ice.finishSize = 110, ice.finishSizeVar = 25;
    ice.startColour = {0.8, 0.93, 1.0, 0.55}, ice.startColourVar = {0.05, 0.03, 0.0, 0.1};
    ice.finishColour = {0.95, 0.98, 1.0, 0.0};
    ice.sourceVarX = 40, ice.sourceVarY = 20;
    addPlist(pack, "Ice_particle.plist", ice);

    Emitter foam;  // tooth-paste foam around the brush
    foam.texture = "particle_bubble.png";
    foam.maxParticles = 50;
    foam.life = 0.9, foam.lifeVar = 0.3;
    // Without gravity the foam drifts evenly outwards from its source area.
    foam.angleVar = 180;
    foam.speed = 60, foam.speedVar = 30;
    foam.startSize = 26, foam.startSizeVar = 12, foam.finishSize = 34, foam.finishSizeVar = 10;
    foam.startColour = {0.95, 1.0, 0.97, 1.0}, foam.startColourVar = {0.05, 0.0, 0.05, 0.0};
    foam.finishColour = {0.8, 1.0, 0.92, 0.0};
    foam.sourceVarX = 40, foam.sourceVarY = 20;
    addPlist(pack, "brush_particle.plist", foam);

    Emitter red;  // a small red pop where an arrow comes out: a few round drops, not gory
    red.texture = "particle_drop.png";
    red.maxParticles = 14;
    // A short emission that ends by itself, unlike the endless default kept by the foam above.
    red.duration = 0.15;
    red.life = 0.6, red.lifeVar = 0.2;
    red.angle = 90, red.angleVar = 70;
    red.speed = 140, red.speedVar = 50;
    red.gravityY = -420;
    red.startSize = 18, red.startSizeVar = 6, red.finishSize = 8;
    red.startColour = {0.93, 0.3, 0.32, 1.0}, red.startColourVar = {0.05, 0.05, 0.05, 0.0};
    red.finishColour = {0.95, 0.45, 0.45, 0.0};
    addPlist(pack, "blood_particle.plist", red);

    Emitter oxygen;  // bubbles of fresh air inside the mask
    oxygen.texture = "particle_bubble.png";
    oxygen.maxParticles = 24;
    oxygen.life = 1.0, oxygen.lifeVar = 0.3;
    oxygen.angle = 90, oxygen.angleVar = 25;
    oxygen.speed = 70, oxygen.speedVar = 25;
    oxygen.gravityY = 30;
    oxygen.startSize = 18, oxygen.startSizeVar = 8, oxygen.finishSize = 30, oxygen.finishSizeVar = 8;
    oxygen.startColour = {0.65, 0.9, 1.0, 0.9};
    oxygen.finishColour = {0.85, 0.97, 1.0, 0.0};
    oxygen.sourceVarX = 12, oxygen.sourceVarY = 6;
    addPlist(pack, "Mask_particle.plist", oxygen);

    Emitter sparks;  // crackling sparks at the end of the machine's wire
    sparks.texture = "particle_spark.png";
    sparks.maxParticles = 40;
    // Lives of 0.2 to 0.5 seconds make the flicker. Over 0.35 seconds a spark flies about 73 units
    // while gravity shifts it by only 12, so the paths look nearly straight.
    sparks.life = 0.35, sparks.lifeVar = 0.15;
    sparks.angleVar = 180;
    sparks.speed = 210, sparks.speedVar = 90;
    sparks.gravityY = -200;
    sparks.startSize = 20, sparks.startSizeVar = 8, sparks.finishSize = 3;
    sparks.startColour = {1.0, 0.95, 0.5, 1.0}, sparks.startColourVar = {0.0, 0.05, 0.3, 0.0};
    sparks.finishColour = {1.0, 0.6, 0.15, 0.0};
    sparks.blendDestination = kBlendOne;
    addPlist(pack, "redWireTail.plist", sparks);

    Emitter steam;  // warm steam rising from the hot bag
    steam.texture = "particle_mist.png";
    steam.maxParticles = 30;
    steam.life = 1.2, steam.lifeVar = 0.3;
    steam.angle = 90, steam.angleVar = 15;
    steam.speed = 70, steam.speedVar = 20;
    steam.gravityY = 20;
    // The base value stays 0, so particles are pushed sideways by up to 30 in one sense or the
    // other, and the column wavers.
    steam.tangentialAccelVar = 30;
    steam.startSize = 36, steam.startSizeVar = 10, steam.finishSize = 100, steam.finishSizeVar = 20;
    steam.startColour = {1.0, 0.97, 0.94, 0.5};
    steam.finishColour = {1.0, 1.0, 1.0, 0.0};
    steam.sourceVarX = 30, steam.sourceVarY = 6;
    addPlist(pack, "Hot_bag_particle.plist", steam);

    Emitter ointment;  // cream drops from the tube
    ointment.texture = "particle_drop.png";
    ointment.maxParticles = 16;
    ointment.life = 0.9, ointment.lifeVar = 0.2;
    ointment.angle = 270, ointment.angleVar = 12;
    ointment.speed = 40, ointment.speedVar = 15;
    ointment.gravityY = -350;
    ointment.startSize = 22, ointment.startSizeVar = 6, ointment.finishSize = 16;
    ointment.startColour = {1.0, 0.97, 0.86, 1.0};
    // Alpha ends at 0.2, so a drop is still faintly visible when its life runs out.
    ointment.finishColour = {1.0, 0.95, 0.8, 0.2};
    ointment.sourceVarX = 6;
    addPlist(pack, "tube_particle.plist", ointment);

    Emitter tears;  // little tears rolling off the eye
    tears.texture = "particle_drop.png";
    tears.maxParticles = 12;
    tears.life = 0.9, tears.lifeVar = 0.2;
    // The fan is wider than the ointment's: 235 to 305 degrees, against 258 to 282.
    tears.angle = 270, tears.angleVar = 35;
    tears.speed = 50, tears.speedVar = 20;
    tears.gravityY = -380;
    tears.startSize = 20, tears.startSizeVar = 5, tears.finishSize = 14;
    tears.startColour = {0.55, 0.82, 1.0, 1.0};
    tears.finishColour = {0.7, 0.9, 1.0, 0.0};
    tears.sourceVarX = 6;
    addPlist(pack, "cry_particle.plist", tears);

    Emitter party;  // confetti and stars for the end of the last treatment
    party.texture = "particle_confetti.png";
    party.maxParticles = 220;
    party.duration = 1.2;
    // A piece emitted at the end of the 1.2 seconds can live 3.8 more, so the effect may last up
    // to 5 seconds.
    party.life = 3.0, party.lifeVar = 0.8;
    party.angle = 90, party.angleVar = 55;
    party.speed = 620, party.speedVar = 160;
    party.gravityY = -520;
    party.startSize = 26, party.startSizeVar = 8, party.finishSize = 22, party.finishSizeVar = 6;
    // The wide spreads give many colours from one definition: red 0.7 to 1.0, green 0.2 to 1.0,
    // blue 0.1 to 1.0. The sums stop at 1, so no channel leaves its range.
    party.startColour = {0.85, 0.6, 0.55, 1.0}, party.startColourVar = {0.15, 0.4, 0.45, 0.0};
    party.finishColour = {0.9, 0.7, 0.6, 0.6}, party.finishColourVar = {0.1, 0.3, 0.4, 0.0};
    party.rotationStartVar = 180, party.rotationEnd = 540, party.rotationEndVar = 360;
    party.sourceVarX = 120;
    addPlist(pack, "phase3_complete.plist", party);
}

}  // namespace assets

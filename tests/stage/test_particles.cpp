// Particle systems: property-list parsing, embedded pictures, the simulation and its drawing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Golden.h"
#include "stage/base/Log.h"
#include "stage/base/Random.h"
#include "stage/core/FileUtils.h"
#include "stage/nodes/Node.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/PlistParser.h"
#include "stage/render/Image.h"
#include "stage/render/Texture2D.h"
#include "stage/render/TextureCache.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

// Wraps a body in the XML declaration and the plist element. The body goes in unescaped, so
// callers pass finished markup. An empty body leaves a plist element holding nothing but line
// breaks.
std::string plistOf(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Writes the entries in the order given and drops nothing, so a repeated key would appear twice.
// Each value must already be a complete element, which is how the result of another dictOf call
// can be nested as a value.
std::string dictOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string s = "<dict>";
    for (const auto& [k, v] : entries) s += "<key>" + k + "</key>" + v;
    return s + "</dict>";
}

// std::to_string prints six fixed decimals and no exponent: 1e12 becomes 1000000000000.000000.
// Large test values therefore reach the parser as plain digits.
std::string real(double v) { return "<real>" + std::to_string(v) + "</real>"; }

// Packs each three bytes into 24 bits and emits four characters of 6 bits each. Leftover bytes are
// padded with '=' so the length is a multiple of four: "hello" is one full group plus two bytes
// and gives "aGVsbG8=".
std::string base64(const std::vector<uint8_t>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Adding 2 to i, rather than subtracting from the unsigned size, keeps inputs shorter than
    // three bytes from wrapping around. The loop then simply does not run.
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        // s has to be signed: it goes 18, 12, 6, 0 and ends the loop at -6.
        for (int s = 18; s >= 0; s -= 6) out += abc[(v >> s) & 63];
    }
    // One byte left over, for example with 4 bytes in, where the loop stops at i = 3. Its 8 bits
    // fill two characters, and two '=' complete the group.
    if (i + 1 == in.size()) {
        uint32_t v = in[i] << 16;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        // Two bytes left over, as with 5 bytes in. Their 16 bits need three characters, the last
        // one carrying two zero bits.
        uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::vector<uint8_t> gzip(const std::vector<uint8_t>& in) {
    z_stream zs{};
    // 15 is the largest window size and the added 16 makes zlib write a gzip header and trailer
    // instead of its own format.
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound is asked after deflateInit2 so that it accounts for the chosen settings. With
    // that much room a single deflate call with Z_FINISH can reach Z_STREAM_END, and no output
    // loop is needed.
    std::vector<uint8_t> out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer from its worst-case size to the bytes really written, otherwise zeros would
    // trail the gzip stream.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Encodes a picture of one colour in memory. Tests either write the bytes to a file or embed them
// in a definition, and tell pictures apart by their width.
std::vector<uint8_t> pngBytes(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Image img(w, h);
    img.fillRect(0, 0, w, h, r, g, b, a);
    std::vector<uint8_t> out;
    EXPECT_TRUE(img.encodePng(out));
    return out;
}

// A temporary folder on the search path, removed afterwards.
class ParticleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs that happen at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("fezzy_particles_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // The paths are saved before the temporary folder is added, so that TearDown can put back
        // exactly the earlier list.
        saved_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(dir_.string(), true);
        // Several tests use the name dot.png. Emptying the cache stops a picture loaded by an
        // earlier test from standing in for the one this test writes.
        TextureCache::getInstance()->removeAllTextures();
        TextureCache::getInstance()->resetFailureLog();
        // Emission draws on the shared random generator, so a fixed seed gives each test the same
        // start whatever ran before it.
        Random::instance().seed(7);
    }
    void TearDown() override {
        FileUtils::getInstance()->setSearchPaths(saved_);
        TextureCache::getInstance()->removeAllTextures();
        fs::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary: it is flushed and closed at the end of the statement, so the
        // file is complete before the next line can load it. Binary mode keeps line breaks
        // unchanged.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir_;
    std::vector<std::string> saved_;
};

// A gravity emitter of 50 particles living 1 s, shooting straight up at 100 points a second.
std::vector<std::pair<std::string, std::string>> fountain() {
    // The texture name must stay the last entry, because tests swap the picture through
    // entries.back(). No emission rate is given, so the system derives it as 50 particles / 1 s.
    // Duration -1 means emission does not stop by itself.
    return {{"maxParticles", real(50)},        {"particleLifespan", real(1)}, {"duration", real(-1)},
            {"angle", real(90)},               {"speed", real(100)},          {"emitterType", real(0)},
            {"startParticleSize", real(8)},    {"finishParticleSize", real(2)},
            {"startColorRed", real(1)},        {"startColorGreen", real(0.5)}, {"startColorBlue", real(0)},
            {"startColorAlpha", real(1)},      {"finishColorAlpha", real(0)},
            {"blendFuncSource", real(770)},    {"blendFuncDestination", real(771)},
            {"textureFileName", "<string>dot.png</string>"}};
}

TEST(PlistParserTest, ParsesTheValueKinds) {
    const std::string text = plistOf(dictOf({{"r", real(2.5)}, {"i", "<integer>-7</integer>"},
                                             {"t", "<true/>"}, {"s", "<string>hello</string>"},
                                             {"a", "<array><real>1</real><string>x</string></array>"},
                                             {"d", dictOf({{"inner", real(3)}})}}));
    PlistValue root;
    std::string error;
    ASSERT_TRUE(parsePlist(reinterpret_cast<const uint8_t*>(text.data()), text.size(), root, error)) << error;
    EXPECT_DOUBLE_EQ(root.find("r")->asNumber(), 2.5);
    EXPECT_DOUBLE_EQ(root.find("i")->asNumber(), -7);
    // A boolean element has no text; true reads as the number 1.
    EXPECT_DOUBLE_EQ(root.find("t")->asNumber(), 1);
    EXPECT_EQ(root.find("s")->asString(), "hello");
    ASSERT_EQ(root.find("a")->array().size(), 2u);
    EXPECT_EQ(root.find("a")->array()[1].asString(), "x");
    EXPECT_DOUBLE_EQ(root.find("d")->find("inner")->asNumber(), 3);
    // An absent key gives a null pointer, not an empty value, so code that reads optional keys has
    // to check before dereferencing.
    EXPECT_EQ(root.find("missing"), nullptr);
}

TEST(PlistParserTest, RejectsMalformedInputWithAReason) {
    struct Case { const char* name; std::string text; const char* reason; };
    // The last case keeps 60 characters: 39 for the declaration and its line break, 21 for the
    // opening plist tag. The element is never closed, so the XML itself is broken before any value
    // is looked at.
    const Case cases[] = {
        {"not xml", "this is not xml <<<", "XML error"},
        {"empty", "", "empty"},
        {"no plist root", "<dict><key>a</key><real>1</real></dict>", "no <plist>"},
        {"empty plist", plistOf(""), "empty"},
        {"key without value", plistOf("<dict><key>a</key></dict>"), "no value"},
        {"bad real", plistOf(dictOf({{"a", "<real>1.5abc</real>"}})), "bad <real>"},
        {"unknown element", plistOf(dictOf({{"a", "<float>1</float>"}})), "unknown element"},
        {"value without key", plistOf("<dict><real>1</real></dict>"), "expected <key>"},
        {"truncated", plistOf(dictOf({{"a", real(1)}})).substr(0, 60), "XML error"},
    };
    for (const Case& c : cases) {
        PlistValue root;
        std::string error;
        EXPECT_FALSE(parsePlist(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size(), root, error))
            << c.name;
        // The reason is matched as a part of the message, which leaves the parser free to add
        // details such as a position or a key.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(PlistParserTest, Base64AndInflate) {
    std::vector<uint8_t> out;
    // The line break inside the text has to be skipped, since long data in a plist is usually
    // wrapped.
    ASSERT_TRUE(decodeBase64("aGVs\nbG8=", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "hello");
    // Three ways to be invalid: a character outside the alphabet, a lone character whose 6 bits
    // cannot make a byte, and more data after the padding.
    EXPECT_FALSE(decodeBase64("aGVsbG8*", out));
    EXPECT_FALSE(decodeBase64("a", out));
    EXPECT_FALSE(decodeBase64("aGU=bG8=", out));

    std::vector<uint8_t> data(10000);
    // The values wrap at 256 and repeat every 256 bytes, so the data packs well and unpacks to far
    // more than its packed size.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> packed = gzip(data), unpacked;
    ASSERT_TRUE(inflateData(packed, unpacked, 1 << 20));
    EXPECT_EQ(unpacked, data);
    // The limit applies to the unpacked size: 10000 bytes exceed 100, although the stream itself
    // is intact.
    EXPECT_FALSE(inflateData(packed, unpacked, 100)) << "larger than the limit";
    // Half a stream never reaches its end marker, so it must fail even with ample room. This comes
    // last because it destroys the packed data used above.
    packed.resize(packed.size() / 2);
    EXPECT_FALSE(inflateData(packed, unpacked, 1 << 20)) << "truncated";
}

TEST(ParticleConfigTest, BlendFactorsOutsideTheKnownOnesFallBackToTheAlphaBlend) {
    // 4294967296 would wrap to 0 (a valid but invisible blend) if converted before the check.
    struct Case { double src, dst; BlendFunc expected; bool warned; };
    const BlendFunc alpha = BlendFunc::straightAlpha();
    const Case cases[] = {
        {770, 1, {blend::kSrcAlpha, blend::kOne}, false},
        {1, 771, {blend::kOne, blend::kOneMinusSrcAlpha}, false},
        {-1, 771, alpha, true},
        {4294967296.0, 771, alpha, true},
        {770, 1e12, alpha, true},
        {5, 771, alpha, true},
    };
    for (const Case& c : cases) {
        // maxParticles is included because a definition without it is rejected before the blend
        // factors could matter.
        const std::string text = plistOf(dictOf({{"maxParticles", real(10)},
                                                 {"blendFuncSource", real(c.src)},
                                                 {"blendFuncDestination", real(c.dst)}}));
        PlistValue root;
        std::string error;
        ASSERT_TRUE(parsePlist(reinterpret_cast<const uint8_t*>(text.data()), text.size(), root, error));
        // Cleared for each case, or a warning from an earlier one would still be found and hide a
        // missing or unwanted one here.
        LogTail::instance().clear();
        ParticleConfig config;
        // An unknown factor is not a load error: the call succeeds, the config gets the alpha
        // blend and a warning is logged. For example, 5 / 771 loads as the straight alpha blend.
        EXPECT_TRUE(loadParticleConfig(root, config, error)) << error;
        EXPECT_EQ(config.blend.src, c.expected.src) << c.src << " / " << c.dst;
        EXPECT_EQ(config.blend.dst, c.expected.dst) << c.src << " / " << c.dst;
        EXPECT_EQ(LogTail::instance().contains("PARTICLE: unknown blend factors"), c.warned) << c.src;
    }
}

TEST_F(ParticleFiles, BadFilesLogAndGiveASystemThatShowsNothing) {
    write("broken.plist", "<plist><dict><key>maxParticles</key>");
    write("nomax.plist", plistOf(dictOf({{"particleLifespan", real(1)}})));
    write("huge.plist", plistOf(dictOf({{"maxParticles", real(1e9)}})));
    write("notdict.plist", plistOf("<array/>"));
    struct Case { const char* file; const char* logged; };
    const Case cases[] = {
        {"broken.plist", "PARTICLE: malformed broken.plist"},
        {"nomax.plist", "PARTICLE: malformed nomax.plist: \"maxParticles\" is missing"},
        {"huge.plist", "PARTICLE: malformed huge.plist: \"maxParticles\" out of range"},
        {"notdict.plist", "PARTICLE: malformed notdict.plist: the root is not a dict"},
        {"absent.plist", "PARTICLE: cannot read absent.plist"},
    };
    for (const Case& c : cases) {
        LogTail::instance().clear();
        RefPtr<ParticleSystem> ps(ParticleSystem::create(c.file));
        // Even a file that cannot be read yields an object, so callers may use the result without
        // a null check; isValid tells the difference.
        ASSERT_TRUE(ps) << c.file;
        EXPECT_FALSE(ps->isValid()) << c.file;
        EXPECT_TRUE(LogTail::instance().contains(c.logged)) << c.file;
        ps->update(0.5f);
        // Turning emission up explicitly must not bring an invalid system to life, hence an update
        // both before and after.
        ps->setLife(1);
        ps->update(0.5f);
        EXPECT_EQ(ps->getParticleCount(), 0u) << c.file;
        // NullRenderer counts what is submitted, which lets the test check drawing without a
        // graphics context.
        NullRenderer r;
        r.beginFrame({});
        ps->visit(r, AffineTransform::identity());
        r.endFrame();
        EXPECT_EQ(r.stats().quads, 0u) << c.file;
    }
}

TEST_F(ParticleFiles, TextureFromFileOrEmbeddedData) {
    writeBytes("dot.png", pngBytes(4, 4, 255, 255, 255, 255));
    const std::vector<uint8_t> png = pngBytes(6, 3, 0, 255, 0, 255);
    struct Case { const char* name; std::string data; std::string file; int width; };
    // The embedded names exist nowhere on disk, so a width of 6 can come only from the decoded
    // data, while 4 identifies dot.png.
    const Case cases[] = {
        {"file beside the definition", "", "dot.png", 4},
        {"plain base64", base64(png), "embedded_plain.png", 6},
        {"gzip base64", base64(gzip(png)), "embedded_gzip.png", 6},
    };
    for (const Case& c : cases) {
        auto entries = fountain();
        entries.back().second = "<string>" + c.file + "</string>";
        if (!c.data.empty()) entries.push_back({"textureImageData", "<string>" + c.data + "</string>"});
        write("t.plist", plistOf(dictOf(entries)));
        RefPtr<ParticleSystem> ps(ParticleSystem::create("t.plist"));
        ASSERT_TRUE(ps->isValid()) << c.name;
        ASSERT_NE(ps->getTexture(), nullptr) << c.name;
        EXPECT_EQ(ps->getTexture()->width(), c.width) << c.name;
        // All cases reuse t.plist; an empty cache makes the next one load its own picture.
        TextureCache::getInstance()->removeAllTextures();
    }

    // Corrupt embedded data: logged, the system still runs without a picture.
    auto entries = fountain();
    entries.back().second = "<string>nothere.png</string>";
    // 0x1f 0x8b is the gzip signature, but the method byte after it is 1 where gzip requires 8.
    // The base64 step succeeds and the failure comes from inflating.
    entries.push_back({"textureImageData", "<string>" + base64({0x1f, 0x8b, 1, 2, 3}) + "</string>"});
    write("bad.plist", plistOf(dictOf(entries)));
    LogTail::instance().clear();
    RefPtr<ParticleSystem> ps(ParticleSystem::create("bad.plist"));
    EXPECT_TRUE(ps->isValid());
    EXPECT_EQ(ps->getTexture(), nullptr);
    EXPECT_TRUE(LogTail::instance().contains("PARTICLE: bad.plist: cannot inflate textureImageData"));
}

TEST_F(ParticleFiles, EmissionLifeAndDuration) {
    writeBytes("dot.png", pngBytes(4, 4, 255, 255, 255, 255));
    write("f.plist", plistOf(dictOf(fountain())));
    RefPtr<ParticleSystem> ps(ParticleSystem::create("f.plist"));
    ASSERT_TRUE(ps->isValid());
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 50) << "max particles / life when the file has no rate";
    const float dt = 1.f / 60;
    for (int i = 0; i < 30; ++i) ps->update(dt);
    EXPECT_NEAR(static_cast<float>(ps->getParticleCount()), 25, 1) << "half a second at 50 a second";
    for (int i = 0; i < 120; ++i) ps->update(dt);
    EXPECT_LE(ps->getParticleCount(), 50u) << "never above maxParticles";
    // At 50 births a second and a life of 1 s the count settles near 50. The small allowance
    // covers births and deaths that fall in different steps.
    EXPECT_GE(ps->getParticleCount(), 48u);

    // Life -1: what lives dies within its second and nothing new appears.
    ps->setLife(-1);
    // 70 steps are about 1.17 s, longer than the 1 s any particle lives.
    for (int i = 0; i < 70; ++i) ps->update(dt);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    // Back to 1: emission resumes at its rate, without a burst of saved-up particles.
    ps->setLife(1);
    // One step is worth 50 / 60, about 0.83 of a particle. Had the pause been saved up, some 58
    // would be due at once.
    ps->update(dt);
    EXPECT_LE(ps->getParticleCount(), 2u);
    for (int i = 0; i < 29; ++i) ps->update(dt);
    EXPECT_NEAR(static_cast<float>(ps->getParticleCount()), 25, 1);

    // A finite duration stops emitting; the living ones finish.
    ps->setDuration(0.2f);
    // Restarts the clock so that the new duration counts from zero: 0.2 s at 50 a second gives
    // about 10 particles. They are all still alive at 0.5 s, when emission has already stopped.
    ps->resetSystem();
    for (int i = 0; i < 30; ++i) ps->update(dt);
    EXPECT_FALSE(ps->isActive());
    EXPECT_NEAR(static_cast<float>(ps->getParticleCount()), 10, 1);
    for (int i = 0; i < 70; ++i) ps->update(dt);
    EXPECT_EQ(ps->getParticleCount(), 0u);

    // A burst that removes itself once its last particle died.
    RefPtr<Node> parent(Node::create());
    parent->addChild(ps.get());
    ps->setAutoRemoveOnFinish(true);
    // The previous run has finished, so it must be started again to have a last particle whose
    // death triggers the removal.
    ps->resetSystem();
    for (int i = 0; i < 30; ++i) ps->update(dt);
    EXPECT_EQ(ps->getParent(), parent.get()) << "still showing its particles";
    for (int i = 0; i < 70; ++i) ps->update(dt);
    // The RefPtr still owns the system after the parent lets go of it, which is why it can be
    // asked for its parent here.
    EXPECT_EQ(ps->getParent(), nullptr);
}

// The centres of what the system draws, in window points.
std::vector<Vec2> drawnCentres(ParticleSystem* ps) {
    // Records quads on their way to the renderer and forwards them to the base class, whose
    // statistics the batch check below reads. A centre is the midpoint of the diagonal from bottom
    // left to top right, which stays correct when a quad is rotated or scaled.
    struct Capture : NullRenderer {
        std::vector<Vec2> centres;
        void drawQuads(Texture2D* t, BlendFunc b, const Quad* q, size_t n) override {
            NullRenderer::drawQuads(t, b, q, n);
            for (size_t i = 0; i < n; ++i)
                centres.push_back((q[i].bl.position + q[i].tr.position) / 2);
        }
    } r;
    r.beginFrame({});
    ps->visit(r, AffineTransform::identity());
    r.endFrame();
    EXPECT_LE(r.stats().drawCalls, 1u) << "all particles in one batch";
    return r.centres;
}

TEST_F(ParticleFiles, SeededRunsRepeatAndParticlesStayWhereTheyWereBorn) {
    auto entries = fountain();
    entries.push_back({"sourcePositionVariancex", real(20)});
    entries.push_back({"angleVariance", real(30)});
    write("f.plist", plistOf(dictOf(entries)));
    auto run = [&](bool moveAway) {
        // Seeded before the system is created, so that random numbers drawn at any point of its
        // life repeat as well.
        Random::instance().seed(42);
        RefPtr<ParticleSystem> ps(ParticleSystem::create("f.plist"));
        ps->setPosition(100, 100);
        for (int i = 0; i < 20; ++i) ps->update(1.f / 60);
        // Moved after the last update and before drawing, so the shift has to be compensated when
        // the quads are built, without a simulation step in between.
        if (moveAway) ps->setPosition(300, 300);
        return drawnCentres(ps.get());
    };
    std::vector<Vec2> a = run(false), b = run(false), moved = run(true);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), moved.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Equal seeds repeat the same arithmetic, so the match is exact. The moved run goes
        // through different offsets and may differ by rounding, hence its tolerance.
        EXPECT_EQ(a[i], b[i]) << "same seed, same particle " << i;
        EXPECT_NEAR(a[i].x, moved[i].x, 1e-3) << "a free particle ignores the emitter's later moves";
        EXPECT_NEAR(a[i].y, moved[i].y, 1e-3);
        EXPECT_NEAR(a[i].x, 100, 20 + 100 * 0.5f * 0.34f * 20 / 60 + 1);
        // With 30 degrees of variance around 90 the angle lies between 60 and 120, so the upward
        // speed is at least 100 * sin 60, about 87.
        EXPECT_GT(a[i].y, 100) << "shot upwards";
    }
}

TEST_F(ParticleFiles, RadiusModeSpiralsFromMaxToMinRadius) {
    write("r.plist", plistOf(dictOf({{"maxParticles", real(1)}, {"particleLifespan", real(1)},
                                     {"emitterType", real(1)}, {"maxRadius", real(100)},
                                     {"minRadius", real(0)}, {"rotatePerSecond", real(90)},
                                     {"angle", real(0)}, {"emissionRate", real(100)}})));
    RefPtr<ParticleSystem> ps(ParticleSystem::create("r.plist"));
    // A rate of 100 makes two particles due in 0.02 s, but maxParticles holds the count at one, so
    // the rest of the test follows a single particle.
    ps->update(0.02f);   // one particle born at radius 100, angle 0
    ASSERT_EQ(ps->getParticleCount(), 1u);
    for (int i = 0; i < 25; ++i) ps->update(0.02f);   // 0.5 s later: radius ~50, turned ~45 degrees
    std::vector<Vec2> c = drawnCentres(ps.get());
    ASSERT_EQ(c.size(), 1u);
    // The system was never moved from the origin, so the centre's length is the radius and its
    // direction the angle. One step changes them by 2 points and 1.8 degrees, so a tolerance of 3
    // absorbs a step more or less.
    const float radius = std::sqrt(c[0].x * c[0].x + c[0].y * c[0].y);
    EXPECT_NEAR(radius, 50, 3);
    EXPECT_NEAR(std::atan2(c[0].y, c[0].x) * 180 / 3.14159f, 45, 3);
}

class ParticleGolden : public test::GlTest {};

TEST_F(ParticleGolden, FountainAfterHalfASecond) {
    useFrame(64, 64, Size(64, 64));
    Image dot(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The centre of pixels 0 to 7 is 3.5. Alpha falls linearly from there: the middle
            // pixels, at distance 0.71, get 209. The d < 4 test keeps the corners, at 4.95, from
            // converting a negative number to a byte.
            float d = std::hypot(x - 3.5f, y - 3.5f);
            dot.fillRect(x, y, 1, 1, 255, 255, 255, d < 4 ? static_cast<uint8_t>(255 * (1 - d / 4)) : 0);
        }
    RefPtr<Texture2D> tex(Texture2D::createWithImage(dot));
    ParticleConfig c;
    c.maxParticles = 40;
    // Lives range from 0.6 to 1 s, so nothing dies within the half second simulated.
    c.life = 0.8f;
    c.lifeVar = 0.2f;
    c.angle = 90;
    c.angleVar = 25;
    c.speed = 60;
    c.speedVar = 10;
    c.gravity = {0, -60};
    c.startSize = 10;
    c.endSize = 3;
    c.startColor = {1, 0.6f, 0.1f, 1};
    c.endColor = {1, 0.1f, 0.4f, 0.2f};
    // About 25 particles are born in that half second, below the maximum of 40, so the cap does
    // not shape the picture.
    c.emissionRate = 50;
    c.blend = BlendFunc::straightAlpha();
    Random::instance().seed(2024);
    RefPtr<ParticleSystem> ps(ParticleSystem::createWithConfig(c, tex.get()));
    // Near the bottom edge, to leave room for the rise: straight up at 60 against gravity 60, a
    // particle climbs 30 - 7.5 = 22.5 points in 0.5 s.
    ps->setPosition(32, 12);
    for (int i = 0; i < 30; ++i) ps->update(1.f / 60);
    renderer().beginFrame({0.05f, 0.05f, 0.15f, 1});
    ps->visit(renderer(), AffineTransform::identity());
    renderer().endFrame();
    EXPECT_TRUE(test::matchesGolden(frame(), "particles_fountain", 3, 4));
}

}  // namespace
}  // namespace stage

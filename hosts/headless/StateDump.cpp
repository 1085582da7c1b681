/*
 * Builds a JSON picture of the running game by reading the engine's singletons and walking the
 * node tree. dumpState gathers the whole; dumpNode recurses through the nodes, with nodeKind
 * choosing which extra fields a node gets. settledScene picks the scene for both the tree and the
 * reported class name, so the two agree during a transition. Reading changes nothing in the game;
 * the one thing moved is the caller's log mark. Floats pass through r4 on their way out, which
 * keeps the output short and comparable between runs.
 */
#include "hosts/headless/StateDump.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string_view>

#include "game/app/Globals.h"
#include "stage/base/Clock.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/core/FileUtils.h"
#include "stage/core/TransitionScene.h"
#include "stage/net/HttpClient.h"
#include "stage/nodes/Label.h"
#include "stage/nodes/Layer.h"
#include "stage/nodes/LayerColor.h"
#include "stage/nodes/Menu.h"
#include "stage/nodes/MenuItem.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/ProgressTimer.h"
#include "stage/nodes/RenderTexture.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/Sprite.h"
#include "stage/platform/Services.h"
#include "stage/render/Renderer.h"
#include "stage/render/Texture2D.h"

namespace hosts {

using nlohmann::json;

namespace {

// Floats printed through double show their binary noise (0.3f is 0.30000001192...); four decimals are
// finer than anything a dump is read for.
double r4(double v) {
    // 0.3f arrives as 0.30000001192, becomes 3000.0001192, rounds to 3000 and leaves as 0.3.
    const double r = std::round(v * 10000.0) / 10000.0;
    // A small negative such as -0.00003 scales to -0.3 and rounds to negative zero, which compares
    // equal to 0 and is replaced here.
    return r == 0 ? 0.0 : r;  // no "-0.0"
}

json pair(float a, float b) {
    return json::array({r4(a), r4(b)});
}

json rect(const stage::Rect& r) {
    return json::array({r4(r.origin.x), r4(r.origin.y), r4(r.size.width), r4(r.size.height)});
}

// The picture's name as the game asked for it: the path under the asset folder it was found in.
std::string pictureName(const stage::Texture2D* texture) {
    if (!texture) return {};
    const std::string& path = texture->path();
    if (path.empty()) return {};
    // The first folder that is a prefix of the path wins, so the order of the search paths matters
    // when one folder lies inside another.
    for (const std::string& dir : stage::FileUtils::getInstance()->getSearchPaths()) {
        // These two name no folder to strip; an empty one would also make the back() call below
        // undefined.
        if (dir.empty() || dir == ".") continue;
        std::string prefix = dir;
        // The closing slash makes the match end at a folder boundary: "assets" must not match
        // "assets2/a.png". With "assets/hd", the path "assets/hd/ui/a.png" gives "ui/a.png".
        if (prefix.back() != '/') prefix += '/';
        if (path.compare(0, prefix.size(), prefix) == 0) return path.substr(prefix.size());
    }
    // Under none of the folders: the bare file name is used, so the machine's own directories stay
    // out of the dump.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The particle definition a system was made from (null for one built from a config in code).
json particleFile(const stage::ParticleSystem* p) {
    if (p->getFile().empty()) return nullptr;
    return p->getFile();
}

// Rounds every float inside a value the engine built (volumes, start times).
json rounded(json v) {
    // Integers, strings, booleans and null fall through unchanged; only floating-point values are
    // rounded.
    if (v.is_number_float()) return r4(v.get<double>());
    // Structured means array or object; iterating an object visits its values, so the keys are
    // left alone. The argument is a copy, and the caller's value stays as it was.
    if (v.is_structured())
        for (auto& item : v) item = rounded(item);
    return v;
}

json spritePicture(const stage::Node* shown) {
    // The cast also accepts a null node and yields null, so a menu item showing no image needs no
    // check of its own. A sprite without a texture, or whose texture has no path, gives null too.
    const auto* sprite = dynamic_cast<const stage::Sprite*>(shown);
    if (!sprite) return nullptr;
    const std::string name = pictureName(sprite->getTexture());
    if (name.empty()) return nullptr;
    return name;
}

}  // namespace

// Subclasses match their engine base, so a game class derived from Sprite reports "Sprite" and its
// own name goes into the "class" field. The results are string literals, which callers may keep
// without copying.
const char* nodeKind(const stage::Node* node) {
    // Most derived first: a Label is a Sprite and a Menu is a Layer.
    if (dynamic_cast<const stage::ParticleSystem*>(node)) return "ParticleSystem";
    if (dynamic_cast<const stage::ProgressTimer*>(node)) return "ProgressTimer";
    if (dynamic_cast<const stage::RenderTexture*>(node)) return "RenderTexture";
    if (dynamic_cast<const stage::Label*>(node)) return "Label";
    if (dynamic_cast<const stage::MenuItem*>(node)) return "MenuItem";
    if (dynamic_cast<const stage::Menu*>(node)) return "Menu";
    if (dynamic_cast<const stage::LayerColor*>(node)) return "LayerColor";
    if (dynamic_cast<const stage::Layer*>(node)) return "Layer";
    if (dynamic_cast<const stage::Sprite*>(node)) return "Sprite";
    if (dynamic_cast<const stage::Scene*>(node)) return "Scene";
    return "Node";
}

// The node must not be null. Common fields are written for every kind; the branch on kind adds the
// few that only some have. The static casts in it are sound because nodeKind has already
// established the type with a dynamic cast.
json dumpNode(const stage::Node* node) {
    json out;
    const std::string_view kind = nodeKind(node);
    out["type"] = kind;
    const std::string cls = node->className();
    if (!cls.empty()) out["class"] = cls;

    if (kind == "Sprite") {
        out["picture"] = spritePicture(node);
    } else if (kind == "MenuItem") {
        // A menu item that is not sprite based has no shown image to name, so its picture is null.
        const auto* item = dynamic_cast<const stage::MenuItemSprite*>(node);
        out["picture"] = item ? spritePicture(item->getShownImage()) : json(nullptr);
    } else if (kind == "Label") {
        out["text"] = static_cast<const stage::Label*>(node)->getString();
    } else if (kind == "ParticleSystem") {
        const auto* p = static_cast<const stage::ParticleSystem*>(node);
        out["file"] = particleFile(p);
        out["life"] = r4(p->getLife());
    } else if (kind == "ProgressTimer") {
        out["percentage"] = r4(static_cast<const stage::ProgressTimer*>(node)->getPercentage());
    }

    out["tag"] = node->getTag();
    out["z"] = node->getZOrder();
    out["x"] = r4(node->getPosition().x);
    out["y"] = r4(node->getPosition().y);
    out["anchor"] = pair(node->getAnchorPoint().x, node->getAnchorPoint().y);
    out["scale"] = pair(node->getScaleX(), node->getScaleY());
    out["rotation"] = r4(node->getRotation());
    out["visible"] = node->isVisible();
    out["opacity"] = node->getOpacity();
    const stage::Color3B c = node->getColor();
    out["color"] = json::array({c.r, c.g, c.b});
    // Asked again apart from kind, because a Label is a Sprite as well and can be flipped; nodes
    // that are not sprites report [false, false].
    const auto* sprite = dynamic_cast<const stage::Sprite*>(node);
    out["flip"] = json::array({sprite && sprite->isFlipX(), sprite && sprite->isFlipY()});
    out["size"] = pair(node->getContentSize().width, node->getContentSize().height);
    out["box"] = rect(node->boundingBox());
    const stage::Size size = node->getContentSize();
    // The node's own rectangle starts at (0, 0) in its local space whatever the anchor; the
    // transform carries it through all the parents, unlike "box", which stops at the direct
    // parent.
    out["world"] = rect(node->nodeToWorldTransform().apply(stage::Rect(0, 0, size.width, size.height)));
    out["actions"] = node->getNumberOfRunningActions();
    json children = json::array();
    for (const stage::Node* child : node->getChildren()) children.push_back(dumpNode(child));
    out["children"] = std::move(children);
    return out;
}

const stage::Scene* settledScene(const stage::Scene* running) {
    const stage::Scene* scene = running;
    // A transition may wrap another one; the scene that will stay is the innermost incoming one.
    while (const auto* t = dynamic_cast<const stage::TransitionScene*>(scene)) {
        // A transition without an incoming scene is returned itself, so a null result means only
        // that nothing was running.
        if (!t->getInScene()) break;
        scene = t->getInScene();
    }
    return scene;
}

std::string sceneClassName(const stage::Scene* running) {
    const stage::Scene* scene = settledScene(running);
    if (!scene) return {};
    // First in, first out: all nodes of one depth are tested before any deeper one, so a layer's
    // class is found before that of a sprite inside another layer.
    std::deque<const stage::Node*> queue{scene};
    while (!queue.empty()) {
        const stage::Node* n = queue.front();
        queue.pop_front();
        std::string cls = n->className();
        if (!cls.empty()) return cls;
        for (const stage::Node* child : n->getChildren()) queue.push_back(child);
    }
    return {};
}

json dumpGlobals() {
    // Starts as an object so that an empty table prints as {} and not null.
    json out = json::object();
    for (const game::GlobalEntry& g : game::globalsTable()) {
        if (g.value)
            out[g.name] = *g.value;
        else if (g.floatValue)
            out[g.name] = r4(*g.floatValue);
    }
    return out;
}

std::string jsonText(const json& value, int indent) {
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

unsigned nextHttpRequestId() {
    // With ids 4 and 5 listed the result is 6; with none listed it is 0, which as dumpState's
    // `firstHttpRequest` lets every request through.
    unsigned next = 0;
    for (const stage::HttpClient::RequestInfo& r : stage::HttpClient::getInstance()->requests())
        next = std::max(next, r.id + 1);
    return next;
}

json dumpRender() {
    stage::RenderStats stats;
    // Without a renderer the figures keep their default values, while the texture counts below are
    // still read.
    if (const stage::Renderer* renderer = stage::Director::getInstance()->getRenderer())
        stats = renderer->stats();
    const stage::Texture2D::Residency resident = stage::Texture2D::resident();
    return {{"draw_calls", stats.drawCalls}, {"quads", stats.quads},
            {"triangles", stats.triangles},  {"texture_switches", stats.textureSwitches},
            {"textures", resident.count},    {"texture_bytes", resident.bytes},
            {"overdraw", r4(stats.overdraw())}};
}

std::string renderStatsLine() {
    // The keys listed below must all exist in dumpRender's object: indexing a const json with a
    // missing key is undefined. The list also fixes the order, since json objects sort their keys
    // by name.
    const json r = dumpRender();
    std::string cls = sceneClassName(stage::Director::getInstance()->getRunningScene());
    std::string line = "STATS: frame " + std::to_string(stage::Director::getInstance()->getTotalFrames()) +
                       " scene " + (cls.empty() ? std::string("none") : cls);
    for (const char* key :
         {"draw_calls", "quads", "triangles", "texture_switches", "textures", "texture_bytes", "overdraw"})
        line += std::string(" ") + key + " " + r[key].dump();
    return line;
}

json dumpState(uint64_t& logMark, unsigned firstHttpRequest) {
    stage::Director* director = stage::Director::getInstance();
    json out;
    out["frame"] = director->getTotalFrames();
    out["time"] = r4(director->getClock().now());
    const stage::Scene* running = director->getRunningScene();
    const std::string cls = sceneClassName(running);
    out["scene"] = cls.empty() ? json(nullptr) : json(cls);
    out["in_transition"] = director->isInTransition();
    out["globals"] = dumpGlobals();
    out["window"] = pair(director->getWinSize().width, director->getWinSize().height);
    out["frame_size"] = pair(director->getFrameSize().width, director->getFrameSize().height);
    out["fit"] = stage::resolutionPolicyName(director->getPolicyInForce());
    out["visible_rect"] = rect(director->getVisibleRect());
    // A transition holds its two scenes outside its children; the tree shown is the incoming scene's.
    const stage::Scene* settled = settledScene(running);
    out["tree"] = settled ? dumpNode(settled) : json(nullptr);
    out["audio"] = rounded(stage::dumpAudioState());
    out["platform"] = stage::dumpPlatformState();
    json http = json::array();
    for (const stage::HttpClient::RequestInfo& r : stage::HttpClient::getInstance()->requests())
        if (r.id >= firstHttpRequest) http.push_back({{"url", r.url}, {"tag", r.tag}, {"state", r.state}});
    out["http"] = std::move(http);
    out["render"] = dumpRender();
    json log = json::array();
    // Read last, so lines logged while the parts above were gathered land in this dump. The mark
    // moves with each line copied; with no new lines it stays put and "log" is [].
    for (const stage::LogLine& line : stage::LogTail::instance().since(logMark)) {
        log.push_back("[" + std::string(stage::logLevelName(line.level)) + "] " + line.text);
        logMark = line.sequence;
    }
    out["log"] = std::move(log);
    return out;
}

}  // namespace hosts

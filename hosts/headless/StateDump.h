#pragma once
// StateDump: the whole observable state of the running game as one JSON object, for scripts and tests.
//
//   frame          frames run since launch
//   time           virtual seconds on the frame clock
//   scene          class name of the running scene's game layer (the incoming scene's during a transition),
//                  null when no scene runs or none of its nodes is a game class
//   in_transition  whether a scene transition runs
//   globals        every process-wide global of the game by name
//   window         [320, 480]: the window in points;  frame_size: [w, h], the surface in pixels
//   fit            the fit in force, "crop", "show-all" or "expand" (auto has decided);  visible_rect:
//                  [x, y, w, h], what the surface shows in window points (expand: all of it, past the window)
//   tree           the running scene's nodes (see dumpNode; during a transition the incoming scene's), null
//                  when no scene runs
//   audio          {music {file, loop, state}, music_volume, effects_volume, effects [{id, file, loop, state,
//   time}]}
//   platform       {opened_urls, static_calls [{class, method, signature}]}
//   http           [{url, tag, state}]
//   render         the last frame's draw calls, quads, triangles and texture switches, and the textures on
//   the
//                  GPU with their bytes (see dumpRender)
//   log            the log lines since the previous dump ("[info] text", as on standard error)

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace stage {
class Node;
class Scene;
}  // namespace stage

namespace hosts {

// One node and its children: type (Scene, Layer, LayerColor, Sprite, Menu, MenuItem, Label, ParticleSystem,
// ProgressTimer, RenderTexture or Node), class (game classes only), picture (sprites and menu items), text
// (labels), file and life (particles), percentage (progress timers), tag, z, x, y (points in the parent),
// anchor, scale [x, y], rotation (degrees clockwise), visible, opacity (0..255), color [r, g, b],
// flip [x, y], size [w, h], box [x, y, w, h] (in the parent), world [x, y, w, h] (window points), actions
// (running count), children.
nlohmann::json dumpNode(const stage::Node* node);

// The engine kind of a node, one of the names above.
const char* nodeKind(const stage::Node* node);

// The scene that stays: the running one, or the innermost incoming scene while a transition runs.
const stage::Scene* settledScene(const stage::Scene* running);

// The class of the scene's game layer: the first node, breadth first, with a game class name; during a
// transition the incoming scene is searched. Empty when there is none.
std::string sceneClassName(const stage::Scene* running);

// {"name": value} for every entry of the game's globals table.
nlohmann::json dumpGlobals();

// The renderer's figures of the last finished frame and the textures on the GPU now: {draw_calls, quads,
// triangles, texture_switches, textures, texture_bytes}.
nlohmann::json dumpRender();
// The same as one line: "STATS: frame 12 scene MainView draw_calls 9 quads 40 triangles 0 texture_switches 8
// textures 11 texture_bytes 14680064".
std::string renderStatsLine();

// The whole state. `logMark` is the last log sequence already dumped; it moves to the newest line. The
// http part lists the requests with an id of at least `firstHttpRequest` (the process-wide client outlives
// a run).
nlohmann::json dumpState(uint64_t& logMark, unsigned firstHttpRequest = 0);

// The JSON text of a dump (or any value the game writes as JSON): `indent` spaces a level, -1 for one line.
// Text that is not valid UTF-8 (an offer's name is the server's bytes) has each invalid byte replaced by
// U+FFFD instead of failing the dump.
std::string jsonText(const nlohmann::json& value, int indent = -1);

// The id the process-wide HTTP client gives its next request (one past the newest it lists).
unsigned nextHttpRequestId();

}  // namespace hosts

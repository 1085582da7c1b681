#include "Atlas.h"

#include <fnmatch.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

namespace assets {

namespace {

struct Group {
    const char* name;
    std::vector<const char*> patterns;  // shell patterns of picture names; the first group that matches wins
};

// Which pictures a scene shows together. A sheet stays on the GPU as long as any one of its pictures is
// shown, so a picture that other scenes show too goes with those (the back button of every treatment scene
// is a button, not a phase-1 picture), and pictures shown only at one moment of a scene (the x-ray and its
// bones, the chooser panel with its plasters) get sheets of their own rather than keep a whole scene's sheet
// bigger. The x-ray screen's dark glass is shown by the selection and phase 3 alike, so it stays loose
// rather than pull a whole sheet into either.
// The opaque full-screen backdrops stay loose too: the game keeps a picture without transparent pixels in
// 16 bits a pixel, which a sheet shared with transparent pictures cannot be; and so does the treatment
// scenes' full-screen tint, a single colour the game keeps as one pixel.
const std::vector<const char*> kLoose = {"X_Ray-transprent-Black-screen1.png", "ipad_bg_phase1.png",
                                         "mainscreen_main_bg.png", "zoom_Transprent-Image.png"};

const std::vector<Group>& groups() {
    static const std::vector<Group> table = {
        {"title", {"mainscreen_*", "main_screen_*", "Bird*"}},
        {"alert", {"alert*"}},
        {"select", {"select*", "sel_*"}},
        {"gate", {"gate_*"}},
        {"studio",
         {"Category*", "Main_Brush_*", "Mainpanel*", "eraser.png", "lock.png", "multicolor.png", "panel_*",
          "pencil-icon*", "gallery_share.png"}},
        // The gallery's thumbnail frame and empty easel.
        {"gallery", {"gallery_frame.png", "gallery_empty.png"}},
        // Buttons and marks of every treatment scene and the title's sound and gallery buttons.
        {"buttons",
         {"set_*", "Gold-star.png", "playarea_*", "paint.png", "particle_*", "phase1_btn_Back.png",
          "gallery_button.png"}},
        // The chooser panel of phases 2 and 3 and the plasters phase 3 offers in it.
        {"chooser", {"Xray_Pannle.png", "Xray_Close-Button.png", "plaseter_*", "1plaseter_*"}},
        // The treatment scenes' tool box and blanket.
        // Also the brush phases 1 and 2 both show.
        {"frame", {"phase1_toolbox_*", "phase1_blanket.png", "phase1_Brush.png"}},
        // The x-ray machine and its joystick, shown while phase 3's x-ray is out.
        {"xray", {"Xray_*", "X_Ray*"}},
        // Phase 3's tools, some of which carry phase-1 names.
        {"phase3",
         {"phase1_btn_Hot bag.png", "phase1_btn_Injection.png", "phase1_btn_Medicine.png",
          "phase1_btn_Stethoscope.png", "phase1_btn_Tube.png", "phase1_btn_X_Ray.png",
          "phase1_btn_join_Hot Bag.png", "phase1_btn_join_Injection.png", "phase1_btn_join_Medicine.png",
          "phase1_btn_join_Stethoscope.png", "phase1_btn_join_Tube.png", "phase1_btn_join_X_Ray.png",
          "phase1_injection_*", "phase1_medicine_*", "phase1_sethoscope_*", "phase1_injery_Tube.png",
          "phase1_Hot bag.png", "injeryView_Injury.png"}},
        // Each monster's skeleton, shown only under the x-ray, apart from its parts and frames.
        {"bones1", {"Skeleton_Character_1*"}},
        {"bones2", {"Skeleton_Character_2*"}},
        {"bones3", {"Skeleton_Character_3*"}},
        {"bones4", {"Skeleton_Character_4*"}},
        {"monster1", {"char1_*"}},
        {"monster2", {"char2_*"}},
        {"monster3", {"char3_*"}},
        {"monster4", {"char4_*"}},
        {"phase1",
         {"phase1_*", "cut_nail_*", "injeryView_Arrow*", "injeryView_dust*", "injeryView_Injury_Fodo*",
          "injeryview_*", "teethview_*", "nail*", "zoom_Magnifyglass.png", "zoom_Skin-Round.png",
          "zoom_Fodo.png", "whole_arrow.png"}},
        {"phase2", {"phase2_*", "bandaid_*", "cot_*", "ecg_*", "injeryView_red*"}},
    };
    return table;
}

// The pattern must fit the whole name and letter case counts, so injeryView_ and injeryview_ in
// the table select different names.
bool matches(const char* pattern, const std::string& name) {
    return ::fnmatch(pattern, name.c_str(), 0) == 0;
}

// A cell includes the gap on its right but not the one on its left, which belongs to the neighbour
// or the border. A picture 100 wide takes 100 + 4 + 2 = 106.
int cellWidth(const Pack::PictureEntry& p) {
    return p.width + 2 * kAtlasExtrude + kAtlasGap;
}
int cellHeight(const Pack::PictureEntry& p) {
    return p.height + 2 * kAtlasExtrude + kAtlasGap;
}

// Shelf packing (tallest first) of the pictures into sheets of the given width; appends to out and returns
// the total area of the sheets.
double shelfPack(const std::string& group, const std::vector<const Pack::PictureEntry*>& pictures, int width,
                 std::vector<AtlasSheet>& out) {
    int index = 0;
    double total = 0;
    AtlasSheet sheet;
    int shelfX = kAtlasGap, shelfY = kAtlasGap, shelfH = 0;
    // Finishes the current sheet and starts an empty one. The height is the end of the current
    // shelf rounded up to a multiple of 4: shelfY 2 and shelfH 107 give 109, stored as 112. An
    // empty sheet is skipped and uses up no number.
    auto close = [&] {
        if (sheet.cells.empty()) return;
        sheet.name = "atlas-" + group + "-" + std::to_string(index++) + ".png";
        sheet.width = width;
        sheet.height = std::min(kAtlasMaxSide, (shelfY + shelfH + 3) / 4 * 4);
        total += static_cast<double>(sheet.width) * sheet.height;
        out.push_back(std::move(sheet));
        sheet = AtlasSheet{};
        shelfX = kAtlasGap;
        shelfY = kAtlasGap;
        shelfH = 0;
    };
    for (const auto* p : pictures) {
        const int w = cellWidth(*p), h = cellHeight(*p);
        // Starts a new shelf when the row is full. At width 256, cells of 106 go to x 2 and 108;
        // the third would end at 320, so it wraps.
        if (shelfX + w > width) {
            shelfX = kAtlasGap;
            shelfY += shelfH;
            shelfH = 0;
        }
        // Tested after the wrap, which may have moved shelfY. With pictures sorted tallest first,
        // just the one that opens a shelf can overflow here, so a shelf is never split between two
        // sheets.
        if (shelfY + h > kAtlasMaxSide) close();
        // The cell records the corner of the picture itself: the first one on a sheet lands at (4,
        // 4), after the gap and the extrusion.
        sheet.cells.push_back({p, shelfX + kAtlasExtrude, shelfY + kAtlasExtrude});
        shelfX += w;
        shelfH = std::max(shelfH, h);
    }
    close();
    return total;
}

// One group's pictures into as few sheets, then as little sheet area, as the shelf packer finds over every
// sheet width.
void packGroup(const std::string& group, std::vector<const Pack::PictureEntry*> pictures,
               std::vector<AtlasSheet>& out) {
    // Equal heights fall back to the name, so the layout does not depend on the order in which
    // such pictures were registered.
    std::sort(pictures.begin(), pictures.end(), [](const auto* a, const auto* b) {
        return a->height != b->height ? a->height > b->height : a->name < b->name;
    });
    int widest = 0;
    for (const auto* p : pictures) widest = std::max(widest, cellWidth(*p));
    std::vector<AtlasSheet> best;
    double bestArea = 0;
    // The first width is the widest cell plus the left border gap, rounded up to 16: 106 gives
    // 108, then 112. So the widest picture fits a shelf at each width tried. planAtlases has
    // dropped pictures too wide for kAtlasMaxSide, so at least one width is tried.
    for (int width = std::max(64, (widest + kAtlasGap + 15) / 16 * 16); width <= kAtlasMaxSide; width += 16) {
        std::vector<AtlasSheet> tried;
        const double area = shelfPack(group, pictures, width, tried);
        // Fewest sheets first (each is a draw call of its own), then the least area.
        if (best.empty() || tried.size() < best.size() || (tried.size() == best.size() && area < bestArea)) {
            // Widths are tried in rising order and a full tie does not replace the best, so the
            // narrowest sheet wins.
            best = std::move(tried);
            bestArea = area;
        }
    }
    for (AtlasSheet& s : best) out.push_back(std::move(s));
}

// Copies the picture into the sheet's pixels at (x, y) and repeats its edge pixels kAtlasExtrude times
// outwards (corners included). Both are premultiplied ARGB32.
void blit(cairo_surface_t* picture, unsigned char* sheet, int sheetStride, int x, int y) {
    const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* src = cairo_image_surface_get_data(picture);
    auto row = [&](int sy) {
        return reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(sy) * stride);
    };
    // Rows outside the picture are clamped to its first or last row: a picture 3 high reads rows
    // 0, 0, 0, 1, 2, 2, 2. The caller must leave kAtlasExtrude pixels free around it, as the cells
    // do.
    for (int dy = -kAtlasExtrude; dy < h + kAtlasExtrude; ++dy) {
        const uint32_t* s = row(std::clamp(dy, 0, h - 1));
        // The stride counts bytes and x counts pixels, hence x is added after the cast. d is the
        // picture's first column, so negative indexes reach the left extrusion.
        auto* d = reinterpret_cast<uint32_t*>(sheet + static_cast<size_t>(y + dy) * sheetStride) + x;
        for (int dx = -kAtlasExtrude; dx < 0; ++dx) d[dx] = s[0];
        std::memcpy(d, s, static_cast<size_t>(w) * 4);
        for (int dx = w; dx < w + kAtlasExtrude; ++dx) d[dx] = s[w - 1];
    }
}

// Cairo hands over the PNG in pieces, in order; closure is the vector they are appended to.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string atlasGroupOf(const std::string& name) {
    // Checked before the groups, since X_Ray* in phase3 would otherwise claim the loose picture.
    for (const char* loose : kLoose)
        if (name == loose) return {};
    for (const Group& g : groups())
        for (const char* pattern : g.patterns)
            if (matches(pattern, name)) return g.name;
    return {};
}

std::vector<AtlasSheet> planAtlases(const Pack& pack) {
    std::map<std::string, std::vector<const Pack::PictureEntry*>> byGroup;
    for (const auto& p : pack.pictures()) {
        // Leaves room for extrusion and gaps on both sides: the longest side that still fits is
        // 2040, as 2040 + 4 + 2 + 2 = 2048.
        if (cellWidth(p) + kAtlasGap > kAtlasMaxSide || cellHeight(p) + kAtlasGap > kAtlasMaxSide) continue;
        const std::string g = atlasGroupOf(p.name);
        if (!g.empty()) byGroup[g].push_back(&p);
    }
    std::vector<AtlasSheet> sheets;
    // Goes through the table rather than the map, so sheets come in table order and not sorted by
    // group name.
    for (const Group& g : groups()) {
        auto it = byGroup.find(g.name);
        if (it != byGroup.end()) packGroup(g.name, it->second, sheets);
    }
    return sheets;
}

uint64_t fileFingerprint(const std::string& path, uint64_t& size) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size = bytes.size();
    uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits
    // The bytes are taken as unsigned: a signed char of 0x80 or more would be sign-extended and
    // change the upper bits of the hash.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string atlasListText(const std::vector<AtlasSheet>& sheets, const std::string& packDir) {
    std::string text =
        "# Atlas sheets of the pack and the pictures in them (x y width height, top-left origin; the loose "
        "file's\n"
        "# bytes and FNV-1a hash).\n";
    for (const AtlasSheet& s : sheets) {
        // Fields are separated by tabs because picture names may contain spaces, as in phase1_Hot
        // bag.png.
        text += "atlas\t" + s.name + "\t" + std::to_string(s.width) + "\t" + std::to_string(s.height) + "\n";
        for (const AtlasCell& c : s.cells) {
            uint64_t size = 0;
            const uint64_t hash = fileFingerprint(packDir + "/" + c.picture->name, size);
            // The longest tail needs 39 bytes: two tabs, 20 digits, 16 hex digits and the final
            // zero.
            char tail[48];
            std::snprintf(tail, sizeof tail, "\t%llu\t%016llx", static_cast<unsigned long long>(size),
                          static_cast<unsigned long long>(hash));
            text += c.picture->name + "\t" + std::to_string(c.x) + "\t" + std::to_string(c.y) + "\t" +
                    std::to_string(c.picture->width) + "\t" + std::to_string(c.picture->height) + tail + "\n";
        }
    }
    return text;
}

void writeAtlases(const Pack& pack, const OutputOptions& options, OutputReport& report) {
    if (!options.only.empty()) return;
    const std::vector<AtlasSheet> sheets = planAtlases(pack);
    std::atomic<int> written{0}, unchanged{0}, failed{0};
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // Each index goes to one worker, so no two threads draw or write the same sheet.
        for (size_t i = next++; i < sheets.size(); i = next++) {
            const AtlasSheet& s = sheets[i];
            cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width, s.height);
            cairo_surface_flush(sheet);
            unsigned char* data = cairo_image_surface_get_data(sheet);
            const int stride = cairo_image_surface_get_stride(sheet);
            // If Cairo cannot create the surface it returns an error surface without pixel data,
            // and the drawing below is skipped.
            bool ok = data != nullptr;
            for (const AtlasCell& c : s.cells) {
                // Draws the picture anew instead of reading its loose PNG. Draw functions run on
                // several threads at once here, so they must not share unguarded state.
                cairo_surface_t* picture = ok ? drawPictureSurface(*c.picture) : nullptr;
                if (!picture) {
                    ok = false;
                    break;
                }
                blit(picture, data, stride, c.x, c.y);
                cairo_surface_destroy(picture);
            }
            // blit wrote to the pixels behind Cairo's back, so Cairo must be told before it
            // encodes them.
            cairo_surface_mark_dirty(sheet);
            std::vector<uint8_t> png;
            ok = ok && cairo_surface_write_to_png_stream(sheet, appendPng, &png) == CAIRO_STATUS_SUCCESS;
            cairo_surface_destroy(sheet);
            bool changed = false;
            ok = ok && writeFileAtomically(options.outDir + "/" + s.name, png, changed);
            if (!ok) {
                std::fprintf(stderr, "PACK: cannot make atlas %s\n", s.name.c_str());
                ++failed;
            } else {
                ++(changed ? written : unchanged);
            }
        }
    };
    const unsigned hw = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when unknown; the clamp then gives one job.
    const int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::clamp(hw, 1u, 8u));
    std::vector<std::thread> threads;
    for (int t = 1; t < jobs; ++t) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();

    const std::string list = atlasListText(sheets, options.outDir);
    bool changed = false;
    if (writeFileAtomically(options.outDir + "/" + kAtlasList, std::vector<uint8_t>(list.begin(), list.end()),
                            changed)) {
        ++(changed ? written : unchanged);
    } else {
        ++failed;
    }
    // Added to the counts already in the report, so the totals of an earlier writePack survive.
    report.written += written;
    report.unchanged += unchanged;
    report.failed += failed;
}

}  // namespace assets

/*
 * Renders the entries of a Pack and writes them as files, or shows its pictures on one contact
 * sheet. writePack turns the selected entries into jobs, parallelFor spreads these over threads,
 * and each job makes its bytes in memory before writeFileAtomically compares them with the file on
 * disk and replaces it if they differ. A failed entry is logged and counted while the others go
 * on. Draw and make functions are called from several threads at once, so they must not share
 * unguarded state.
 */
#include "Output.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace assets {

namespace {

std::mutex logMutex;

// Called from the worker threads; the lock keeps their lines whole and must not already be held by
// the caller.
void logLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex);
    std::fprintf(stderr, "%s\n", line.c_str());
}

int workerCount(int jobs) {
    if (jobs > 0) return jobs;
    const unsigned hw = std::thread::hardware_concurrency();
    // The count may be reported as 0 when unknown: 0 becomes 1 and 32 becomes 8.
    return static_cast<int>(std::clamp(hw, 1u, 8u));
}

// Runs fn(i) for i in [0, n) on up to jobs threads, handing out indexes one at a time so slow
// items (voice lines, big backgrounds) do not hold up a whole share.
void parallelFor(size_t n, int jobs, const std::function<void(size_t)>& fn) {
    // Returns after all items are done, which lets fn refer to the caller's locals. fn must not
    // throw, because an exception that leaves a thread ends the program.
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < n; i = next++) fn(i);
    };
    // No more threads than items: 3 items and 8 jobs give 3, two started and the calling one. With
    // n at 0 no thread is started and the caller's own loop ends at once.
    const int count = std::min<int>(workerCount(jobs), static_cast<int>(std::max<size_t>(n, 1)));
    std::vector<std::thread> threads;
    for (int t = 1; t < count; ++t) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Draws a picture into a fresh surface; null (with a log line) on failure.
cairo_surface_t* drawSurface(const Pack::PictureEntry& entry) {
    // Rejected before Cairo allocates anything; at the upper limit a surface already takes 8192 x
    // 8192 x 4 bytes, or 256 MiB.
    if (entry.width <= 0 || entry.height <= 0 || entry.width > 8192 || entry.height > 8192) {
        logLine("PACK: bad size " + std::to_string(entry.width) + "x" + std::to_string(entry.height) + " for " +
                entry.name);
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, entry.width, entry.height);
    cairo_t* cr = cairo_create(surface);
    entry.draw(cr, entry.width, entry.height);
    // Cairo errors stick to the context, so this one check also covers a surface that could not be
    // created and a failure anywhere inside draw.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        logLine("PACK: cannot draw " + entry.name + ": " + cairo_status_to_string(status));
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Completes pending drawing, so that callers may read the pixels directly, as the atlas code
    // does.
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace

bool matchesFilter(const std::string& name, const std::string& filter) {
    if (filter.empty()) return true;
    // A comma-separated list of names or prefixes ending in '*'.
    size_t start = 0;
    // For "cot_*,lock.png" the items start at 0 and 6, then start becomes 15, past the length of
    // 14, and the loop ends. Items are not trimmed, so a space after a comma becomes part of the
    // name.
    while (start <= filter.size()) {
        size_t end = filter.find(',', start);
        if (end == std::string::npos) end = filter.size();
        const std::string one = filter.substr(start, end - start);
        // For a prefix the star is left out of the comparison: "cot_*" compares 4 characters. A
        // lone "*" compares none and selects every name.
        if (!one.empty() && one.back() == '*' ? name.compare(0, one.size() - 1, one, 0, one.size() - 1) == 0
                                               : name == one)
            return true;
        start = end + 1;
    }
    return false;
}

cairo_surface_t* drawPictureSurface(const Pack::PictureEntry& entry) {
    return drawSurface(entry);
}

bool renderPicture(const Pack::PictureEntry& entry, std::vector<uint8_t>& png) {
    cairo_surface_t* surface = drawSurface(entry);
    if (!surface) return false;
    // appendBytes adds to the vector, so old content would end up in front of the PNG.
    png.clear();
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendBytes, &png);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        logLine("PACK: cannot encode " + entry.name + ": " + cairo_status_to_string(status));
        return false;
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, bool& changed) {
    changed = false;
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Returning here leaves the file and its modification time alone. A missing file
            // cannot be opened and goes on to be written.
            if (old == bytes) return true;
        }
    }
    // The temporary name is unique per process and thread, so parallel builds into the same folder
    // never share one, and a reader never sees a half-written file.
    const std::string tmp = path + ".tmp." + std::to_string(::getpid()) + "." +
                            std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        // The temporary file lies in the same folder as the target, since a rename cannot cross
        // file systems.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            logLine("PACK: cannot create " + tmp);
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed explicitly so that an error in the last buffered bytes, such as a full disk,
        // shows before the rename replaces the good file.
        out.close();
        if (!out) {
            logLine("PACK: cannot write " + tmp);
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        logLine("PACK: cannot rename " + tmp + " to " + path);
        std::remove(tmp.c_str());
        return false;
    }
    changed = true;
    return true;
}

OutputReport writePack(const Pack& pack, const OutputOptions& options) {
    OutputReport report;
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (ec) {
        logLine("PACK: cannot create folder " + options.outDir + ": " + ec.message());
        // Here 1 means that nothing was attempted; it is not a count of entries.
        report.failed = 1;
        return report;
    }
    // Files (sounds run external encoders and take longest) first, then the pictures.
    struct Job {
        // Exactly one of the two pointers is set. They point into the pack, which must stay
        // unchanged while the jobs run.
        const Pack::FileEntry* file;
        const Pack::PictureEntry* picture;
    };
    std::vector<Job> jobs;
    for (const auto& f : pack.files())
        if (matchesFilter(f.name, options.only)) jobs.push_back({&f, nullptr});
    for (const auto& p : pack.pictures())
        if (matchesFilter(p.name, options.only)) jobs.push_back({nullptr, &p});

    std::atomic<int> written{0}, unchanged{0}, failed{0};
    parallelFor(jobs.size(), options.jobs, [&](size_t i) {
        const Job& job = jobs[i];
        const std::string& name = job.file ? job.file->name : job.picture->name;
        std::vector<uint8_t> bytes;
        bool ok = false;
        if (job.file) {
            ok = job.file->make(bytes);
            if (!ok) logLine("PACK: cannot make " + name);
        } else {
            ok = renderPicture(*job.picture, bytes);
        }
        // An empty result counts as a failure, so it never replaces an existing file.
        if (ok && bytes.empty()) {
            logLine("PACK: " + name + " came out empty");
            ok = false;
        }
        bool changed = false;
        if (ok) ok = writeFileAtomically(options.outDir + "/" + name, bytes, changed);
        // Each job raises one counter, so the three add up to the number of jobs.
        if (!ok)
            ++failed;
        else if (changed)
            ++written;
        else
            ++unchanged;
    });
    report.written = written;
    report.unchanged = unchanged;
    report.failed = failed;
    return report;
}

bool writeContactSheet(const Pack& pack, const std::string& filter, const std::string& path, int jobs) {
    // A cell of 200 x 232 holds the thumbnail 6 below its top and two lines of text with baselines
    // at 200 and 214.
    constexpr int kThumb = 180, kCellW = 200, kCellH = 232, kColumns = 10;
    std::vector<const Pack::PictureEntry*> entries;
    for (const auto& p : pack.pictures())
        if (matchesFilter(p.name, filter)) entries.push_back(&p);
    if (entries.empty()) {
        logLine("PACK: no picture matches " + filter + " for the contact sheet");
        return false;
    }
    // Each job fills its own slot, so no lock is needed. A slot left null marks a picture that
    // could not be drawn.
    std::vector<cairo_surface_t*> thumbs(entries.size(), nullptr);
    parallelFor(entries.size(), jobs, [&](size_t i) {
        cairo_surface_t* full = drawSurface(*entries[i]);
        if (!full) return;
        cairo_surface_t* thumb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kThumb, kThumb);
        cairo_t* cr = cairo_create(thumb);
        const double w = entries[i]->width, h = entries[i]->height;
        // Shrinks to fit but never enlarges: 360 x 720 gets scale 0.25 and becomes 90 x 180, moved
        // 45 to the right to centre it. The move comes before the scale, so it counts in thumbnail
        // pixels.
        const double s = std::min(1.0, std::min(kThumb / w, kThumb / h));
        cairo_translate(cr, (kThumb - w * s) / 2, (kThumb - h * s) / 2);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, full, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(full);
        thumbs[i] = thumb;
    });

    // Rounds up so that a part-filled row gets its space: 21 pictures give 30 / 10 = 3 rows.
    const int rows = static_cast<int>((entries.size() + kColumns - 1) / kColumns);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumns * kCellW, rows * kCellH);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_paint(cr);
    for (size_t i = 0; i < entries.size(); ++i) {
        const double x = static_cast<double>(i % kColumns) * kCellW, y = static_cast<double>(i / kColumns) * kCellH;
        const double tx = x + (kCellW - kThumb) / 2.0, ty = y + 6;
        // A checkerboard behind each thumbnail shows where a picture is transparent.
        for (int cy = 0; cy < kThumb; cy += 15)
            for (int cx = 0; cx < kThumb; cx += 15) {
                const bool dark = ((cx / 15) + (cy / 15)) % 2 != 0;
                cairo_set_source_rgb(cr, dark ? 0.78 : 0.88, dark ? 0.8 : 0.9, dark ? 0.84 : 0.94);
                cairo_rectangle(cr, tx + cx, ty + cy, 15, 15);
                cairo_fill(cr);
            }
        if (thumbs[i]) {
            cairo_set_source_surface(cr, thumbs[i], tx, ty);
            cairo_paint(cr);
            cairo_surface_destroy(thumbs[i]);
        } else {
            // A red square stands for a failed picture; the sheet is still written and the failure
            // does not change the return value.
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_rectangle(cr, tx, ty, kThumb, kThumb);
            cairo_fill(cr);
        }
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 10.5);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        std::string name = entries[i]->name;
        if (name.size() > 32) name = name.substr(0, 31) + "~";
        cairo_move_to(cr, x + 6, y + kThumb + 20);
        cairo_show_text(cr, name.c_str());
        const std::string size = std::to_string(entries[i]->width) + " x " + std::to_string(entries[i]->height);
        cairo_move_to(cr, x + 6, y + kThumb + 34);
        cairo_show_text(cr, size.c_str());
    }
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(sheet, path.c_str());
    cairo_surface_destroy(sheet);
    if (status != CAIRO_STATUS_SUCCESS) {
        logLine("PACK: cannot write contact sheet " + path + ": " + cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace assets

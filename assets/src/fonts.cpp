// The two fonts the game asks for by name, copied from Debian's free font packages, the alias
// table that maps the names to the files, and the licences that travel with them.
#include "Pack.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace assets {

namespace {

// One font to ship. The paths are tried in order and the first that yields any bytes is used, so
// put the preferred location first.
struct FontSource {
    const char* file;         // name in the pack
    const char* package;      // Debian package it comes from
    const char* licence;      // short licence name
    const char* copyright;    // the package's copyright file, copied into LICENSES.txt
    std::vector<const char*> paths;
};

// Built on first use and kept until the program exits, which lets the callbacks in registerFonts
// hold references to its entries.
const std::vector<FontSource>& sources() {
    static const std::vector<FontSource> list = {
        {"ComicNeue-Bold.otf", "fonts-comic-neue", "SIL Open Font License 1.1",
         "/usr/share/doc/fonts-comic-neue/copyright",
         {"/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"}},
        {"DejaVuSans.ttf", "fonts-dejavu-core", "Bitstream Vera Fonts licence (DejaVu changes in the public domain)",
         "/usr/share/doc/fonts-dejavu-core/copyright", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}},
    };
    return list;
}

// Replaces out with the raw bytes of the file. An empty file counts as a failure, just like one
// that cannot be opened, so callers move on to their next path or fallback.
bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

// Gives the pack one callback per output file; each fills a byte buffer and returns whether it
// succeeded. A font found at none of its paths makes its callback report the package to install
// and return false.
void registerFonts(Pack& pack) {
    for (const FontSource& source : sources()) {
        pack.file(source.file, [&source](std::vector<uint8_t>& out) {
            for (const char* path : source.paths)
                if (readFile(path, out)) return true;
            std::fprintf(stderr, "FONTS: %s not found; install the Debian package %s\n", source.file,
                         source.package);
            return false;
        });
    }
    // The file names here repeat the file fields in sources() by hand, so renaming a font there
    // means changing this text too.
    pack.file("fonts.json", [](std::vector<uint8_t>& out) {
        const std::string text =
            "{\n  \"angrybirdsregular\": \"ComicNeue-Bold.otf\",\n  \"Arial\": \"DejaVuSans.ttf\"\n}\n";
        out.assign(text.begin(), text.end());
        return true;
    });
    pack.file("LICENSES.txt", [](std::vector<uint8_t>& out) {
        std::string text =
            "Every picture, sound and particle definition in this folder was made by the fezzy-assets\n"
            "generator from code; none was copied from anywhere. The spoken lines were spoken by the\n"
            "festival speech synthesis system (University of Edinburgh) with the HTS voice\n"
            "cmu_us_slt_arctic_hts (Carnegie Mellon University; Nagoya Institute of Technology), from\n"
            "Debian's packages festival and festvox-us-slt-hts, then shaped by the generator.\n\n"
            "The fonts come from Debian packages and keep their own licences:\n\n";
        for (const FontSource& source : sources())
            text += std::string("  ") + source.file + "  from the package " + source.package + ", " + source.licence +
                    "\n";
        for (const FontSource& source : sources()) {
            std::vector<uint8_t> copyright;
            text += std::string("\n\n==== ") + source.package + ": " + source.copyright + " ====\n\n";
            if (readFile(source.copyright, copyright))
                text.append(copyright.begin(), copyright.end());
            else
                text += std::string("(see the package's copyright file; licence: ") + source.licence + ")\n";
        }
        out.assign(text.begin(), text.end());
        return true;
    });
}

}  // namespace assets

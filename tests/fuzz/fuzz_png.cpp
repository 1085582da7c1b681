// libFuzzer target of the PNG load path that pictures, embedded particle pictures and the studio's
// snapshot all take: any bytes decode to a well-formed premultiplied image or are refused, and a decoded
// image survives an encode and decode with its size and alpha, also as the opaque RGB a snapshot is saved as.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "stage/base/Log.h"
#include "stage/base/Ref.h"
#include "stage/render/Image.h"
#include "stage/render/Texture2D.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stage::LogTail::instance().setEcho(false);  // refusals are expected; echoing them slows the fuzzer
    stage::Image image;
    if (!image.initWithPngData(data, size, "fuzz.png")) {
        check(image.empty());
        return 0;
    }
    check(!image.empty());
    check(image.premultiplied());
    check(image.byteSize() == static_cast<size_t>(image.width()) * image.height() * 4);
    for (size_t i = 0; i < image.byteSize(); i += 4) {
        const uint8_t* p = image.data().data() + i;
        check(p[0] <= p[3] && p[1] <= p[3] && p[2] <= p[3]);
    }

    // Pictures of at most a million pixels go round; larger ones are valid but slow the fuzzer down.
    if (image.byteSize() <= (4u << 20)) {
        for (bool withAlpha : {true, false}) {
            std::vector<uint8_t> png;
            check(image.encodePng(png, withAlpha));
            stage::Image again;
            check(again.initWithPngData(png.data(), png.size(), "fuzz.png again"));
            check(again.width() == image.width() && again.height() == image.height());
            for (size_t i = 3; i < image.byteSize(); i += 4)
                check(again.data()[i] == (withAlpha ? image.data()[i] : 255));
        }
    }
    check(stage::Texture2D::createWithImage(image) != nullptr);
    stage::AutoreleasePool::instance().drain();
    return 0;
}

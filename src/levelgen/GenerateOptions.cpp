#include "levelgen/GenerateOptions.h"

#include "levelgen/TouchTarget.h"

namespace hp::levelgen {

GenerateOptions OptionsFor(Detail detail, PictureKind kind) {
    GenerateOptions options{.minRegion = kMinTapArea, .minWidth = kMinTapWidth, .kind = kind};
    // A photo's regions follow its light and shade, which needs fewer colours than a drawing's flat fills
    // to read, and a region target that keeps the larger shapes whole.
    const bool photo = kind == PictureKind::Photo;
    switch (detail) {
        case Detail::Simple:
            options.colours = photo ? 10 : 12;
            options.regions = photo ? 120 : 150;
            break;
        case Detail::Medium:
            options.colours = 16;
            options.regions = photo ? 350 : 400;
            break;
        case Detail::Detailed:
            options.colours = 24;
            options.regions = photo ? 900 : 1000;
            break;
    }
    return options;
}

}  // namespace hp::levelgen

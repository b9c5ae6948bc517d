#include "levelgen/NumberLabel.h"

#include <algorithm>
#include <cmath>

namespace hp::levelgen {

namespace {
constexpr int kMinDrawnSize = 2;
constexpr int kMaxDrawnSize = 150;
}  // namespace

int DigitCount(int groupNumber) {
    int digits = 1;
    for (int n = groupNumber; n >= 10; n /= 10) ++digits;
    return digits;
}

int DrawnFontSize(int fontSize, int groupNumber) {
    double size = fontSize * 2.0 * std::pow(0.8, DigitCount(groupNumber) - 1);
    return static_cast<int>(std::clamp(size, double{kMinDrawnSize}, double{kMaxDrawnSize}));
}

TextHalfExtent HalfExtentOf(int drawnSize, int groupNumber) {
    return {drawnSize * kDigitAdvance * DigitCount(groupNumber) / 2.0f, drawnSize * kDigitHeight / 2.0f};
}

int FontSizeFor(float freeRadius, int groupNumber) {
    // The largest FontSize whose text box still has its corners inside the circle; the drawn size only
    // grows with FontSize, so counting down from the cap finds it.
    for (int fontSize = kMaxFontSize; fontSize > 1; --fontSize) {
        TextHalfExtent half = HalfExtentOf(DrawnFontSize(fontSize, groupNumber), groupNumber);
        if (std::hypot(half.width, half.height) <= freeRadius) return fontSize;
    }
    return 1;
}

}  // namespace hp::levelgen

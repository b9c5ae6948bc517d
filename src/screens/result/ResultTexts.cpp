#include "screens/result/ResultTexts.h"

#include <chrono>
#include <cstdio>

namespace hp::screens {

std::string PiecesText(std::string_view label, std::size_t regions) {
    // The last character may take several bytes (a full-width colon); its continuation bytes go with it.
    std::size_t end = label.size();
    while (end > 0 && (static_cast<unsigned char>(label[end - 1]) & 0xC0) == 0x80) --end;
    if (end > 0) --end;
    return std::string(label.substr(0, end)) + " <color=#FF9B7E>" + std::to_string(regions) + "</color>";
}

std::string PictureFileName(async::LocalTime now) {
    using namespace std::chrono;
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(now - day)};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u-%02d-%02d-%02d.jpg", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

}  // namespace hp::screens

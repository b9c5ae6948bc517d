/*
 * Writes each region's id into the green and blue bytes of an opaque pixel and leaves ground and
 * boundary transparent.
 */
#include "levelgen/Stencil.h"

namespace hp::levelgen {

cv::Mat DrawStencil(const cv::Mat& ids, const cv::Mat& boundary) {
    cv::Mat stencil(ids.size(), CV_8UC4);
    for (int y = 0; y < ids.rows; ++y) {
        const int* row = ids.ptr<int>(y);
        const std::uint8_t* edge = boundary.ptr<std::uint8_t>(y);
        cv::Vec4b* out = stencil.ptr<cv::Vec4b>(y);
        for (int x = 0; x < ids.cols; ++x) {
            int id = row[x];
            // Region 300 becomes (0, 1, 44, 255). The ids repeat from 65536 on, as two bytes hold
            // no more.
            out[x] = id == 0 || edge[x] != 0 ? cv::Vec4b(0, 0, 0, 0)
                                             : cv::Vec4b(0, static_cast<std::uint8_t>(id / 256 % 256),
                                                         static_cast<std::uint8_t>(id % 256), 255);
        }
    }
    return stencil;
}

}  // namespace hp::levelgen

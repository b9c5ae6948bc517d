/*
 * Reduces a picture to a small palette and one label per pixel. It first counts the exact colours,
 * then groups those colours rather than the pixels: each is its own group when they are few,
 * otherwise it goes to the nearest of the k-means centres fitted to a random sample. Each group
 * takes its most frequent colour as its palette entry. The colour table filled by the counting
 * pass is used again to label the pixels and to look up pure white, so it must stay unchanged in
 * between.
 */
#include "levelgen/Quantise.h"

#include <algorithm>
#include <limits>

#include "platform/Assert.h"

namespace hp::levelgen {

namespace {

// Enough pixels to place 64 centres well; clustering all four million would cost seconds for nothing.
constexpr int kSamples = 60000;
constexpr int kAttempts = 2;
// How far from white the palette entry of pure white may be and still count as the picture's ground.
constexpr float kWhiteDeltaE = 10.0f;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Puts the first channel in the highest byte: (255, 128, 0) gives 0xFF8000. The same packed form
// goes to Rgb::FromPacked later.
std::uint32_t Key(const cv::Vec3b& pixel) {
    return static_cast<std::uint32_t>(pixel[0]) << 16 | pixel[1] << 8 | pixel[2];
}

// The distinct colours of the picture and how many pixels have each.
struct Distinct {
    std::vector<std::uint32_t> slotOf;  // colour key → distinct index + 1, 0 when absent
    std::vector<std::uint32_t> colours;
    std::vector<std::uint32_t> counts;
};

Distinct CountColours(const cv::Mat& rgb, const Progress& progress) {
    Distinct distinct;
    // One slot for each 24-bit key, 64 MiB in all, so that a pixel is looked up by plain indexing
    // in both passes over the picture.
    distinct.slotOf.assign(std::size_t{1} << 24, 0);
    for (int y = 0; y < rgb.rows; ++y) {
        progress.AtStep(y, rgb.rows);
        const cv::Vec3b* row = rgb.ptr<cv::Vec3b>(y);
        for (int x = 0; x < rgb.cols; ++x) {
            std::uint32_t key = Key(row[x]);
            std::uint32_t& slot = distinct.slotOf[key];
            if (slot == 0) {
                distinct.colours.push_back(key);
                distinct.counts.push_back(0);
                // The size after the push is the new index plus one, which leaves 0 free to mean
                // absent.
                slot = static_cast<std::uint32_t>(distinct.colours.size());
            }
            ++distinct.counts[slot - 1];
        }
    }
    return distinct;
}

// Samples are drawn with replacement, so a colour weighs in the clustering roughly by the area it
// covers. One seed fixes both the choice of pixels and the starting centres.
std::vector<Lab> ClusterCentres(const cv::Mat& rgb, int clusters, std::uint64_t seed) {
    cv::RNG pick(seed);
    cv::Mat samples(kSamples, 3, CV_32F);
    for (int i = 0; i < kSamples; ++i) {
        const cv::Vec3b& pixel = rgb.at<cv::Vec3b>(pick.uniform(0, rgb.rows), pick.uniform(0, rgb.cols));
        Lab lab = ToLab({pixel[0], pixel[1], pixel[2]});
        float* row = samples.ptr<float>(i);
        row[0] = lab.l;
        row[1] = lab.a;
        row[2] = lab.b;
    }
    cv::theRNG() = cv::RNG(seed);
    cv::Mat assignment, centres;
    cv::kmeans(samples, clusters, assignment,
               cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 40, 0.05), kAttempts,
               cv::KMEANS_PP_CENTERS, centres);
    std::vector<Lab> labs;
    for (int i = 0; i < centres.rows; ++i)
        labs.push_back({centres.at<float>(i, 0), centres.at<float>(i, 1), centres.at<float>(i, 2)});
    return labs;
}

// Compares squared distances, which order the same way as distances. The strict comparison gives a
// tie to the lower index.
int Nearest(const std::vector<Lab>& centres, const Lab& colour) {
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(centres.size()); ++i) {
        float dl = centres[i].l - colour.l, da = centres[i].a - colour.a, db = centres[i].b - colour.b;
        float distance = dl * dl + da * da + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

}  // namespace

Quantised QuantiseColours(const cv::Mat& rgb, int colours, std::uint64_t seed, const Progress& progress) {
    HP_ASSERT(rgb.type() == CV_8UC3 && !rgb.empty(), "QuantiseColours takes a non-empty CV_8UC3 picture");
    HP_ASSERT(colours >= 1 && colours <= kMaxColours, "the number of colours must be 1..kMaxColours");
    Distinct distinct = CountColours(rgb, progress.Span(0.0f, 0.35f));
    const std::size_t count = distinct.colours.size();

    // The cluster of every distinct colour: itself when there are few enough, else its nearest centre.
    std::vector<int> clusterOf(count);
    int clusters = 0;
    // With 5 distinct colours and 16 asked for, this branch makes 5 clusters of one colour each
    // and no k-means runs.
    if (count <= static_cast<std::size_t>(colours)) {
        for (std::size_t i = 0; i < count; ++i) clusterOf[i] = static_cast<int>(i);
        clusters = static_cast<int>(count);
    } else {
        std::vector<Lab> centres = ClusterCentres(rgb, colours, seed);
        const Progress nearest = progress.Span(0.4f, 0.75f);
        for (std::size_t i = 0; i < count; ++i) {
            // Reports, and so can stop, once in 4096 colours; a photo may have a very large number
            // of them.
            if (i % 4096 == 0) nearest.At(static_cast<float>(i) / static_cast<float>(count));
            clusterOf[i] = Nearest(centres, ToLab(Rgb::FromPacked(distinct.colours[i])));
        }
        clusters = static_cast<int>(centres.size());
    }

    // Each cluster shows its most frequent colour, so the flat fills of a drawing keep their exact values.
    std::vector<std::int64_t> bestCount(clusters, -1);
    std::vector<std::uint32_t> mode(clusters, 0);
    for (std::size_t i = 0; i < count; ++i) {
        int c = clusterOf[i];
        std::int64_t n = distinct.counts[i];
        // Equal counts go to the smaller packed colour: with 500 pixels each, 0x102030 wins over
        // 0x102031. The choice thus does not hang on which colour the scan met first.
        if (n > bestCount[c] || (n == bestCount[c] && distinct.colours[i] < mode[c])) {
            bestCount[c] = n;
            mode[c] = distinct.colours[i];
        }
    }
    // Entries in the order of their colours, so the result does not depend on how k-means numbered them.
    std::vector<int> used;
    // A centre may be the nearest one for no colour at all. Its bestCount is still -1, since real
    // counts start at 1, and it is left out, so the palette can be shorter than `colours`.
    for (int c = 0; c < clusters; ++c)
        if (bestCount[c] >= 0) used.push_back(c);
    // A distinct colour belongs to one cluster only, so no two modes are equal and the order is
    // fully determined.
    std::sort(used.begin(), used.end(), [&](int one, int other) { return mode[one] < mode[other]; });
    std::vector<int> entryOf(clusters, -1);
    Quantised result;
    for (int c : used) {
        entryOf[c] = static_cast<int>(result.palette.size());
        result.palette.push_back(Rgb::FromPacked(mode[c]));
    }

    // Resolves colour to cluster to entry once per distinct colour, leaving two table reads per
    // pixel. An entry fits a byte because there are at most kMaxColours of them.
    std::vector<std::uint8_t> entryOfDistinct(count);
    for (std::size_t i = 0; i < count; ++i) entryOfDistinct[i] = static_cast<std::uint8_t>(entryOf[clusterOf[i]]);
    result.labels.create(rgb.rows, rgb.cols, CV_8U);
    const Progress labelling = progress.Span(0.8f, 1.0f);
    for (int y = 0; y < rgb.rows; ++y) {
        labelling.AtStep(y, rgb.rows);
        const cv::Vec3b* row = rgb.ptr<cv::Vec3b>(y);
        std::uint8_t* out = result.labels.ptr<std::uint8_t>(y);
        // Every key here was counted by CountColours, so its slot is at least 1 and the
        // subtraction stays in range.
        for (int x = 0; x < rgb.cols; ++x) out[x] = entryOfDistinct[distinct.slotOf[Key(row[x])] - 1];
    }

    // Starts from exact white, not from the lightest entry: a picture without one pure white pixel
    // keeps whiteEntry at -1. The distance is measured from the colour the entry shows, which may
    // be an off-white that outnumbers white in its cluster.
    if (std::uint32_t slot = distinct.slotOf[kWhite]; slot != 0) {
        int entry = entryOfDistinct[slot - 1];
        if (DeltaE(ToLab(result.palette[entry]), ToLab(Rgb::FromPacked(kWhite))) <= kWhiteDeltaE)
            result.whiteEntry = entry;
    }
    return result;
}

}  // namespace hp::levelgen

#include "levelgen/SvgRaster.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <opencv2/imgproc.hpp>

#include "levelgen/Geometry.h"

namespace hp::levelgen {

namespace {

// The white border kept around a drawing, as a fraction of the side.
constexpr double kSvgMargin = 0.02;
constexpr auto kPollInterval = std::chrono::milliseconds(2);

// What the child leaves at the start of the shared mapping; the pixels follow from kPixelsOffset.
enum class ChildStatus : int { Running = 0, Drawn, DoesNotParse, NoSize, DoesNotRender, OutOfMemory };
struct ChildReport {
    ChildStatus status = ChildStatus::Running;
    char message[500] = {};
};
constexpr std::size_t kPixelsOffset = 4096;
static_assert(sizeof(ChildReport) <= kPixelsOffset);

// The document's own size in pixels; documents that give only a viewBox use its size.
bool SvgSize(RsvgHandle* handle, double& width, double& height) {
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) return true;
    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength lengthWidth{}, lengthHeight{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthWidth, &hasHeight, &lengthHeight, &hasViewBox,
                                         &viewBox);
    if (!hasViewBox || !(viewBox.width > 0) || !(viewBox.height > 0)) return false;
    width = viewBox.width;
    height = viewBox.height;
    return true;
}

ChildStatus Fail(ChildReport& report, ChildStatus status, GError* error) {
    if (error != nullptr) {
        std::strncpy(report.message, error->message, sizeof report.message - 1);
        g_error_free(error);
    }
    return status;
}

// Runs in the child only, so it calls nothing but librsvg and cairo: a lock that another thread of ours held
// at the fork stays locked here for ever.
ChildStatus DrawInChild(std::span<const std::uint8_t> bytes, int side, ChildReport& report, std::uint8_t* pixels) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
    if (handle == nullptr) return Fail(report, ChildStatus::DoesNotParse, error);
    rsvg_handle_set_dpi(handle, 96);
    double width = 0, height = 0;
    if (!SvgSize(handle, width, height)) return ChildStatus::NoSize;

    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, side, side, side * 4);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return ChildStatus::OutOfMemory;
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    // Pages of clip art often hold the drawing in one corner: what is centred and scaled to fit is the
    // part of the page that has ink on it, inside a small margin.
    RsvgRectangle page{0, 0, width, height};
    RsvgRectangle ink{}, logical{};
    if (!rsvg_handle_get_geometry_for_layer(handle, nullptr, &page, &ink, &logical, &error))
        return Fail(report, ChildStatus::DoesNotRender, error);
    cv::Rect2d drawn = cv::Rect2d(ink.x, ink.y, ink.width, ink.height) & cv::Rect2d(0, 0, width, height);
    if (drawn.width > 0 && drawn.height > 0) {
        double margin = side * kSvgMargin;
        cv::Rect2d fit = FitCentred(drawn.width, drawn.height, side - 2 * margin);
        cairo_translate(cairo, margin + fit.x, margin + fit.y);
        cairo_scale(cairo, fit.width / drawn.width, fit.height / drawn.height);
        cairo_translate(cairo, -drawn.x, -drawn.y);
        if (!rsvg_handle_render_document(handle, cairo, &page, &error))
            return Fail(report, ChildStatus::DoesNotRender, error);
    }
    cairo_surface_flush(surface);
    return ChildStatus::Drawn;
}

// The child's address space may grow by the allowance, no more: a document that asks for more fails
// there. Sanitizers reserve terabytes of shadow memory as they go, which a limit would break.
void LimitChildMemory() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    if (pages <= 0) return;
    rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + kSvgMemoryAllowance;
    rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
#endif
}

// An SVG is XML (or gzip-compressed XML) that names an svg element; anything else is no picture of ours.
bool LooksLikeSvg(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b) return true;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t start = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return start != std::string_view::npos && text[start] == '<' && text.find("<svg") != std::string_view::npos;
}

class SharedPixels {
public:
    explicit SharedPixels(std::size_t bytes)
        : _bytes(bytes), _memory(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0)) {}
    ~SharedPixels() {
        if (Ok()) munmap(_memory, _bytes);
    }
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;
    bool Ok() const { return _memory != MAP_FAILED; }
    ChildReport& Report() const { return *static_cast<ChildReport*>(_memory); }
    std::uint8_t* Pixels() const { return static_cast<std::uint8_t*>(_memory) + kPixelsOffset; }

private:
    std::size_t _bytes;
    void* _memory;
};

PictureError Problem(PictureProblem code, std::string text) { return PictureError{code, std::move(text)}; }

}  // namespace

Result<cv::Mat, PictureError> RasteriseSvg(std::span<const std::uint8_t> bytes, int side, const Progress& progress,
                                           std::chrono::milliseconds deadline) {
    if (!LooksLikeSvg(bytes)) return Problem(PictureProblem::NotAPicture, "not a PNG, JPEG, WebP or SVG picture");
    SharedPixels shared(kPixelsOffset + static_cast<std::size_t>(side) * side * 4);
    if (!shared.Ok())
        return Problem(PictureProblem::TooLarge, "no memory for a " + std::to_string(side) + " pixel picture");
    new (&shared.Report()) ChildReport{};

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return Problem(PictureProblem::TooSlow, std::string("cannot start the SVG renderer: ") + std::strerror(errno));
    if (child == 0) {
        LimitChildMemory();
        ChildStatus status = DrawInChild(bytes, side, shared.Report(), shared.Pixels());
        shared.Report().status = status;
        _exit(0);
    }

    int waitStatus = 0;
    for (;;) {
        pid_t done = waitpid(child, &waitStatus, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) break;
        const bool late = std::chrono::steady_clock::now() - start > deadline;
        if (late || progress.StopRequested()) {
            kill(child, SIGKILL);
            while (waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
            }
            if (!late) return Problem(PictureProblem::Cancelled, "cancelled");
            return Problem(PictureProblem::TooSlow,
                           "the SVG did not finish drawing in " + std::to_string(deadline.count()) + " ms");
        }
        std::this_thread::sleep_for(kPollInterval);
    }

    const ChildReport& report = shared.Report();
    const std::string detail = report.message[0] != '\0' ? std::string(": ") + report.message : "";
    switch (report.status) {
        case ChildStatus::Drawn: break;
        case ChildStatus::DoesNotParse: return Problem(PictureProblem::Damaged, "the SVG does not parse" + detail);
        case ChildStatus::NoSize: return Problem(PictureProblem::Damaged, "the SVG has neither a size nor a viewBox");
        case ChildStatus::DoesNotRender: return Problem(PictureProblem::Damaged, "the SVG does not render" + detail);
        case ChildStatus::OutOfMemory:
            return Problem(PictureProblem::TooLarge, "no memory for a " + std::to_string(side) + " pixel picture");
        case ChildStatus::Running:
            // The child ended before it could say how: librsvg aborted, most often on its memory limit.
            return Problem(PictureProblem::Damaged,
                           "the SVG renderer stopped (" +
                               (WIFSIGNALED(waitStatus) ? "signal " + std::to_string(WTERMSIG(waitStatus))
                                                        : "exit " + std::to_string(WEXITSTATUS(waitStatus))) +
                               ")");
    }

    // Cairo's ARGB32 is premultiplied and native-endian (B, G, R, A in memory here); on the white ground
    // every pixel is opaque, so premultiplication changes nothing.
    cv::Mat bgra(side, side, CV_8UC4, shared.Pixels());
    cv::Mat rgb;
    cv::cvtColor(bgra, rgb, cv::COLOR_BGRA2RGB);
    progress.At(1.0f);
    return rgb;
}

}  // namespace hp::levelgen

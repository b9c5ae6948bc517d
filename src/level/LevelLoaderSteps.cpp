// LevelLoader's steps: the metadata and the three images of an extracted package, each read and decoded on
// a worker and applied to GamingModel on the main thread, and the release of a level's memory.
#include <exception>
#include <optional>
#include <span>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/AppUtilTextures.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "level/GamingModel.h"
#include "level/LevelDetailParser.h"
#include "level/LevelLoader.h"
#include "level/detail/LevelLoadRun.h"

namespace hp::level {

namespace {

static_assert(sizeof(Color32) == 4, "the stencil colour array is uploaded as RGBA bytes");

// `rgba` has to hold width × height × 4 bytes, matching the RGBA8 format fixed here.
std::unique_ptr<gfx::Texture> MakeTexture(int width, int height, std::span<const std::uint8_t> rgba, bool mipmap) {
    auto texture = std::make_unique<gfx::Texture>(width, height, gfx::TextureFormat::RGBA8, mipmap);
    texture->SetPixels(rgba);
    return texture;
}

// A render target holding the picture, which is freed once uploaded. The pixels go into the target's own
// texture: a texture of their own blitted into the target would cost a second upload and a full draw.
std::unique_ptr<gfx::RenderTarget> TargetHolding(DecodedLevelPicture& picture, gfx::TextureFormat format) {
    auto target = std::make_unique<gfx::RenderTarget>(picture.Width, picture.Height, format);
    target->ColorTexture().SetPixels(picture.Pixels());
    picture = {};
    return target;
}

// A view, not a copy: it stays good only while `pixels` lives and keeps its buffer. 100 colours
// give 400 bytes.
std::span<const std::uint8_t> BytesOf(const std::vector<Color32>& pixels) {
    return {reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size() * sizeof(Color32)};
}

// Whether the scaled copy of the coloured picture reads its mipmaps: its bilinear filter takes the nearest
// level, which stays level 0 down to a scale of 1/√2. Building the chain costs more than the rest of the
// picture's upload, so it is built only where it changes the copy.
bool MipmapsSampled(const app::RTConfig& config) { return config.SizeScale < 0.70710678f; }

// The job's result, or an error carrying its exception's message.
template <typename T>
async::Task<Result<T>> Outcome(detail::BackgroundJob<Result<T>>& job) {
    // The await sits inside the try, so an exception that leaves Take becomes an Error and the
    // Apply steps have one kind of failure to handle.
    try {
        co_return co_await job.Take();
    } catch (const std::exception& error) {
        co_return Error{error.what()};
    } catch (...) {
        co_return Error{"an unknown failure"};
    }
}

// The job of one file: its bytes from `source`, then what `use` makes of them.
template <typename T, typename Use>
detail::BackgroundJob<Result<T>> StartJob(async::MainLoop& loop, detail::FileSource source, Use use) {
    // The job owns `source` and `use`, so neither depends on the caller's frame. When `source`
    // fails, its error is the job's result and `use` does not run. `bytes` dies with the lambda's
    // body, so what `use` returns must not point into the span.
    return detail::BackgroundJob<Result<T>>::Start(loop, [source = std::move(source), use = std::move(use)]() -> Result<T> {
        HP_TRY(const fs::Bytes bytes, source());
        return use(std::span<const std::uint8_t>(bytes));
    });
}

}  // namespace

// A slot takes one job. A path that is empty, unknown or already started answers false, and its
// source is dropped without being called; ExtractPackage relies on that answer to stage such an
// entry itself.
bool LevelLoader::Prefetch::Start(async::MainLoop& loop, const std::string& path, detail::FileSource source) {
    if (path.empty()) return false;
    if (path == _details && !regions) {
        regions = StartJob<LevelRegions>(loop, std::move(source), [path](std::span<const std::uint8_t> json) {
            return ReadLevelRegionsFrom(json, path);
        });
    } else if (path == _outline && !outline) {
        outline = StartJob<DecodedLevelPicture>(loop, std::move(source), [path](std::span<const std::uint8_t> webp) {
            return DecodeLevelPicture(webp, path);
        });
    } else if (path == _stencil && !stencil) {
        stencil = StartJob<DecodedLevelStencil>(loop, std::move(source), [path](std::span<const std::uint8_t> webp) {
            return DecodeLevelStencil(webp, path);
        });
    } else if (path == _colored && !colored) {
        colored = StartJob<DecodedLevelPicture>(loop, std::move(source),
                                                [path, pack = _packColored](std::span<const std::uint8_t> webp) {
                                                    return DecodeLevelPicture(webp, path, pack);
                                                });
    } else {
        return false;
    }
    return true;
}

// Runs after an extraction as well as without one: Start refuses a file whose job the extraction
// has begun, so only the others are read from disk. Empty paths are refused too, which is how the
// single loaders get just one job.
void LevelLoader::Prefetch::StartRest(async::MainLoop& loop) {
    for (const std::string* path : {&_details, &_outline, &_stencil, &_colored})
        Start(loop, *path, [path = *path] { return ReadLevelFile(path); });
}

// No job means the path was empty, which counts as success and leaves the model's regions as they
// were.
async::Task<bool> LevelLoader::ApplyRegions(Prefetch& prefetch, Run* run) {
    if (!prefetch.regions) co_return true;
    Result<LevelRegions> read = co_await Outcome(*prefetch.regions);
    // Another load may have begun during the wait. Answering false without FailFile leaves
    // `refused` untouched, so LoadLevel stops without removing a package.
    if (!IsCurrent(run)) co_return false;
    if (!read) co_return FailFile("level detail failed: " + read.ErrorText(), run);
    _gamingModel.LevelAreas = std::move(read->Areas);
    _gamingModel.LevelGroups = std::move(read->Groups);
    co_return true;
}

async::Task<bool> LevelLoader::ApplyOutline(Prefetch& prefetch, Run* run) {
    if (!prefetch.outline) co_return true;
    Result<DecodedLevelPicture> decoded = co_await Outcome(*prefetch.outline);
    if (!IsCurrent(run)) co_return false;
    if (!decoded) co_return FailFile("level image failed: " + decoded.ErrorText(), run);
    // The upload is put off to the next frame, and a newer load can start in between; hence the
    // second check before the model is written.
    co_await _bus.Services().loop->NextFrame();
    if (!IsCurrent(run)) co_return false;
    _gamingModel.TextureOutline = TargetHolding(*decoded, gfx::TextureFormat::RGBA8);
    co_return true;
}

async::Task<bool> LevelLoader::ApplyStencil(Prefetch& prefetch, Run* run) {
    if (!prefetch.stencil) co_return true;
    Result<DecodedLevelStencil> decoded = co_await Outcome(*prefetch.stencil);
    if (!IsCurrent(run)) co_return false;
    if (!decoded) co_return FailFile("level image failed: " + decoded.ErrorText(), run);
    DecodedLevelStencil& stencil = *decoded;
    co_await _bus.Services().loop->NextFrame();
    if (!IsCurrent(run)) co_return false;
    // Uploaded before the move below, because BytesOf views the vector that LevelStencils then
    // takes over.
    auto texture = MakeTexture(stencil.Width, stencil.Height, BytesOf(stencil.Pixels), false);
    // Point filtering returns texels as stored; blending neighbours would yield colours that are
    // not in the stencil.
    texture->SetFilter(gfx::FilterMode::Point);
    _gamingModel.LevelStencils = std::move(stencil.Pixels);
    _gamingModel.TextureStencil = std::move(texture);
    co_return true;
}

// The picture reaches its target in one of three ways: already packed as RGB565, as RGBA uploaded
// straight into the target, or as a texture that GetRT turns into a target by the config.
async::Task<bool> LevelLoader::ApplyColored(Prefetch& prefetch, Run* run) {
    if (!prefetch.colored) co_return true;
    Result<DecodedLevelPicture> decoded = co_await Outcome(*prefetch.colored);
    if (!IsCurrent(run)) co_return false;
    if (!decoded) co_return FailFile("level image failed: " + decoded.ErrorText(), run);
    DecodedLevelPicture& picture = *decoded;
    co_await _bus.Services().loop->NextFrame();
    if (!IsCurrent(run)) co_return false;
    const app::RTConfig& config = _configModel.ColorRTConfig;
    // The branch goes by what the worker produced and does not ask PackColored again: that choice
    // was fixed when the Prefetch was built, and a packed picture has to go up as RGB565.
    if (picture.Rgb565.Size() > 0) {
        auto target = std::make_unique<gfx::RenderTarget>(picture.Width, picture.Height, gfx::TextureFormat::RGB565);
        target->ColorTexture().SetPixelsRgb565(picture.Rgb565Pixels());
        picture = {};
        _gamingModel.TextureColored = std::move(target);
        co_return true;
    }
    if (ColoredGoesStraight()) {
        _gamingModel.TextureColored = TargetHolding(picture, app::AppUtil::TextureFormatOf(config.Format));
        co_return true;
    }
    // A scale of 0.5 builds the mipmaps, 0.8 does not. The decoded pixels are freed right after
    // this upload, before GetRT runs.
    auto texture = MakeTexture(picture.Width, picture.Height, picture.Pixels(), MipmapsSampled(config));
    picture = {};
    _gamingModel.TextureColored = app::AppUtil::GetRT(std::move(texture), config);
    co_return true;
}

bool LevelLoader::ColoredGoesStraight() const {
    const app::RTConfig& config = _configModel.ColorRTConfig;
    return config.SizeScale == 1.0f && !config.Invert;
}

// An RGB565 target at scale 0.5 answers false, because the scaled copy starts from RGBA pixels.
bool LevelLoader::PackColored() const {
    return ColoredGoesStraight() && _configModel.ColorRTConfig.Format == app::RenderTargetFormat::RGB565;
}

// Dereferences the stencil texture, so it may run only after ApplyStencil has put one in place.
// FailFile answers false, which makes the result true only when the boxes passed.
bool LevelLoader::CheckBoxes(Run* run) {
    const gfx::Texture& stencil = *_gamingModel.TextureStencil;
    const Result<void> onStencil = CheckBoxesOnStencil(_gamingModel.LevelAreas, stencil.Width(), stencil.Height());
    return onStencil || FailFile("level detail failed: " + onStencil.ErrorText(), run);
}

async::Task<bool> LevelLoader::RunLoaders(Prefetch& prefetch, Run* run) {
    // Each result in a statement of its own: GCC 12 miscompiles co_await as an operand of && or of !.
    const bool regions = co_await ApplyRegions(prefetch, run);
    if (!regions) co_return false;
    const bool outline = co_await ApplyOutline(prefetch, run);
    if (!outline) co_return false;
    const bool stencil = co_await ApplyStencil(prefetch, run);
    if (!stencil) co_return false;
    // Only when this call had both files: without a stencil of its own the model's texture may be
    // null or an earlier level's. It comes before the coloured picture, so a package with bad
    // boxes is refused without uploading that one.
    if (prefetch.regions && prefetch.stencil && !CheckBoxes(run)) co_return false;
    const bool colored = co_await ApplyColored(prefetch, run);
    co_return colored;
}

// All four jobs start before the first is awaited, so the decodes overlap while the results are
// applied in order. With a null run a failure sets FileFailed at once and no files are removed.
async::Task<bool> LevelLoader::LoadLevelAsync(std::string jsonPath, std::string outlinePath, std::string stencilPath,
                                              std::string coloredPath) {
    Prefetch prefetch(jsonPath, outlinePath, stencilPath, coloredPath, PackColored());
    prefetch.StartRest(*_bus.Services().loop);
    co_return co_await RunLoaders(prefetch, nullptr);
}

async::Task<bool> LevelLoader::AsyncParseMeta(std::string filePath) {
    Prefetch prefetch(filePath, {}, {}, {});
    prefetch.StartRest(*_bus.Services().loop);
    co_return co_await ApplyRegions(prefetch, nullptr);
}

async::Task<bool> LevelLoader::LoadOutline(std::string filePath) {
    Prefetch prefetch({}, filePath, {}, {});
    prefetch.StartRest(*_bus.Services().loop);
    co_return co_await ApplyOutline(prefetch, nullptr);
}

async::Task<bool> LevelLoader::LoadStencil(std::string filePath) {
    Prefetch prefetch({}, {}, filePath, {});
    prefetch.StartRest(*_bus.Services().loop);
    co_return co_await ApplyStencil(prefetch, nullptr);
}

async::Task<bool> LevelLoader::LoadColored(std::string filePath) {
    // The packing flag is passed because it decides how ApplyColored uploads; the loaders of the
    // other single files leave it at its default.
    Prefetch prefetch({}, {}, {}, filePath, PackColored());
    prefetch.StartRest(*_bus.Services().loop);
    co_return co_await ApplyColored(prefetch, nullptr);
}

async::Task<std::unique_ptr<gfx::Texture>> LevelLoader::AsyncCreateRTWebp(std::string filePath, bool mipmap) {
    if (filePath.empty()) co_return nullptr;
    // The outline slot is borrowed because its job decodes a picture without packing it; the
    // model's outline is not touched. The path is not empty here, so the job exists when it is
    // awaited.
    Prefetch prefetch({}, filePath, {}, {});
    prefetch.StartRest(*_bus.Services().loop);
    Result<DecodedLevelPicture> picture = co_await Outcome(*prefetch.outline);
    if (!picture) {
        FailFile("level image failed: " + picture.ErrorText(), nullptr);
        co_return nullptr;
    }
    co_await _bus.Services().loop->NextFrame();
    co_return MakeTexture(picture->Width, picture->Height, picture->Pixels(), mipmap);
}

// Leaves LevelAreas and LevelGroups alone; ApplyRegions replaces them. LoadLevel passes false so
// that the status stays Loading, and it waits a frame if it starts while DataCleaning is set.
void LevelLoader::ClearLevelMemory(bool leave) {
    _gamingModel.DataCleaning = true;
    app::AppUtil::TryRelease(_gamingModel.TextureOutline);
    app::AppUtil::TryRelease(_gamingModel.TextureStencil);
    app::AppUtil::TryRelease(_gamingModel.TextureColored);
    // Swapping with an empty vector gives the buffer up; clear() would keep its capacity.
    std::vector<Color32>().swap(_gamingModel.LevelStencils);
    if (leave) _gamingModel.LoadStatus = LevelLoadStatus::Idle;
#if defined(__GLIBC__)
    // The freed pixel buffers go back to the system before the next level's are made.
    malloc_trim(0);
#endif
    _gamingModel.DataCleaning = false;
}

}  // namespace hp::level

#include "LevelPackageFixture.h"

#include <gtest/gtest.h>
#include <webp/encode.h>
#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace hp::level::test {

namespace stdfs = std::filesystem;

int FixtureRegionAt(int x, int y) {
    if (x == kDotX && y == kDotY) return kDotIndex;
    if (y == kFixtureHeight - 1) return -1;  // a transparent bottom row
    const bool left = x < kFixtureWidth / 2, top = y < kFixtureHeight / 2;
    if (top) return left ? 1 : 2;
    return left ? 300 : 65535;
}

namespace {

std::uint32_t StencilPixel(int x, int y) {
    const int region = FixtureRegionAt(x, y);
    if (region < 0) return 0;
    return static_cast<std::uint32_t>(((region / 256) & 0xff) << 16 | (region & 0xff) << 8 | 0xff);
}

std::uint32_t OutlinePixel(int x, int y) { return (x + y) % 4 == 0 ? 0x202020ff : 0x00000000; }

std::uint32_t ColoredPixel(int x, int y) {
    return static_cast<std::uint32_t>((x * 8) << 24 | (y * 10) << 16 | 0x80 << 8 | 0xff);
}

}  // namespace

std::string FixtureDetailJson() {
    return R"({"size":"32,24","axis":"numbers y-down","indices":"1:ff0000:1,300,7;2:00ff00:2,65535",)"
           R"("regions":"1:1:0,23,15,12:24.7:8.5,6;2:2:16,23,31,12:20:24,6;1:300:0,11,15,0:12.2:8,18;)"
           R"(2:65535:16,11,31,0:9.9:24,18;1:7:5,20,5,20:3:5.5,3.5"})";
}

Bytes EncodeWebP(int width, int height, std::uint32_t (*pixel)(int x, int y)) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t value = pixel(x, y);
            for (int shift : {24, 16, 8, 0}) rgba.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    config.exact = 1;  // transparent pixels keep their colour, as a stencil needs
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    WebPPictureImportRGBA(&picture, rgba.data(), width * 4);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool encoded = WebPEncode(&config, &picture);
    Bytes bytes(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    EXPECT_TRUE(encoded) << "libwebp could not encode a " << width << " x " << height << " image";
    return bytes;
}

LevelFiles MakeLevelFiles(const std::string& uuid, bool colored) {
    LevelFiles files;
    const std::string detail = FixtureDetailJson();
    files.entries["detail.json"] = Bytes(detail.begin(), detail.end());
    files.entries[uuid + "_origin"] = EncodeWebP(kFixtureWidth, kFixtureHeight, &OutlinePixel);
    files.entries[uuid + "_region"] = EncodeWebP(kFixtureWidth, kFixtureHeight, &StencilPixel);
    if (colored) files.entries[uuid + "_colored"] = EncodeWebP(kFixtureWidth, kFixtureHeight, &ColoredPixel);
    return files;
}

Bytes ReadBytes(const stdfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const stdfs::path& path, const Bytes& bytes) {
    stdfs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

stdfs::path PackWithPeer(const LevelFiles& files, const stdfs::path& scratch, const std::string& password, Peer peer) {
    const stdfs::path inputs = scratch / "inputs";
    stdfs::remove_all(inputs);
    std::string names;
    for (const auto& [name, bytes] : files.entries) {
        WriteBytes(inputs / name, bytes);
        names += " " + name;
    }
    const stdfs::path archive = scratch / "package.zip";
    stdfs::remove(archive);
    const std::string command = peer == Peer::InfoZipZipCrypto
                                    ? "zip -q -P " + password + " " + archive.string() + names
                                    : "7z a -bd -bso0 -tzip -mem=AES256 -p" + password + " " + archive.string() + names;
    EXPECT_EQ(std::system(("cd " + inputs.string() + " && " + command).c_str()), 0) << command;
    return archive;
}

stdfs::path PackRaw(const std::vector<std::pair<std::string, Bytes>>& entries, const stdfs::path& archive,
                    const std::string& password) {
    stdfs::create_directories(archive.parent_path());
    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    EXPECT_NE(zip, nullptr) << "libzip error " << code;
    if (zip == nullptr) return archive;
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(index, 0) << name << ": " << zip_strerror(zip);
        if (index >= 0 && !password.empty())
            zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password.c_str());
    }
    EXPECT_EQ(zip_close(zip), 0) << zip_strerror(zip);
    return archive;
}

}  // namespace hp::level::test

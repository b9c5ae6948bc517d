// hueprint-tool gallery: the gallery file as JSON and back.
//   gallery dump FILE          prints the file's records as JSON
//   gallery encode JSON FILE   writes the records of a JSON file (as dump prints them) into FILE

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolCommand.h"
#include "level/GalleryCodec.h"
#include "level/GalleryJson.h"
#include "platform/fs/AtomicFile.h"

namespace hp::tool {

namespace {

std::optional<fs::Bytes> ReadFile(const std::string& path) {
    auto read = fs::ReadWholeFile(path);
    if (!read || !*read) {
        Fail(path + ": " + (read ? "no such file" : read.ErrorText()));
        return std::nullopt;
    }
    return std::move(read).Value();
}

int Dump(const std::string& path) {
    auto bytes = ReadFile(path);
    if (!bytes) return kExitFailed;
    auto decoded = level::GalleryCodec::Deserialize(*bytes);
    if (!decoded.Ok()) return Fail(path + ": not a gallery file: " + decoded.ErrorText());
    std::string text;
    try {
        text = level::GalleryJson::ToJson(decoded.Value()).dump(2);
    } catch (const nlohmann::json::exception& error) {
        return Fail(path + ": " + error.what());
    }
    std::printf("%s\n", text.c_str());
    return kExitOk;
}

int Encode(const std::string& jsonPath, const std::string& outputPath) {
    auto bytes = ReadFile(jsonPath);
    if (!bytes) return kExitFailed;
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(bytes->begin(), bytes->end());
    } catch (const nlohmann::json::exception& error) {
        return Fail(jsonPath + ": " + error.what());
    }
    auto records = level::GalleryJson::FromJson(json);
    if (!records.Ok()) return Fail(jsonPath + ": " + records.ErrorText());
    auto encoded = records.Value() ? level::GalleryCodec::Serialize(*records.Value())
                                   : level::GalleryCodec::Serialize(std::nullopt);
    if (auto written = fs::WriteFileAtomically(outputPath, encoded); !written)
        return Fail(outputPath + ": " + written.ErrorText());
    return kExitOk;
}

int Run(ToolContext&, const std::vector<std::string>& arguments) {
    if (arguments.size() == 2 && arguments[0] == "dump") return Dump(arguments[1]);
    if (arguments.size() == 3 && arguments[0] == "encode") return Encode(arguments[1], arguments[2]);
    return kExitUsage;
}

}  // namespace

CommandGroup GalleryCommands() {
    return {"gallery",
            "  gallery dump FILE           print a gallery file as JSON\n"
            "  gallery encode JSON FILE    write the gallery in JSON (as dump prints it) to FILE\n",
            Run};
}

}  // namespace hp::tool

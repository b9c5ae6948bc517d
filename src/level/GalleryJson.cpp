#include "level/GalleryJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace hp::level::GalleryJson {

namespace {

using Json = nlohmann::ordered_json;

// JSON has no NaN or infinities; they are written as these texts and read back from them.
constexpr const char* kNaN = "NaN";
constexpr const char* kInfinity = "Infinity";
constexpr const char* kNegativeInfinity = "-Infinity";

// The shortest decimal that reads back as the same single-precision value, so 0.1f shows as 0.1. Read as a
// double and then narrowed, that decimal gives the value back for every float but two (±7.038531e-26,
// where the double rounds onto a midpoint); those keep their exact value.
Json FloatJson(float value) {
    if (std::isnan(value)) return kNaN;
    if (std::isinf(value)) return value > 0 ? kInfinity : kNegativeInfinity;
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double shortest = 0;
    std::from_chars(text, end, shortest);
    return static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

template <typename T>
Json Optional(const std::optional<T>& value, auto toJson) {
    return value ? toJson(*value) : Json(nullptr);
}

Json TextJson(const std::optional<std::string>& text) {
    return Optional(text, [](const std::string& value) { return Json(value); });
}

Json IntsJson(const std::optional<std::vector<std::int32_t>>& values) {
    return Optional(values, [](const std::vector<std::int32_t>& list) {
        Json array = Json::array();
        for (auto value : list) array.push_back(value);
        return array;
    });
}

Json AreaJson(const LevelAreaSource& area) {
    return Json{{"Index", area.Index},
                {"FontSize", FloatJson(area.FontSize)},
                {"NumberX", FloatJson(area.NumberX)},
                {"NumberY", FloatJson(area.NumberY)},
                {"XMin", area.XMin},
                {"XMax", area.XMax},
                {"YMin", area.YMin},
                {"YMax", area.YMax}};
}

Json GroupJson(const LevelGroupSource& group) {
    return Json{{"Index", group.Index}, {"Color", TextJson(group.Color)}, {"Indices", IntsJson(group.Indices)}};
}

template <typename R, typename F>
Json RecordsJson(const std::optional<std::vector<std::optional<R>>>& records, F recordJson) {
    return Optional(records, [&](const std::vector<std::optional<R>>& list) {
        Json array = Json::array();
        for (const auto& record : list) array.push_back(Optional(record, recordJson));
        return array;
    });
}

Json SaveJson(const LevelSaveData& save) {
    return Json{{"LevelRate", save.LevelRate},
                {"LevelPlayedSeconds", save.LevelPlayedSeconds},
                {"LevelIsFavorite", save.LevelIsFavorite},
                {"ReservedFlag", save.ReservedFlag},
                {"LevelUnlocked", save.LevelUnlocked},
                {"LevelPlaybackIndex", IntsJson(save.LevelPlaybackIndex)},
                {"LevelAreasSource", RecordsJson(save.LevelAreasSource, AreaJson)},
                {"LevelGroupsSource", RecordsJson(save.LevelGroupsSource, GroupJson)}};
}

Json LevelJson(const LevelData& level) {
    return Json{{"LevelUuid", TextJson(level.LevelUuid)},
                {"LevelDataUrl", TextJson(level.LevelDataUrl)},
                {"LevelThumbUrl", TextJson(level.LevelThumbUrl)},
                {"LevelAllCategories", TextJson(level.LevelAllCategories)},
                {"LevelOnlineDate", level.LevelOnlineDate},
                {"LevelSize", static_cast<std::int32_t>(level.LevelSize)},
                {"LevelColor", static_cast<std::int32_t>(level.LevelColor)},
                {"LevelLock", static_cast<std::int32_t>(level.LevelLock)},
                {"LevelTag", static_cast<std::int32_t>(level.LevelTag)},
                {"LevelSave", level.LevelSave ? SaveJson(*level.LevelSave) : Json(nullptr)}};
}

Json TextsJson(const std::optional<std::vector<std::string>>& texts) {
    return Optional(texts, [](const std::vector<std::string>& list) { return Json(list); });
}

// Reading: a failure names the member's path, for example LevelDataDict["u1"].LevelSave.LevelRate.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    // The members of `object` at `path` (empty for the gallery itself), checked to be exactly `names`.
    static void Expect(const Json& object, const std::string& path, std::initializer_list<const char*> names) {
        if (!object.is_object()) Fail(path.empty() ? "the gallery" : path, "must be an object");
        for (const auto* name : names)
            if (!object.contains(name)) Fail(Member(path, name), "is missing");
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (const auto* name : names) known = known || key == name;
            if (!known) Fail(Member(path, key), "is not a field of this record");
        }
    }

    static std::string Member(const std::string& path, const std::string& name) {
        return path.empty() ? name : path + "." + name;
    }

    [[noreturn]] static void Fail(const std::string& path, const std::string& what) {
        throw JsonError(path + " " + what);
    }

    template <typename T>
    static T Int(const Json& value, const std::string& path) {
        if (!value.is_number_integer()) Fail(path, "must be an integer");
        if (value.is_number_unsigned()) {
            auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) Fail(path, "is out of range");
            return static_cast<T>(number);
        }
        auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
            Fail(path, "is out of range");
        return static_cast<T>(number);
    }

    static float Float(const Json& value, const std::string& path) {
        if (value.is_string()) {
            const auto& text = value.get_ref<const std::string&>();
            if (text == kNaN) return std::numeric_limits<float>::quiet_NaN();
            if (text == kInfinity) return std::numeric_limits<float>::infinity();
            if (text == kNegativeInfinity) return -std::numeric_limits<float>::infinity();
        }
        if (!value.is_number()) Fail(path, "must be a number");
        return static_cast<float>(value.get<double>());
    }

    static bool Bool(const Json& value, const std::string& path) {
        if (!value.is_boolean()) Fail(path, "must be true or false");
        return value.get<bool>();
    }

    static std::string Text(const Json& value, const std::string& path) {
        if (!value.is_string()) Fail(path, "must be a text");
        return value.get<std::string>();
    }

    static std::optional<std::string> OptionalText(const Json& value, const std::string& path) {
        if (value.is_null()) return std::nullopt;
        return Text(value, path);
    }

    template <typename T, typename F>
    static std::optional<std::vector<T>> List(const Json& value, const std::string& path, F readOne) {
        if (value.is_null()) return std::nullopt;
        if (!value.is_array()) Fail(path, "must be an array or null");
        std::vector<T> list;
        for (std::size_t i = 0; i < value.size(); ++i)
            list.push_back(readOne(value[i], path + "[" + std::to_string(i) + "]"));
        return list;
    }

    static std::optional<std::vector<std::int32_t>> Ints(const Json& value, const std::string& path) {
        return List<std::int32_t>(value, path, Int<std::int32_t>);
    }

    static LevelAreaSource Area(const Json& json, const std::string& path) {
        Expect(json, path, {"Index", "FontSize", "NumberX", "NumberY", "XMin", "XMax", "YMin", "YMax"});
        LevelAreaSource area;
        area.Index = Int<std::int32_t>(json["Index"], path + ".Index");
        area.FontSize = Float(json["FontSize"], path + ".FontSize");
        area.NumberX = Float(json["NumberX"], path + ".NumberX");
        area.NumberY = Float(json["NumberY"], path + ".NumberY");
        area.XMin = Int<std::int32_t>(json["XMin"], path + ".XMin");
        area.XMax = Int<std::int32_t>(json["XMax"], path + ".XMax");
        area.YMin = Int<std::int32_t>(json["YMin"], path + ".YMin");
        area.YMax = Int<std::int32_t>(json["YMax"], path + ".YMax");
        return area;
    }

    static LevelGroupSource Group(const Json& json, const std::string& path) {
        Expect(json, path, {"Index", "Color", "Indices"});
        LevelGroupSource group;
        group.Index = Int<std::int32_t>(json["Index"], path + ".Index");
        group.Color = OptionalText(json["Color"], path + ".Color");
        group.Indices = Ints(json["Indices"], path + ".Indices");
        return group;
    }

    template <typename R, typename F>
    static auto Records(const Json& value, const std::string& path, F readRecord) {
        return List<std::optional<R>>(value, path, [&](const Json& element, const std::string& at) {
            return element.is_null() ? std::optional<R>() : std::optional<R>(readRecord(element, at));
        });
    }

    static LevelSaveData Save(const Json& json, const std::string& path) {
        Expect(json, path,
               {"LevelRate", "LevelPlayedSeconds", "LevelIsFavorite", "ReservedFlag", "LevelUnlocked",
                "LevelPlaybackIndex", "LevelAreasSource", "LevelGroupsSource"});
        LevelSaveData save;
        save.LevelRate = Int<std::int32_t>(json["LevelRate"], path + ".LevelRate");
        save.LevelPlayedSeconds = Int<std::int32_t>(json["LevelPlayedSeconds"], path + ".LevelPlayedSeconds");
        save.LevelIsFavorite = Bool(json["LevelIsFavorite"], path + ".LevelIsFavorite");
        save.ReservedFlag = Bool(json["ReservedFlag"], path + ".ReservedFlag");
        save.LevelUnlocked = Bool(json["LevelUnlocked"], path + ".LevelUnlocked");
        save.LevelPlaybackIndex = Ints(json["LevelPlaybackIndex"], path + ".LevelPlaybackIndex");
        save.LevelAreasSource = Records<LevelAreaSource>(json["LevelAreasSource"], path + ".LevelAreasSource", Area);
        save.LevelGroupsSource =
            Records<LevelGroupSource>(json["LevelGroupsSource"], path + ".LevelGroupsSource", Group);
        return save;
    }

    static std::shared_ptr<LevelData> Level(const Json& json, const std::string& path) {
        if (json.is_null()) return nullptr;
        Expect(json, path,
               {"LevelUuid", "LevelDataUrl", "LevelThumbUrl", "LevelAllCategories", "LevelOnlineDate", "LevelSize",
                "LevelColor", "LevelLock", "LevelTag", "LevelSave"});
        auto level = std::make_shared<LevelData>();
        level->LevelUuid = OptionalText(json["LevelUuid"], path + ".LevelUuid");
        level->LevelDataUrl = OptionalText(json["LevelDataUrl"], path + ".LevelDataUrl");
        level->LevelThumbUrl = OptionalText(json["LevelThumbUrl"], path + ".LevelThumbUrl");
        level->LevelAllCategories = OptionalText(json["LevelAllCategories"], path + ".LevelAllCategories");
        level->LevelOnlineDate = Int<std::int64_t>(json["LevelOnlineDate"], path + ".LevelOnlineDate");
        level->LevelSize = static_cast<LevelSizeType>(Int<std::int32_t>(json["LevelSize"], path + ".LevelSize"));
        level->LevelColor = static_cast<LevelColorType>(Int<std::int32_t>(json["LevelColor"], path + ".LevelColor"));
        level->LevelLock = static_cast<LevelLockType>(Int<std::int32_t>(json["LevelLock"], path + ".LevelLock"));
        level->LevelTag = static_cast<LevelTagType>(Int<std::int32_t>(json["LevelTag"], path + ".LevelTag"));
        const auto& save = json["LevelSave"];
        level->LevelSave = save.is_null() ? nullptr : std::make_shared<LevelSaveData>(Save(save, path + ".LevelSave"));
        return level;
    }

    static std::optional<LevelDataMap> Levels(const Json& json, const std::string& path) {
        if (json.is_null()) return std::nullopt;
        if (!json.is_object()) Fail(path, "must be an object or null");
        LevelDataMap levels;
        for (const auto& [uuid, level] : json.items()) levels.Set(uuid, Level(level, path + "[\"" + uuid + "\"]"));
        return levels;
    }

    static UserPlayedData Gallery(const Json& json) {
        Expect(json, "", {"LevelInProgress", "LevelCompleted", "LevelDataDict"});
        UserPlayedData data;
        data.LevelInProgress = List<std::string>(json["LevelInProgress"], "LevelInProgress", Text);
        data.LevelCompleted = List<std::string>(json["LevelCompleted"], "LevelCompleted", Text);
        data.LevelDataDict = Levels(json["LevelDataDict"], "LevelDataDict");
        return data;
    }
};

}  // namespace

nlohmann::ordered_json ToJson(const std::optional<UserPlayedData>& data) {
    if (!data) return nullptr;
    Json levels = nullptr;
    if (data->LevelDataDict) {
        levels = Json::object();
        for (const auto& [uuid, level] : *data->LevelDataDict) levels[uuid] = level ? LevelJson(*level) : Json(nullptr);
    }
    return Json{{"LevelInProgress", TextsJson(data->LevelInProgress)},
                {"LevelCompleted", TextsJson(data->LevelCompleted)},
                {"LevelDataDict", std::move(levels)}};
}

Result<std::optional<UserPlayedData>> FromJson(const nlohmann::ordered_json& json) {
    if (json.is_null()) return std::nullopt;
    try {
        return Reader::Gallery(json);
    } catch (const JsonError& error) {
        return Error{error.what()};
    }
}

}  // namespace hp::level::GalleryJson

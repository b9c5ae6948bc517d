#include "level/GalleryCodec.h"

#include <bit>

#include <msgpack/pack.hpp>

#include "level/detail/MsgPackReader.h"

namespace hp::level::GalleryCodec {

namespace {

using detail::MsgPackReader;

// msgpack-cxx packs into any stream with write(); this one appends to the file's bytes.
struct ByteSink {
    fs::Bytes& out;
    void write(const char* data, std::size_t size) { out.insert(out.end(), data, data + size); }
};

class Writer {
public:
    explicit Writer(fs::Bytes& out) : _sink{out}, _packer(_sink) {}

    void Nil() { _packer.pack_nil(); }
    void Array(std::uint32_t count) { _packer.pack_array(count); }
    void Map(std::uint32_t count) { _packer.pack_map(count); }
    void Int(std::int64_t value) { _packer.pack_int64(value); }
    // Written by hand: msgpack-cxx packs a float with a whole value as an integer (and -0 as 0).
    void Float(float value) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        const char bytes[5] = {static_cast<char>(0xca), static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                               static_cast<char>(bits >> 8), static_cast<char>(bits)};
        _sink.write(bytes, sizeof bytes);
    }
    void Bool(bool value) { value ? _packer.pack_true() : _packer.pack_false(); }
    void Text(const std::string& text) {
        _packer.pack_str(static_cast<std::uint32_t>(text.size()));
        _packer.pack_str_body(text.data(), static_cast<std::uint32_t>(text.size()));
    }
    void Text(const std::optional<std::string>& text) { text ? Text(*text) : Nil(); }
    template <typename E>
    void Enum(E value) {
        Int(static_cast<std::int32_t>(value));
    }

    void Ints(const std::optional<std::vector<std::int32_t>>& values) {
        if (!values) return Nil();
        Array(static_cast<std::uint32_t>(values->size()));
        for (auto value : *values) Int(value);
    }
    void Texts(const std::optional<std::vector<std::string>>& texts) {
        if (!texts) return Nil();
        Array(static_cast<std::uint32_t>(texts->size()));
        for (const auto& text : *texts) Text(text);
    }

    void Record(const LevelAreaSource& area) {
        Array(8);
        Int(area.Index);
        Float(area.FontSize);
        Float(area.NumberX);
        Float(area.NumberY);
        Int(area.XMin);
        Int(area.XMax);
        Int(area.YMin);
        Int(area.YMax);
    }

    void Record(const LevelGroupSource& group) {
        Array(3);
        Int(group.Index);
        Text(group.Color);
        Ints(group.Indices);
    }

    template <typename R>
    void Records(const std::optional<std::vector<std::optional<R>>>& records) {
        if (!records) return Nil();
        Array(static_cast<std::uint32_t>(records->size()));
        for (const auto& record : *records) record ? Record(*record) : Nil();
    }

    void Record(const LevelSaveData& save) {
        Array(8);
        Int(save.LevelRate);
        Int(save.LevelPlayedSeconds);
        Bool(save.LevelIsFavorite);
        Bool(save.ReservedFlag);
        Bool(save.LevelUnlocked);
        Ints(save.LevelPlaybackIndex);
        Records(save.LevelAreasSource);
        Records(save.LevelGroupsSource);
    }

    void Record(const LevelData& level) {
        Array(10);
        Text(level.LevelUuid);
        Text(level.LevelDataUrl);
        Text(level.LevelThumbUrl);
        Text(level.LevelAllCategories);
        Int(level.LevelOnlineDate);
        Enum(level.LevelSize);
        Enum(level.LevelColor);
        Enum(level.LevelLock);
        Enum(level.LevelTag);
        level.LevelSave ? Record(*level.LevelSave) : Nil();
    }

    void Record(const UserPlayedData& data) {
        Array(3);
        Texts(data.LevelInProgress);
        Texts(data.LevelCompleted);
        if (!data.LevelDataDict) return Nil();
        Map(static_cast<std::uint32_t>(data.LevelDataDict->Size()));
        for (const auto& [uuid, level] : *data.LevelDataDict) {
            Text(uuid);
            level ? Record(*level) : Nil();
        }
    }

private:
    ByteSink _sink;
    msgpack::packer<ByteSink> _packer;
};

// Reads one record: nil is an absent record; otherwise an array whose element i is field i, where fields
// past the known ones are skipped and missing ones keep their defaults, unless fewer than `required` are there.
template <typename R, typename ReadField>
std::optional<R> ReadRecord(MsgPackReader& reader, ReadField readField, std::uint32_t required = 0) {
    if (reader.TryReadNil()) return std::nullopt;
    R record{};
    const auto count = reader.BeginArray();
    if (count < required)
        reader.Fail("a record of " + std::to_string(count) + " of its " + std::to_string(required) + " fields");
    for (std::uint32_t i = 0; i < count; ++i)
        if (!readField(record, i)) reader.Skip();
    reader.EndContainer();
    return record;
}

std::optional<std::string> ReadText(MsgPackReader& reader) {
    if (reader.TryReadNil()) return std::nullopt;
    return reader.ReadString();
}

std::optional<std::vector<std::int32_t>> ReadInts(MsgPackReader& reader) {
    if (reader.TryReadNil()) return std::nullopt;
    std::vector<std::int32_t> values;
    const auto count = reader.BeginArray();
    // The count is bounded by the bytes left, so reserving cannot be made to ask for more than the file holds.
    values.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) values.push_back(reader.ReadInt32());
    reader.EndContainer();
    return values;
}

std::optional<std::vector<std::string>> ReadTexts(MsgPackReader& reader) {
    if (reader.TryReadNil()) return std::nullopt;
    std::vector<std::string> texts;
    const auto count = reader.BeginArray();
    for (std::uint32_t i = 0; i < count; ++i) texts.push_back(reader.ReadString());
    reader.EndContainer();
    return texts;
}

template <typename R, typename ReadOne>
std::optional<std::vector<std::optional<R>>> ReadRecords(MsgPackReader& reader, ReadOne readOne) {
    if (reader.TryReadNil()) return std::nullopt;
    std::vector<std::optional<R>> records;
    const auto count = reader.BeginArray();
    for (std::uint32_t i = 0; i < count; ++i) records.push_back(readOne(reader));
    reader.EndContainer();
    return records;
}

std::optional<LevelAreaSource> ReadAreaSource(MsgPackReader& reader) {
    return ReadRecord<LevelAreaSource>(reader, [&](LevelAreaSource& area, std::uint32_t field) {
        switch (field) {
            case 0: area.Index = reader.ReadInt32(); return true;
            case 1: area.FontSize = reader.ReadFloat32(); return true;
            case 2: area.NumberX = reader.ReadFloat32(); return true;
            case 3: area.NumberY = reader.ReadFloat32(); return true;
            case 4: area.XMin = reader.ReadInt32(); return true;
            case 5: area.XMax = reader.ReadInt32(); return true;
            case 6: area.YMin = reader.ReadInt32(); return true;
            case 7: area.YMax = reader.ReadInt32(); return true;
            default: return false;
        }
    });
}

std::optional<LevelGroupSource> ReadGroupSource(MsgPackReader& reader) {
    return ReadRecord<LevelGroupSource>(reader, [&](LevelGroupSource& group, std::uint32_t field) {
        switch (field) {
            case 0: group.Index = reader.ReadInt32(); return true;
            case 1: group.Color = ReadText(reader); return true;
            case 2: group.Indices = ReadInts(reader); return true;
            default: return false;
        }
    });
}

std::optional<LevelSaveData> ReadSave(MsgPackReader& reader) {
    return ReadRecord<LevelSaveData>(reader, [&](LevelSaveData& save, std::uint32_t field) {
        switch (field) {
            case 0: save.LevelRate = reader.ReadInt32(); return true;
            case 1: save.LevelPlayedSeconds = reader.ReadInt32(); return true;
            case 2: save.LevelIsFavorite = reader.ReadBool(); return true;
            case 3: save.ReservedFlag = reader.ReadBool(); return true;
            case 4: save.LevelUnlocked = reader.ReadBool(); return true;
            case 5: save.LevelPlaybackIndex = ReadInts(reader); return true;
            case 6: save.LevelAreasSource = ReadRecords<LevelAreaSource>(reader, ReadAreaSource); return true;
            case 7: save.LevelGroupsSource = ReadRecords<LevelGroupSource>(reader, ReadGroupSource); return true;
            default: return false;
        }
    });
}

template <typename E>
E ReadEnum(MsgPackReader& reader) {
    return static_cast<E>(reader.ReadInt32());
}

std::shared_ptr<LevelData> ReadLevel(MsgPackReader& reader) {
    if (reader.TryReadNil()) return nullptr;
    auto level = std::make_shared<LevelData>();
    level->LevelSave = nullptr;  // stays absent when the record is too short to hold one
    const auto count = reader.BeginArray();
    for (std::uint32_t i = 0; i < count; ++i) {
        switch (i) {
            case 0: level->LevelUuid = ReadText(reader); break;
            case 1: level->LevelDataUrl = ReadText(reader); break;
            case 2: level->LevelThumbUrl = ReadText(reader); break;
            case 3: level->LevelAllCategories = ReadText(reader); break;
            case 4: level->LevelOnlineDate = reader.ReadInt64(); break;
            case 5: level->LevelSize = ReadEnum<LevelSizeType>(reader); break;
            case 6: level->LevelColor = ReadEnum<LevelColorType>(reader); break;
            case 7: level->LevelLock = ReadEnum<LevelLockType>(reader); break;
            case 8: level->LevelTag = ReadEnum<LevelTagType>(reader); break;
            case 9:
                if (auto save = ReadSave(reader)) level->LevelSave = std::make_shared<LevelSaveData>(std::move(*save));
                break;
            default: reader.Skip(); break;
        }
    }
    reader.EndContainer();
    return level;
}

std::optional<LevelDataMap> ReadLevelMap(MsgPackReader& reader) {
    if (reader.TryReadNil()) return std::nullopt;
    LevelDataMap levels;
    const auto count = reader.BeginMap();
    for (std::uint32_t i = 0; i < count; ++i) {
        auto uuid = reader.ReadString();
        if (levels.Contains(uuid)) reader.Fail("level \"" + uuid + "\" appears twice in the map");
        auto level = ReadLevel(reader);
        levels.Set(std::move(uuid), std::move(level));
    }
    reader.EndContainer();
    return levels;
}

// Unlike the records inside it, the file's own record must hold all three fields: one without its map
// would be taken for a gallery without levels, and saved over the file at the next save.
std::optional<UserPlayedData> ReadUserPlayedData(MsgPackReader& reader) {
    constexpr std::uint32_t kFields = 3;
    return ReadRecord<UserPlayedData>(
        reader,
        [&](UserPlayedData& data, std::uint32_t field) {
            switch (field) {
                case 0: data.LevelInProgress = ReadTexts(reader); return true;
                case 1: data.LevelCompleted = ReadTexts(reader); return true;
                case 2: data.LevelDataDict = ReadLevelMap(reader); return true;
                default: return false;
            }
        },
        kFields);
}

}  // namespace

fs::Bytes Serialize(const UserPlayedData& data) {
    fs::Bytes out;
    Writer writer(out);
    writer.Record(data);
    return out;
}

fs::Bytes Serialize(std::nullopt_t) { return fs::Bytes{0xc0}; }

DecodeResult Deserialize(std::span<const std::uint8_t> bytes) {
    MsgPackReader reader(bytes, kMaxNesting);
    try {
        auto data = ReadUserPlayedData(reader);
        // Bytes after the record mean that a header was damaged and the record ended early.
        if (const auto left = reader.Remaining(); left != 0)
            reader.Fail(std::to_string(left) + (left == 1 ? " byte" : " bytes") + " after the gallery record");
        return {std::move(data), {}};
    } catch (const detail::MsgPackError& error) {
        return {std::nullopt, error.what()};
    }
}

}  // namespace hp::level::GalleryCodec

#include "level/GalleryCodec.h"

#include <bit>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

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

// Each record's layout, defined once: its fields in file order. The writer writes them all; the reader
// reads field i into the i-th member, skips fields past the known ones and leaves missing ones as they are.
template <typename R>
struct Layout;

template <>
struct Layout<LevelAreaSource> {
    static constexpr auto kFields = std::tuple{
        &LevelAreaSource::Index, &LevelAreaSource::FontSize, &LevelAreaSource::NumberX, &LevelAreaSource::NumberY,
        &LevelAreaSource::XMin,  &LevelAreaSource::XMax,     &LevelAreaSource::YMin,    &LevelAreaSource::YMax};
};

template <>
struct Layout<LevelGroupSource> {
    static constexpr auto kFields =
        std::tuple{&LevelGroupSource::Index, &LevelGroupSource::Color, &LevelGroupSource::Indices};
};

template <>
struct Layout<LevelSaveData> {
    static constexpr auto kFields = std::tuple{&LevelSaveData::LevelRate,        &LevelSaveData::LevelPlayedSeconds,
                                               &LevelSaveData::LevelIsFavorite,  &LevelSaveData::ReservedFlag,
                                               &LevelSaveData::LevelUnlocked,    &LevelSaveData::LevelPlaybackIndex,
                                               &LevelSaveData::LevelAreasSource, &LevelSaveData::LevelGroupsSource};
};

template <>
struct Layout<LevelData> {
    static constexpr auto kFields =
        std::tuple{&LevelData::LevelUuid,          &LevelData::LevelDataUrl,    &LevelData::LevelThumbUrl,
                   &LevelData::LevelAllCategories, &LevelData::LevelOnlineDate, &LevelData::LevelSize,
                   &LevelData::LevelColor,         &LevelData::LevelLock,       &LevelData::LevelTag,
                   &LevelData::LevelSave};
};

template <>
struct Layout<UserPlayedData> {
    static constexpr auto kFields =
        std::tuple{&UserPlayedData::LevelInProgress, &UserPlayedData::LevelCompleted, &UserPlayedData::LevelDataDict};
};

template <typename R>
concept HasLayout = requires {
    Layout<R>::kFields;
};

template <typename R>
constexpr std::uint32_t kFieldCount = std::tuple_size_v<decltype(Layout<R>::kFields)>;

class Writer {
public:
    explicit Writer(fs::Bytes& out) : _sink{out}, _packer(_sink) {}

    template <HasLayout R>
    void Record(const R& record) {
        _packer.pack_array(kFieldCount<R>);
        std::apply([&](auto... member) { (Write(record.*member), ...); }, Layout<R>::kFields);
    }

private:
    void Nil() { _packer.pack_nil(); }
    void Write(std::int32_t value) { _packer.pack_int64(value); }
    void Write(std::int64_t value) { _packer.pack_int64(value); }
    // Written by hand: msgpack-cxx packs a float with a whole value as an integer (and -0 as 0).
    void Write(float value) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        const char bytes[5] = {static_cast<char>(0xca), static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                               static_cast<char>(bits >> 8), static_cast<char>(bits)};
        _sink.write(bytes, sizeof bytes);
    }
    void Write(bool value) { value ? _packer.pack_true() : _packer.pack_false(); }
    void Write(const std::string& text) {
        _packer.pack_str(static_cast<std::uint32_t>(text.size()));
        _packer.pack_str_body(text.data(), static_cast<std::uint32_t>(text.size()));
    }
    template <typename E>
    requires std::is_enum_v<E>
    void Write(E value) { Write(static_cast<std::int32_t>(value)); }
    template <typename T>
    void Write(const std::optional<T>& value) {
        value ? Write(*value) : Nil();
    }
    template <typename R>
    void Write(const std::shared_ptr<R>& record) {
        record ? Record(*record) : Nil();
    }
    template <HasLayout R>
    void Write(const R& record) {
        Record(record);
    }
    template <typename T>
    void Write(const std::vector<T>& values) {
        _packer.pack_array(static_cast<std::uint32_t>(values.size()));
        for (const auto& value : values) Write(value);
    }
    void Write(const LevelDataMap& levels) {
        _packer.pack_map(static_cast<std::uint32_t>(levels.Size()));
        for (const auto& [uuid, level] : levels) {
            Write(uuid);
            Write(level);
        }
    }

    ByteSink _sink;
    msgpack::packer<ByteSink> _packer;
};

// Declared first, so that each overload can read the fields of any kind.
template <typename T>
void Read(MsgPackReader& reader, std::optional<T>& into);
template <typename R>
void Read(MsgPackReader& reader, std::shared_ptr<R>& into);
template <typename T>
void Read(MsgPackReader& reader, std::vector<T>& into);
template <HasLayout R>
void Read(MsgPackReader& reader, R& record);
void Read(MsgPackReader& reader, std::shared_ptr<LevelData>& into);
void Read(MsgPackReader& reader, LevelDataMap& into);

void Read(MsgPackReader& reader, std::int32_t& into) { into = reader.ReadInt32(); }
void Read(MsgPackReader& reader, std::int64_t& into) { into = reader.ReadInt64(); }
void Read(MsgPackReader& reader, float& into) { into = reader.ReadFloat32(); }
void Read(MsgPackReader& reader, bool& into) { into = reader.ReadBool(); }
void Read(MsgPackReader& reader, std::string& into) { into = reader.ReadString(); }
template <typename E>
requires std::is_enum_v<E>
void Read(MsgPackReader& reader, E& into) { into = static_cast<E>(reader.ReadInt32()); }
template <typename T>
void Read(MsgPackReader& reader, std::vector<T>& into) {
    into.clear();
    const auto count = reader.BeginArray();
    // The count is bounded by the bytes left, so reserving cannot be made to ask for more than the file holds.
    into.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        T value{};
        Read(reader, value);
        into.push_back(std::move(value));
    }
    reader.EndContainer();
}
template <typename R>
void ReadFields(MsgPackReader& reader, R& record, std::uint32_t required);
template <HasLayout R>
void Read(MsgPackReader& reader, R& record) {
    ReadFields(reader, record, 0);
}
// Nil is an absent value, whatever its kind.
template <typename T>
void Read(MsgPackReader& reader, std::optional<T>& into) {
    if (reader.TryReadNil()) return into.reset();
    Read(reader, into.emplace());
}
template <typename R>
void Read(MsgPackReader& reader, std::shared_ptr<R>& into) {
    if (reader.TryReadNil()) return into.reset();
    auto record = std::make_shared<R>();
    Read(reader, *record);
    into = std::move(record);
}

template <typename R>
bool ReadField(MsgPackReader& reader, R& record, std::uint32_t index) {
    return std::apply(
        [&](auto... member) {
            std::uint32_t at = 0;
            return ((at++ == index ? (Read(reader, record.*member), true) : false) || ...);
        },
        Layout<R>::kFields);
}

// An array whose element i is field i; fewer than `required` fields is an error.
template <typename R>
void ReadFields(MsgPackReader& reader, R& record, std::uint32_t required) {
    const auto count = reader.BeginArray();
    if (count < required)
        reader.Fail("a record of " + std::to_string(count) + " of its " + std::to_string(required) + " fields");
    for (std::uint32_t i = 0; i < count; ++i)
        if (!ReadField(reader, record, i)) reader.Skip();
    reader.EndContainer();
}

// A level's own record starts with no save record, which stays absent when the record is too short to hold one.
void Read(MsgPackReader& reader, std::shared_ptr<LevelData>& into) {
    if (reader.TryReadNil()) return into.reset();
    auto level = std::make_shared<LevelData>();
    level->LevelSave = nullptr;
    ReadFields(reader, *level, 0);
    into = std::move(level);
}

void Read(MsgPackReader& reader, LevelDataMap& into) {
    const auto count = reader.BeginMap();
    for (std::uint32_t i = 0; i < count; ++i) {
        auto uuid = reader.ReadString();
        if (into.Contains(uuid)) reader.Fail("level \"" + uuid + "\" appears twice in the map");
        std::shared_ptr<LevelData> level;
        Read(reader, level);
        into.Set(std::move(uuid), std::move(level));
    }
    reader.EndContainer();
}

// Unlike the records inside it, the file's own record must hold all three fields: one without its map
// would be taken for a gallery without levels, and saved over the file at the next save.
std::optional<UserPlayedData> ReadUserPlayedData(MsgPackReader& reader) {
    if (reader.TryReadNil()) return std::nullopt;
    UserPlayedData data;
    ReadFields(reader, data, kFieldCount<UserPlayedData>);
    return data;
}

}  // namespace

fs::Bytes Serialize(const UserPlayedData& data) {
    fs::Bytes out;
    // Room for a small gallery up front; GCC 12 also misreads the first insert into an empty vector.
    out.reserve(4096);
    Writer writer(out);
    writer.Record(data);
    return out;
}

fs::Bytes Serialize(std::nullopt_t) { return fs::Bytes{0xc0}; }

Result<std::optional<UserPlayedData>> Deserialize(std::span<const std::uint8_t> bytes) {
    MsgPackReader reader(bytes, kMaxNesting);
    try {
        auto data = ReadUserPlayedData(reader);
        // Bytes after the record mean that a header was damaged and the record ended early.
        if (const auto left = reader.Remaining(); left != 0)
            reader.Fail(std::to_string(left) + (left == 1 ? " byte" : " bytes") + " after the gallery record");
        return data;
    } catch (const detail::MsgPackError& error) {
        return Error{error.what()};
    }
}

}  // namespace hp::level::GalleryCodec

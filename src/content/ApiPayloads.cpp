/*
 * Converts the content server's JSON to records and back. Each public parse function goes through
 * Parse, which turns the text into a JSON tree, lets a Reader walk it and returns either the data
 * or one error text naming the member at fault. The Reader checks each type before taking a value,
 * ignores members it does not know and keeps only its first failure, after which the enclosing
 * loops stop. The ToJson overloads write the same member names that the Reader matches, so a
 * renamed or added member has to change on both sides.
 */
#include "content/ApiPayloads.h"

#include <limits>

namespace hp::transfer {

namespace {

using Json = nlohmann::ordered_json;

// Reads one document, remembering the first failure with the path of the member where it happened.
class Reader {
public:
    // An empty text stands for success, which works because Fail always stores at least the place
    // and a colon.
    bool Failed() const { return !_error.empty(); }
    // Moves the text out, so the Reader's state must not be asked for afterwards; Parse calls this
    // last.
    std::string TakeError() { return std::move(_error); }

    // The path grows as the readers nest, so a number as the third category's title gives
    // "pigeon_hole[2].pigeonhole_title: expected a text, found number". An empty path means the
    // root and is shown as "document".
    void Fail(const std::string& where, const std::string& what) {
        if (_error.empty()) _error = (where.empty() ? std::string("document") : where) + ": " + what;
    }

    // Null and a missing member both end up as an absent text, while an empty string is kept as a
    // present value.
    void Text(const Json& value, const std::string& where, std::optional<std::string>& out) {
        if (value.is_null()) return out.reset();
        if (!value.is_string()) return Fail(where, std::string("expected a text, found ") + value.type_name());
        out = value.get<std::string>();
    }

    // Null is refused here, unlike in the other readers, because the target has no absent state. A
    // missing member is never passed in, so it leaves the field at its initial value. Numbers
    // written with a fraction, such as 1.0, are refused too, since the library holds them as
    // floating point.
    template <typename Int>
    void Integer(const Json& value, const std::string& where, Int& out) {
        const std::string expected = "expected an integer of " + std::to_string(sizeof(Int) * 8) + " bits";
        if (!value.is_number_integer()) return Fail(where, expected + ", found " + value.type_name());
        // The library's parser stores non-negative integers as unsigned. They are compared as
        // 64-bit unsigned values before narrowing, because a number of 2^63 or more would turn
        // negative if it were read as signed. For a 32-bit signed target, 2147483647 passes and
        // 2147483648 fails.
        if (value.is_number_unsigned()) {
            auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
                return Fail(where, expected + ", found " + value.dump());
            out = static_cast<Int>(number);
            return;
        }
        // Parsed negative numbers take this path, and the lower limit is what stops them from
        // wrapping when narrowed.
        auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<Int>::min() || number > std::numeric_limits<Int>::max())
            return Fail(where, expected + ", found " + value.dump());
        out = static_cast<Int>(number);
    }

    // Copies the whole subtree without looking inside, so the types of its members remain for the
    // user of the data to check.
    void Object(const Json& value, const std::string& where, std::optional<Json>& out) {
        if (value.is_null()) return out.reset();
        if (!value.is_object()) return Fail(where, std::string("expected an object, found ") + value.type_name());
        out = value;
    }

    // Calls member(record, name, value, path) for every member of an object; null leaves the record absent.
    template <typename Record, typename Member>
    void Struct(const Json& value, const std::string& where, std::optional<Record>& out, Member member) {
        if (value.is_null()) return out.reset();
        if (!value.is_object()) return Fail(where, std::string("expected an object, found ") + value.type_name());
        // The record is filled aside and moved to the output only once every member has been read,
        // so a failure never leaves a half-filled record there.
        Record record;
        for (const auto& [name, field] : value.items()) {
            // A member of the root gets its bare name as path, without a leading dot.
            member(record, name, field, where.empty() ? name : where + "." + name);
            if (Failed()) return;
        }
        out = std::move(record);
    }

    // Each element is read in place, into a slot just appended. A null element leaves an empty
    // optional in its slot, so the positions and the size match the document: [a, null, b] gives
    // three entries. An empty array gives a present, empty vector, which differs from null.
    template <typename Element, typename ReadElement>
    void Array(const Json& value, const std::string& where, std::optional<std::vector<Element>>& out,
               ReadElement readElement) {
        if (value.is_null()) return out.reset();
        if (!value.is_array()) return Fail(where, std::string("expected an array, found ") + value.type_name());
        std::vector<Element> elements;
        elements.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            readElement(value[i], where + "[" + std::to_string(i) + "]", elements.emplace_back());
            // One bad element gives up the whole array; the elements read before it are dropped
            // and the output stays as it was.
            if (Failed()) return;
        }
        out = std::move(elements);
    }

    // Serves both a single level document and the elements of a list; only the starting path
    // differs. Members may come in any order, and a name that matches no branch is skipped, so the
    // server can add members without breaking the reading.
    void Level(const Json& value, const std::string& where, std::optional<LibraryLevelStruct>& out) {
        Struct(value, where, out,
               [this](LibraryLevelStruct& level, const std::string& name, const Json& field, const std::string& path) {
                   if (name == "paint_stamp")
                       Text(field, path, level.paint_stamp);
                   else if (name == "canvas_size")
                       Text(field, path, level.canvas_size);
                   else if (name == "paint_color")
                       Text(field, path, level.paint_color);
                   else if (name == "internet_calendar")
                       Integer(field, path, level.internet_calendar);
                   else if (name == "edge_stamp")
                       Integer(field, path, level.edge_stamp);
                   else if (name == "key_type")
                       Integer(field, path, level.key_type);
                   else if (name == "image512_link")
                       Text(field, path, level.image512_link);
                   else if (name == "cell_titles")
                       Text(field, path, level.cell_titles);
                   else if (name == "compressed_art_v2")
                       Text(field, path, level.compressed_art_v2);
               });
    }

    // The two numbers refuse null while the texts accept it, so a null footprint_marker in one
    // banner makes the entire launch document fail.
    void Banner(const Json& value, const std::string& where, std::optional<LaunchBannerStruct>& out) {
        Struct(value, where, out,
               [this](LaunchBannerStruct& banner, const std::string& name, const Json& field, const std::string& path) {
                   if (name == "footprint_marker")
                       Integer(field, path, banner.footprint_marker);
                   else if (name == "chain_moniker")
                       Text(field, path, banner.chain_moniker);
                   else if (name == "mold_form")
                       Integer(field, path, banner.mold_form);
                   else if (name == "spider_web")
                       Text(field, path, banner.spider_web);
                   else if (name == "desert_mirage")
                       Text(field, path, banner.desert_mirage);
                   else if (name == "tongue_canvas")
                       Text(field, path, banner.tongue_canvas);
               });
    }

    void Category(const Json& value, const std::string& where, std::optional<LaunchCategoryStruct>& out) {
        Struct(value, where, out,
               [this](LaunchCategoryStruct& category, const std::string& name, const Json& field,
                      const std::string& path) {
                   if (name == "footprint_marker")
                       Integer(field, path, category.footprint_marker);
                   else if (name == "pigeonhole_stamp")
                       Text(field, path, category.pigeonhole_stamp);
                   else if (name == "pigeonhole_title")
                       Text(field, path, category.pigeonhole_title);
                   else if (name == "tongue_pigeonhole_title")
                       Text(field, path, category.tongue_pigeonhole_title);
               });
    }

    // Takes no path because this record is always the root of its document.
    void Launch(const Json& value, std::optional<ApiLaunchStruct>& out) {
        Struct(value, "", out,
               [this](ApiLaunchStruct& launch, const std::string& name, const Json& field, const std::string& path) {
                   // These two lambdas give the member functions the plain three-argument call
                   // that Array makes for each element.
                   auto banner = [this](const Json& v, const std::string& w, std::optional<LaunchBannerStruct>& o) {
                       Banner(v, w, o);
                   };
                   auto category = [this](const Json& v, const std::string& w, std::optional<LaunchCategoryStruct>& o) {
                       Category(v, w, o);
                   };
                   if (name == "kite_flying")
                       Array(field, path, launch.kite_flying, banner);
                   else if (name == "pigeon_hole")
                       Array(field, path, launch.pigeon_hole, category);
                   else if (name == "param_config")
                       Object(field, path, launch.param_config);
               });
    }

private:
    std::string _error;
};

// There are three outcomes to tell apart: an error, a result holding data, and a successful result
// holding an empty optional when the document is a bare null. Callers must check both layers
// before using the data.
template <typename T, typename Read>
Result<std::optional<T>> Parse(std::string_view text, Read read) {
    Json document;
    try {
        // The library throws on malformed text, including empty text and anything left over after
        // the document. Catching it here turns that into an ordinary error result.
        document = Json::parse(text);
    } catch (const Json::exception& error) {
        return Error{std::string("not JSON: ") + error.what()};
    }
    Reader reader;
    std::optional<T> data;
    read(reader, document, data);
    // This test has to come before the return: a failed read leaves the data empty, which would
    // otherwise look like a null document.
    if (reader.Failed()) return Error{reader.TakeError()};
    return data;
}

// An absent text is left out rather than written as null; the Reader treats both alike, so the
// value survives a round trip.
void PutText(Json& object, const char* name, const std::optional<std::string>& value) {
    if (value) object[name] = *value;
}

}  // namespace

Result<std::optional<ApiLaunchStruct>> ParseApiLaunch(std::string_view text) {
    return Parse<ApiLaunchStruct>(
        text, [](Reader& reader, const Json& document, auto& out) { reader.Launch(document, out); });
}

// The root is the array itself, so paths start with the index, as in "[3].edge_stamp".
Result<std::optional<LevelListPayload>> ParseLevelList(std::string_view text) {
    return Parse<LevelListPayload>(text, [](Reader& reader, const Json& document, auto& out) {
        reader.Array(document, "", out,
                     [&reader](const Json& v, const std::string& w, auto& o) { reader.Level(v, w, o); });
    });
}

Result<std::optional<LibraryLevelStruct>> ParseLibraryLevel(std::string_view text) {
    return Parse<LibraryLevelStruct>(
        text, [](Reader& reader, const Json& document, auto& out) { reader.Level(document, "", out); });
}

// The numbers are written unconditionally, so one that was missing from the source document
// appears here with the field's current value. Members keep the order of these statements because
// the JSON type preserves insertion order.
Json ToJson(const LibraryLevelStruct& level) {
    Json object = Json::object();
    PutText(object, "paint_stamp", level.paint_stamp);
    PutText(object, "canvas_size", level.canvas_size);
    PutText(object, "paint_color", level.paint_color);
    object["internet_calendar"] = level.internet_calendar;
    object["edge_stamp"] = level.edge_stamp;
    object["key_type"] = level.key_type;
    PutText(object, "image512_link", level.image512_link);
    PutText(object, "cell_titles", level.cell_titles);
    PutText(object, "compressed_art_v2", level.compressed_art_v2);
    return object;
}

Json ToJson(const LaunchBannerStruct& banner) {
    Json object = Json::object();
    object["footprint_marker"] = banner.footprint_marker;
    PutText(object, "chain_moniker", banner.chain_moniker);
    object["mold_form"] = banner.mold_form;
    PutText(object, "spider_web", banner.spider_web);
    PutText(object, "desert_mirage", banner.desert_mirage);
    PutText(object, "tongue_canvas", banner.tongue_canvas);
    return object;
}

Json ToJson(const LaunchCategoryStruct& category) {
    Json object = Json::object();
    object["footprint_marker"] = category.footprint_marker;
    PutText(object, "pigeonhole_stamp", category.pigeonhole_stamp);
    PutText(object, "pigeonhole_title", category.pigeonhole_title);
    PutText(object, "tongue_pigeonhole_title", category.tongue_pigeonhole_title);
    return object;
}

namespace {

// Mirrors the Reader's Array: an empty entry is written as null instead of being skipped, so the
// later records keep their indexes.
template <typename Record>
Json ArrayToJson(const std::vector<std::optional<Record>>& records) {
    Json array = Json::array();
    for (const auto& record : records) array.push_back(record ? ToJson(*record) : Json());
    return array;
}

}  // namespace

// An absent list is left out while an empty one is written as [], which keeps the two distinct
// when the text is read again. The configuration goes back exactly as it was held.
Json ToJson(const ApiLaunchStruct& launch) {
    Json object = Json::object();
    if (launch.kite_flying) object["kite_flying"] = ArrayToJson(*launch.kite_flying);
    if (launch.pigeon_hole) object["pigeon_hole"] = ArrayToJson(*launch.pigeon_hole);
    if (launch.param_config) object["param_config"] = *launch.param_config;
    return object;
}

Json ToJson(const LevelListPayload& levels) { return ArrayToJson(levels); }

}  // namespace hp::transfer

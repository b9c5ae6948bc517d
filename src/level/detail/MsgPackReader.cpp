#include "level/detail/MsgPackReader.h"

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace hp::level::detail {

namespace {

std::string Hex(std::uint8_t byte) {
    constexpr char digits[] = "0123456789abcdef";
    return std::string{digits[byte >> 4], digits[byte & 0xf]};
}

}  // namespace

void MsgPackReader::Fail(const std::string& what) const {
    throw MsgPackError(what + " at byte " + std::to_string(_at));
}

std::uint8_t MsgPackReader::Peek() const {
    if (_at >= _bytes.size()) Fail("unexpected end of data");
    return _bytes[_at];
}

std::uint8_t MsgPackReader::Next() {
    auto byte = Peek();
    ++_at;
    return byte;
}

std::uint64_t MsgPackReader::ReadBigEndian(int size) {
    Claim(static_cast<std::uint64_t>(size), 1, "number");
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | _bytes[_at++];
    return value;
}

void MsgPackReader::Claim(std::uint64_t count, std::uint64_t minBytes, const char* what) const {
    if (count > Remaining() / minBytes)
        Fail(std::string(what) + " of " + std::to_string(count) + " claims more than the " +
             std::to_string(Remaining()) + " bytes left");
}

void MsgPackReader::Enter() {
    if (++_nesting > _maxNesting) Fail("values nested deeper than " + std::to_string(_maxNesting) + " levels");
}

bool MsgPackReader::TryReadNil() {
    if (Peek() != 0xc0) return false;
    ++_at;
    return true;
}

std::uint64_t MsgPackReader::ContainerLength(std::uint8_t tag, bool& isMap) {
    isMap = false;
    if (tag >= 0x90 && tag <= 0x9f) return tag & 0x0f;
    if (tag == 0xdc) return ReadBigEndian(2);
    if (tag == 0xdd) return ReadBigEndian(4);
    isMap = true;
    if (tag >= 0x80 && tag <= 0x8f) return tag & 0x0f;
    if (tag == 0xde) return ReadBigEndian(2);
    if (tag == 0xdf) return ReadBigEndian(4);
    --_at;
    Fail("expected an array or a map, found type 0x" + Hex(tag));
}

std::uint32_t MsgPackReader::BeginArray() {
    bool isMap = false;
    auto tag = Next();
    auto count = ContainerLength(tag, isMap);
    if (isMap) {
        _at -= 1;
        Fail("expected an array, found a map");
    }
    Claim(count, 1, "array");
    Enter();
    return static_cast<std::uint32_t>(count);
}

std::uint32_t MsgPackReader::BeginMap() {
    bool isMap = false;
    auto tag = Next();
    auto count = ContainerLength(tag, isMap);
    if (!isMap) Fail("expected a map, found an array");
    Claim(count, 2, "map");
    Enter();
    return static_cast<std::uint32_t>(count);
}

std::int64_t MsgPackReader::ReadInt64() {
    const auto tag = Peek();
    if (tag <= 0x7f || tag >= 0xe0) {
        ++_at;
        return static_cast<std::int8_t>(tag);
    }
    ++_at;
    switch (tag) {
        case 0xcc: return static_cast<std::int64_t>(ReadBigEndian(1));
        case 0xcd: return static_cast<std::int64_t>(ReadBigEndian(2));
        case 0xce: return static_cast<std::int64_t>(ReadBigEndian(4));
        case 0xcf: {
            auto value = ReadBigEndian(8);
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                Fail("integer " + std::to_string(value) + " is out of range");
            return static_cast<std::int64_t>(value);
        }
        case 0xd0: return static_cast<std::int8_t>(ReadBigEndian(1));
        case 0xd1: return static_cast<std::int16_t>(ReadBigEndian(2));
        case 0xd2: return static_cast<std::int32_t>(ReadBigEndian(4));
        case 0xd3: return static_cast<std::int64_t>(ReadBigEndian(8));
        default: break;
    }
    --_at;
    Fail("expected an integer, found type 0x" + Hex(tag));
}

std::int32_t MsgPackReader::ReadInt32() {
    const auto start = _at;
    auto value = ReadInt64();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        _at = start;
        Fail("integer " + std::to_string(value) + " does not fit 32 bits");
    }
    return static_cast<std::int32_t>(value);
}

float MsgPackReader::ReadFloat32() {
    const auto tag = Next();
    if (tag == 0xca) return std::bit_cast<float>(static_cast<std::uint32_t>(ReadBigEndian(4)));
    if (tag == 0xcb) return static_cast<float>(std::bit_cast<double>(ReadBigEndian(8)));
    --_at;
    Fail("expected a float, found type 0x" + Hex(tag));
}

bool MsgPackReader::ReadBool() {
    const auto tag = Next();
    if (tag == 0xc2) return false;
    if (tag == 0xc3) return true;
    --_at;
    Fail("expected a boolean, found type 0x" + Hex(tag));
}

std::string MsgPackReader::ReadString() {
    const auto tag = Next();
    std::uint64_t length = 0;
    if (tag >= 0xa0 && tag <= 0xbf) {
        length = tag & 0x1f;
    } else if (tag == 0xd9) {
        length = ReadBigEndian(1);
    } else if (tag == 0xda) {
        length = ReadBigEndian(2);
    } else if (tag == 0xdb) {
        length = ReadBigEndian(4);
    } else {
        --_at;
        Fail("expected a text, found type 0x" + Hex(tag));
    }
    Claim(length, 1, "text");
    std::string text(reinterpret_cast<const char*>(_bytes.data() + _at), static_cast<std::size_t>(length));
    _at += static_cast<std::size_t>(length);
    return text;
}

void MsgPackReader::Skip() {
    // Iterative, so a hostile nesting costs no stack: one count of values still to skip per open container.
    std::vector<std::uint64_t> open;
    do {
        if (!open.empty()) --open.back();
        const auto tag = Next();
        std::uint64_t payload = 0;
        std::uint64_t children = 0;
        bool container = false;
        if (tag <= 0x7f || tag >= 0xe0 || tag == 0xc0 || tag == 0xc2 || tag == 0xc3) {
            payload = 0;
        } else if (tag >= 0xa0 && tag <= 0xbf) {
            payload = tag & 0x1f;
        } else if ((tag >= 0x80 && tag <= 0x9f) || (tag >= 0xdc && tag <= 0xdf)) {
            bool isMap = false;
            children = ContainerLength(tag, isMap);
            Claim(children, isMap ? 2 : 1, isMap ? "map" : "array");
            if (isMap) children *= 2;
            container = true;
        } else {
            switch (tag) {
                case 0xc4:
                case 0xd9: payload = ReadBigEndian(1); break;
                case 0xc5:
                case 0xda: payload = ReadBigEndian(2); break;
                case 0xc6:
                case 0xdb: payload = ReadBigEndian(4); break;
                case 0xc7: payload = ReadBigEndian(1) + 1; break;
                case 0xc8: payload = ReadBigEndian(2) + 1; break;
                case 0xc9: payload = ReadBigEndian(4) + 1; break;
                case 0xca: payload = 4; break;
                case 0xcb: payload = 8; break;
                case 0xcc:
                case 0xd0: payload = 1; break;
                case 0xcd:
                case 0xd1: payload = 2; break;
                case 0xce:
                case 0xd2: payload = 4; break;
                case 0xcf:
                case 0xd3: payload = 8; break;
                case 0xd4: payload = 2; break;
                case 0xd5: payload = 3; break;
                case 0xd6: payload = 5; break;
                case 0xd7: payload = 9; break;
                case 0xd8: payload = 17; break;
                default: --_at; Fail("invalid type 0x" + Hex(tag));
            }
        }
        Claim(payload, 1, "value");
        _at += static_cast<std::size_t>(payload);
        if (container) {
            Enter();
            open.push_back(children);
        }
        while (!open.empty() && open.back() == 0) {
            open.pop_back();
            EndContainer();
        }
    } while (!open.empty());
}

}  // namespace hp::level::detail

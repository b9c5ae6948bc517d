// MsgPackReader: a bounds-checked reader of MessagePack values over bytes held in memory, for the
// gallery file. Every length a header claims is checked against the bytes that remain before anything is
// allocated (each element takes at least one byte), and arrays and maps may nest only to a fixed depth,
// also inside values that are skipped. Failures throw MsgPackError with the offset. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace hp::level::detail {

class MsgPackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MsgPackReader {
public:
    MsgPackReader(std::span<const std::uint8_t> bytes, int maxNesting) : _bytes(bytes), _maxNesting(maxNesting) {}

    std::size_t Offset() const { return _at; }
    std::size_t Remaining() const { return _bytes.size() - _at; }

    // Consumes a nil and answers true, or leaves anything else in place.
    bool TryReadNil();

    // Array and map headers open a level of nesting; EndContainer closes it once the elements are read.
    std::uint32_t BeginArray();
    std::uint32_t BeginMap();
    void EndContainer() { --_nesting; }

    // Any integer form whose value fits.
    std::int64_t ReadInt64();
    std::int32_t ReadInt32();
    // float 32, or float 64 narrowed to single precision.
    float ReadFloat32();
    bool ReadBool();
    std::string ReadString();

    // Skips one whole value, however deep (within the nesting limit).
    void Skip();

    [[noreturn]] void Fail(const std::string& what) const;

private:
    std::uint8_t Peek() const;
    std::uint8_t Next();
    std::uint64_t ReadBigEndian(int size);
    // Checks that `count` items of at least `minBytes` bytes each can still follow.
    void Claim(std::uint64_t count, std::uint64_t minBytes, const char* what) const;
    void Enter();
    std::uint64_t ContainerLength(std::uint8_t tag, bool& isMap);

    std::span<const std::uint8_t> _bytes;
    std::size_t _at = 0;
    int _nesting = 0;
    int _maxNesting;
};

}  // namespace hp::level::detail

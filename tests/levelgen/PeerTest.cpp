// Packages opened by other programs with the level password: 7-Zip for WinZip AES and ZipCrypto, and
// Info-ZIP's unzip for ZipCrypto. Each yields exactly the entries the generator wrote. A decoder written
// here from the published WinZip AES format (with OpenSSL and zlib, not libzip) reads the AES packages
// too, so they are checked even where 7-Zip is missing.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "LevelgenFixtures.h"
#include "levelgen/Package.h"
#include "support/TempDir.h"

namespace hp::levelgen {
namespace {

// Both tests hand this id to EncodeLevel and GamePassword alike, so the password belongs to the
// level that is packed.
constexpr const char* kUuid = "peer-level";

// One outside program and the encryption it is asked to open. `program` is looked up before the
// run, while `command` is a shell template that Fill completes.
struct Peer {
    const char* name;
    const char* program;
    Encryption encryption;
    const char* command;  // with {password}, {package} and {dir}
};

// GoogleTest finds this overload by argument lookup and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const Peer& peer, std::ostream* out) { *out << peer.name; }

// Replaces every occurrence of `key`. The search resumes after the inserted value, so a value that
// itself contains the key cannot make the loop run forever.
std::string Fill(std::string command, const std::string& key, const std::string& value) {
    for (std::size_t at = command.find(key); at != std::string::npos; at = command.find(key, at + value.size()))
        command.replace(at, key.size(), value);
    return command;
}

class PeerOpens : public testing::TestWithParam<Peer> {};

TEST_P(PeerOpens, TheLevelPackage) {
    // A missing program skips the case instead of failing it, so the suite can run on a machine
    // without these tools.
    if (!test::HaveProgram(GetParam().program))
        GTEST_SKIP() << GetParam().program << " is not installed (see scripts/install-deps)";
    hp::test::TempDir dir;
    auto files = EncodeLevel(test::SyntheticArtwork(), kUuid, true);
    ASSERT_TRUE(files.Ok()) << files.ErrorText();
    const std::string password = test::GamePassword(kUuid);
    const auto package = dir.Path() / "level.zip";
    ASSERT_TRUE(WritePackage(package, files.Value().entries, password, GetParam().encryption).Ok());

    const auto extracted = dir.Path() / "extracted";
    // The values go into the shell command unquoted, so the password and both paths must hold no
    // spaces or shell characters.
    std::string command = Fill(Fill(Fill(GetParam().command, "{password}", password), "{package}", package.string()),
                               "{dir}", extracted.string());
    ASSERT_EQ(0, std::system((command + " >/dev/null 2>&1").c_str())) << command;
    for (const PackageEntry& entry : files.Value().entries)
        EXPECT_EQ(entry.bytes, test::ReadBytes(extracted / entry.name)) << entry.name;

    // The wrong password extracts into a directory of its own, apart from the files the first run
    // left. Input comes from /dev/null so that a program that asks for another password meets the
    // end of input instead of hanging the test.
    const auto refused = dir.Path() / "refused";
    std::string wrong =
        Fill(Fill(Fill(GetParam().command, "{password}", "not-the-password"), "{package}", package.string()), "{dir}",
             refused.string());
    EXPECT_NE(0, std::system((wrong + " >/dev/null 2>&1 </dev/null").c_str())) << wrong;
}

// 7z takes -p and -o joined to their values, with -o naming the output directory. For unzip, -o
// means overwrite and the directory follows -d.
const Peer kPeers[] = {
    {"SevenZipAes", "7z", Encryption::WinZipAes, "7z x -y -p{password} -o{dir} {package}"},
    {"SevenZipZipCrypto", "7z", Encryption::ZipCrypto, "7z x -y -p{password} -o{dir} {package}"},
    {"UnzipZipCrypto", "unzip", Encryption::ZipCrypto, "unzip -o -P {password} {package} -d {dir}"},
};

INSTANTIATE_TEST_SUITE_P(Programs, PeerOpens, testing::ValuesIn(kPeers));

using Bytes = std::vector<std::uint8_t>;

// ZIP numbers are little-endian: the bytes 50 4b read as 0x4b50. The caller must keep `at + 1`
// inside the buffer.
std::uint32_t Read16(const Bytes& bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }
std::uint32_t Read32(const Bytes& bytes, std::size_t at) { return Read16(bytes, at) | Read16(bytes, at + 2) << 16; }

// AES-256 in the WinZip counter mode: the counter starts at 1 and is a little-endian 128-bit number.
Bytes CounterMode(const std::uint8_t* key, const std::uint8_t* data, std::size_t size) {
    // Rounds up to whole blocks: 17 bytes need (17 + 15) / 16 = 2 blocks, and 0 bytes need none.
    std::size_t blocks = (size + 15) / 16;
    // The spare block in `stream` leaves room for the extra block that EVP_EncryptUpdate may in
    // general write beyond its input length.
    Bytes counters(blocks * 16, 0), stream(blocks * 16 + 16);
    // Block 0 gets counter 1, and block 255 gets 256, stored as 00 01. The upper eight bytes stay
    // zero.
    for (std::size_t i = 0; i < blocks; ++i)
        for (int b = 0; b < 8; ++b) counters[i * 16 + b] = static_cast<std::uint8_t>((i + 1) >> (8 * b));
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    // The key stream is the ECB encryption of the counters. OpenSSL's own CTR mode counts
    // big-endian, so it would give a different stream from the second block on.
    EVP_EncryptInit_ex(context, EVP_aes_256_ecb(), nullptr, key, nullptr);
    // The input is already whole blocks. With padding off nothing is held back for a final call,
    // so none is made.
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_EncryptUpdate(context, stream.data(), &written, counters.data(), static_cast<int>(counters.size()));
    EVP_CIPHER_CTX_free(context);
    Bytes plain(size);
    for (std::size_t i = 0; i < size; ++i) plain[i] = data[i] ^ stream[i];
    return plain;
}

// `size` must be the unpacked length from the header. Z_FINISH expects the whole stream to end
// within that room, so truncated data or a longer result returns an empty buffer, which then fails
// the comparison of contents.
Bytes Inflate(const Bytes& deflated, std::size_t size) {
    Bytes out(size);
    z_stream stream{};
    // Negative window bits select raw deflate, since ZIP entries carry no zlib header or checksum.
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_in = const_cast<std::uint8_t*>(deflated.data());
    stream.avail_in = static_cast<uInt>(deflated.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : Bytes{};
}

// Every entry of a WinZip AES archive, decrypted and checked by the format's own rules; a test failure
// for anything that does not follow them.
std::map<std::string, Bytes> ReadWinZipAes(const Bytes& zip, const std::string& password) {
    std::map<std::string, Bytes> entries;
    // Walks the local headers from the front, 30 fixed bytes at a time plus the variable parts,
    // and stops at the first other signature, where the central directory begins.
    for (std::size_t at = 0; at + 30 <= zip.size() && Read32(zip, at) == 0x04034b50;) {
        std::uint32_t flags = Read16(zip, at + 6), method = Read16(zip, at + 8), packed = Read32(zip, at + 18),
                      size = Read32(zip, at + 22), nameLength = Read16(zip, at + 26),
                      extraLength = Read16(zip, at + 28);
        std::string name(zip.begin() + at + 30, zip.begin() + at + 30 + nameLength);
        std::size_t extra = at + 30 + nameLength, data = extra + extraLength;
        EXPECT_EQ(1u, flags & 1) << name << " is not encrypted";
        // With bit 3 set the sizes would follow the data, and the `packed` field that this walk
        // steps by could not be relied on.
        EXPECT_EQ(0u, flags & 8) << name << " has a data descriptor";
        EXPECT_EQ(99u, method) << name << " is not WinZip AES";
        // The AES extra field: 0x9901, vendor version, "AE", strength 3 (256 bits), the real method.
        std::uint32_t realMethod = 0;
        // An extra field is a two-byte id, a two-byte length and a body, so the step is 4 plus the
        // length. In the AES field the body starts at +4: version there, vendor at +6, strength at
        // +8, method at +9.
        for (std::size_t field = extra; field + 4 <= data; field += 4 + Read16(zip, field + 2))
            if (Read16(zip, field) == 0x9901) {
                EXPECT_EQ(0x4541u, Read16(zip, field + 6)) << name;
                EXPECT_EQ(3, zip[field + 8]) << name << " is not AES-256";
                realMethod = Read16(zip, field + 9);
            }
        // The entry's data is a 16-byte salt, a 2-byte verifier, the ciphertext and a 10-byte
        // code. A packed size of 128 therefore holds 100 bytes of ciphertext.
        const std::uint8_t* salt = &zip[data];
        std::uint8_t keys[66];
        // One derivation yields 66 bytes: 32 for the AES key, 32 for the HMAC key and 2 for the
        // verifier.
        PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt, 16, 1000, sizeof keys, keys);
        EXPECT_EQ(0, std::memcmp(keys + 64, &zip[data + 16], 2)) << name << ": the password verifier differs";
        const std::uint8_t* cipher = &zip[data + 18];
        std::size_t cipherSize = packed - 16 - 2 - 10;
        std::uint8_t mac[20];
        unsigned int macSize = 0;
        // The code covers the ciphertext, not the plain bytes, and the archive keeps the first 10
        // of its 20 bytes.
        HMAC(EVP_sha1(), keys + 32, 32, cipher, cipherSize, mac, &macSize);
        EXPECT_EQ(0, std::memcmp(mac, cipher + cipherSize, 10)) << name << ": the authentication code differs";
        Bytes plain = CounterMode(keys, cipher, cipherSize);
        entries[name] = realMethod == 8 ? Inflate(plain, size) : plain;
        at = data + packed;
    }
    return entries;
}

TEST(WinZipAes, PackagesFollowThePublishedFormat) {
    hp::test::TempDir dir;
    auto files = EncodeLevel(test::SyntheticArtwork(), kUuid, true);
    ASSERT_TRUE(files.Ok()) << files.ErrorText();
    const std::string password = test::GamePassword(kUuid);
    const auto package = dir.Path() / "level.zip";
    ASSERT_TRUE(WritePackage(package, files.Value().entries, password, Encryption::WinZipAes).Ok());
    std::map<std::string, Bytes> entries = ReadWinZipAes(test::ReadBytes(package), password);
    // The counts are compared first because `entries[entry.name]` below inserts an empty buffer
    // for a missing name.
    ASSERT_EQ(files.Value().entries.size(), entries.size());
    for (const PackageEntry& entry : files.Value().entries) EXPECT_EQ(entry.bytes, entries[entry.name]) << entry.name;
}

}  // namespace
}  // namespace hp::levelgen

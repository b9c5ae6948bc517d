#include "platform/codec/detail/WinZipAes.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace hp::codec::detail {

namespace {

// WinZip's format: salt, a two-byte password check, the encrypted data, ten bytes of HMAC-SHA1 over that
// data; the keys come from PBKDF2-HMAC-SHA1 with 1000 rounds.
constexpr int kRounds = 1000;
constexpr std::size_t kCheckBytes = 2;
constexpr std::size_t kCodeBytes = 10;
constexpr std::size_t kChunkBytes = 256 * 1024;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct MacCloser {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
};
struct MacContextCloser {
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

// Fills `into` whole unless the entry ends first; answers the bytes read, or -1 on a read error.
zip_int64_t ReadFully(zip_file_t* file, std::uint8_t* into, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        zip_int64_t read = zip_fread(file, into + done, size - done);
        if (read < 0) return -1;
        if (read == 0) break;
        done += static_cast<std::size_t>(read);
    }
    return static_cast<zip_int64_t>(done);
}

}  // namespace

AesCheck CheckWinZipAes(zip_t* archive, zip_uint64_t index, zip_uint16_t method, const std::string& password) {
    std::size_t keyBytes = 0;
    switch (method) {
        case ZIP_EM_AES_128: keyBytes = 16; break;
        case ZIP_EM_AES_192: keyBytes = 24; break;
        case ZIP_EM_AES_256: keyBytes = 32; break;
        default: return AesCheck::Unreadable;
    }
    const std::size_t saltBytes = keyBytes / 2;

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_COMP_SIZE) ||
        stat.comp_size < saltBytes + kCheckBytes + kCodeBytes)
        return AesCheck::Unreadable;
    // Exactly the stored bytes and no read beyond them: libzip 1.7 checks the checksum of raw stored data
    // too, once a read finds the end.
    std::uint64_t remaining = stat.comp_size;
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, index, ZIP_FL_ENCRYPTED));
    if (!file) return AesCheck::Unreadable;
    std::vector<std::uint8_t> header(saltBytes + kCheckBytes);
    if (ReadFully(file.get(), header.data(), header.size()) != static_cast<zip_int64_t>(header.size()))
        return AesCheck::Unreadable;
    remaining -= header.size();

    std::vector<std::uint8_t> keys(2 * keyBytes + kCheckBytes);
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), header.data(),
                               static_cast<int>(saltBytes), kRounds, static_cast<int>(keys.size()), keys.data()) != 1)
        return AesCheck::Unreadable;
    if (!std::equal(keys.end() - kCheckBytes, keys.end(), header.end() - kCheckBytes)) return AesCheck::WrongPassword;

    std::unique_ptr<EVP_MAC, MacCloser> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    std::unique_ptr<EVP_MAC_CTX, MacContextCloser> context(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr);
    if (!context) return AesCheck::Unreadable;
    char digest[] = "SHA1";
    const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
    if (EVP_MAC_init(context.get(), keys.data() + keyBytes, keyBytes, parameters) != 1) return AesCheck::Unreadable;

    // The code is the entry's last ten bytes, so the ten most recent bytes are held back from the digest.
    std::vector<std::uint8_t> buffer(kCodeBytes + kChunkBytes);
    std::size_t held = 0;
    while (remaining > 0) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kChunkBytes));
        zip_int64_t read = ReadFully(file.get(), buffer.data() + held, wanted);
        if (read != static_cast<zip_int64_t>(wanted)) return AesCheck::Unreadable;
        remaining -= wanted;
        const std::size_t available = held + static_cast<std::size_t>(read);
        if (available > kCodeBytes) {
            const std::size_t digestible = available - kCodeBytes;
            if (EVP_MAC_update(context.get(), buffer.data(), digestible) != 1) return AesCheck::Unreadable;
            std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(digestible),
                      buffer.begin() + static_cast<std::ptrdiff_t>(available), buffer.begin());
            held = kCodeBytes;
        } else {
            held = available;
        }
    }
    if (held != kCodeBytes) return AesCheck::Unreadable;

    std::array<std::uint8_t, EVP_MAX_MD_SIZE> code{};
    std::size_t codeBytes = 0;
    if (EVP_MAC_final(context.get(), code.data(), &codeBytes, code.size()) != 1 || codeBytes < kCodeBytes)
        return AesCheck::Unreadable;
    return CRYPTO_memcmp(code.data(), buffer.data(), kCodeBytes) == 0 ? AesCheck::Authentic : AesCheck::Forged;
}

}  // namespace hp::codec::detail

// The authentication check of a WinZip AES entry, done from the entry's raw bytes. libzip 1.7 compares the
// checksum of AE-2 entries too, which carry a checksum of 0 by design (7-Zip writes every AES entry so),
// and then reports intact data as damaged; the zip reader asks this check before believing that report.
// Internal to the codecs; any thread, one archive handle per thread.
#pragma once

#include <zip.h>

#include <string>

namespace hp::codec::detail {

enum class AesCheck { Authentic, WrongPassword, Forged, Unreadable };

// `method` is the entry's encryption method, one of ZIP_EM_AES_128, _192 or _256.
AesCheck CheckWinZipAes(zip_t* archive, zip_uint64_t index, zip_uint16_t method, const std::string& password);

}  // namespace hp::codec::detail

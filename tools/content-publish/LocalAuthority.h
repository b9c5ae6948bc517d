// LocalAuthority: a certificate authority of this machine's own for the local content server, and the
// server's certificate and key for 127.0.0.1, ::1 and localhost signed by it. The game trusts the authority
// through its extra CA bundle setting instead of turning verification off. The authority may sign only
// loopback names (X.509 name constraints), and its private key is thrown away once the certificate is
// signed, so trusting it can never vouch for any other site. Blocking; any one thread.
//
// Writes DIR/ca.pem (the authority, for the game), DIR/server.pem and DIR/server.key (mode 0600).
#pragma once

#include <filesystem>
#include <string>

namespace hp::contentpublish {

// Answers an empty text on success, otherwise what failed. Replaces earlier files of the same names.
std::string MakeLocalAuthority(const std::filesystem::path& directory, int validDays = 3650);

}  // namespace hp::contentpublish

// The authorities the HTTP client trusts when the build names an extra CA bundle: the system's bundle
// followed by the extra one, as one PEM text handed to libcurl. Built once per client; any thread.
#pragma once

#include <string>

namespace hp::net::detail {

// libcurl's built-in CA file (the system's bundle), or empty when it has none.
std::string SystemCaBundlePath();

// The PEM text of `systemBundle` followed by that of `extraBundle`. A file that cannot be read is logged and
// left out; an empty result means "no extra trust" and the client keeps libcurl's default.
std::string ComposeTrustBundle(const std::string& systemBundle, const std::string& extraBundle);

}  // namespace hp::net::detail

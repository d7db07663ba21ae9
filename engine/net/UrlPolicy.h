#pragma once
// Which URLs the HTTP client may send to. HTTPS goes anywhere (the backend verifies the
// certificate and the host name); plain HTTP only to this machine, because anything sent in
// the clear over a real network can be read and changed on the way.
#include <string>

namespace eng {

struct UrlParts {
    std::string scheme;  // lower case
    std::string host;    // lower case; IPv6 without the brackets
    int port = -1;       // -1 when the URL gives none
};

// Splits scheme://host[:port][/...]. Refuses (returns false) anything it cannot read with
// certainty: user info ("user@host"), back slashes, empty hosts, bad ports.
bool splitUrl(const std::string& url, UrlParts& parts);

bool isLoopbackHost(const std::string& host);

// Empty when the URL may be sent; otherwise the reason, for the log.
std::string refuseReason(const std::string& url);

}  // namespace eng

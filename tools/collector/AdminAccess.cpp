/*
 * Decides whether a request may see the operators' pages. The Host header is judged first, so a
 * foreign name is refused even when the token is right. An offered bearer token is then compared
 * by digest; otherwise the answer depends on the listener the request came in on and on whether a
 * token is configured. The constructor digests the token and lowercases the listed names once, so
 * that check() compares like with like.
 */
#include "tools/collector/AdminAccess.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>

namespace {

std::string digestOf(const std::string& text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The name of a Host header without its port: "127.0.0.1:8766" -> "127.0.0.1", "[::1]:80" -> "[::1]".
std::string hostName(const std::string& host) {
    // An IPv6 address has colons of its own, so its closing bracket marks the end, not the first
    // colon.
    if (!host.empty() && host[0] == '[') {
        const std::size_t end = host.find(']');
        return end == std::string::npos ? host : host.substr(0, end + 1);
    }
    return host.substr(0, host.find(':'));
}

}  // namespace

AdminAccess::AdminAccess(std::string token, std::vector<std::string> hosts) : hosts_(std::move(hosts)) {
    if (!token.empty()) tokenDigest_ = digestOf(token);
    for (std::string& h : hosts_) h = lower(h);
}

bool AdminAccess::hostAllowed(const std::string& host) const {
    const std::string name = lower(hostName(host));
    if (name == "localhost" || name == "[::1]" || name.rfind("127.", 0) == 0) {
        // 127.x.y.z only as digits and dots: "127.evil.example" is a name like any other.
        return name[0] != '1' || name.find_first_not_of("0123456789.") == std::string::npos;
    }
    return std::find(hosts_.begin(), hosts_.end(), name) != hosts_.end();
}

AdminAccess::Verdict AdminAccess::check(const HttpRequest& request) const {
    if (!hostAllowed(request.header("host"))) return Verdict::WrongHost;
    const std::string authorization = request.header("authorization");
    const bool offered = authorization.rfind("Bearer ", 0) == 0;
    // hasToken() must hold before the comparison: without a token tokenDigest_ is empty, and
    // CRYPTO_memcmp would read 32 bytes from it.
    if (hasToken() && offered) {
        const std::string digest = digestOf(authorization.substr(7));
        return CRYPTO_memcmp(digest.data(), tokenDigest_.data(), digest.size()) == 0 ? Verdict::Allowed
                                                                                      : Verdict::BadToken;
    }
    // With a token configured the admin listener asks for it too; with none, that listener is the
    // only way in.
    if (request.adminListener) return hasToken() ? Verdict::NoToken : Verdict::Allowed;
    return hasToken() ? Verdict::NoToken : Verdict::NotHere;
}

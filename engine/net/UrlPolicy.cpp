/*
 * Judges a URL by its text alone, with no name lookup. refuseReason first has splitUrl cut the
 * text into scheme, host and port, then lets https through and asks isLoopbackHost about plain
 * http. splitUrl lowers the case of scheme and host, so the later comparisons can be exact.
 */
#include "engine/net/UrlPolicy.h"

#include <cctype>

namespace eng {
namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Strict dotted decimal: four parts of 1-3 digits, each at most 255. Other spellings that
// resolvers accept ("127.1", "0x7f.0.0.1") are refused rather than guessed at.
bool isLoopbackIpv4(const std::string& host) {
    int parts = 0;
    std::size_t start = 0;
    int first = -1;
    // With <= a trailing dot yields one more, empty part, which allDigits refuses: "127.0.0.1." is
    // not taken as loopback.
    while (start <= host.size()) {
        std::size_t dot = host.find('.', start);
        std::string part = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Three digits at most also keep std::stoi from overflowing.
        if (!allDigits(part) || part.size() > 3) return false;
        int value = std::stoi(part);
        if (value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts == 4 && first == 127;
}

}  // namespace

// On false, parts may already be partly filled, so use it only after true.
bool splitUrl(const std::string& url, UrlParts& parts) {
    std::size_t sep = url.find("://");
    if (sep == std::string::npos || sep == 0) return false;
    parts.scheme = lower(url.substr(0, sep));
    for (char c : parts.scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    std::size_t hostStart = sep + 3;
    std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string authority = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    if (authority.empty()) return false;
    if (authority.find('@') != std::string::npos || authority.find('\\') != std::string::npos) return false;
    for (char c : authority) {
        // Refuses spaces, control characters and non-ASCII bytes; the casts matter where char is
        // signed.
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f) return false;
    }

    std::string portText;
    if (authority[0] == '[') {
        std::size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        // For "[::1]:8080" close is 4, so three characters from index 1 give "::1", and the port
        // text is "8080".
        parts.host = lower(authority.substr(1, close - 1));
        std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            portText = rest.substr(1);
            if (portText.empty()) return false;
        }
    } else {
        // Splits at the first colon: an IPv6 address without brackets, such as "::1", gets an
        // empty host and is refused below.
        std::size_t colon = authority.find(':');
        parts.host = lower(authority.substr(0, colon));
        if (colon != std::string::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) return false;
        }
    }
    if (parts.host.empty()) return false;
    parts.port = -1;
    if (!portText.empty()) {
        // The length limit comes before std::stoi, which then sees 99999 at most; the range check
        // does the rest.
        if (!allDigits(portText) || portText.size() > 5) return false;
        int port = std::stoi(portText);
        if (port < 1 || port > 65535) return false;
        parts.port = port;
    }
    return true;
}

bool isLoopbackHost(const std::string& host) {
    std::string h = lower(host);
    return h == "localhost" || h == "::1" || isLoopbackIpv4(h);
}

std::string refuseReason(const std::string& url) {
    UrlParts parts;
    if (!splitUrl(url, parts)) return "the URL cannot be read";
    if (parts.scheme == "https") return {};
    if (parts.scheme == "http") {
        if (isLoopbackHost(parts.host)) return {};
        return "plain http is only allowed to this machine (127.0.0.1, ::1, localhost); use https";
    }
    return "the scheme " + parts.scheme + " is not supported";
}

}  // namespace eng

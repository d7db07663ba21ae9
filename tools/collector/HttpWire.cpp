/*
 * Writes an answer as HTTP/1.1 bytes and picks the id a request is known by. serializeResponse()
 * takes the status line's words from reasonPhrase(), then adds the headers, the connection's fate
 * and the body; nothing here keeps state between calls.
 */
#include "tools/collector/HttpWire.h"

const char* reasonPhrase(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 413: return "Content Too Large";
        case 417: return "Expectation Failed";
        case 421: return "Misdirected Request";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        // Keeps the status line well formed for a status not listed; clients go by the number.
        default: return "Status";
    }
}

std::string serializeResponse(const HttpResponse& response, bool keepAlive, bool withBody) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    // A 204 has no body by definition, so it carries neither type nor length, and a body set by
    // mistake is left out below.
    if (response.status != 204) {
        out += "Content-Type: " + response.contentType + "\r\n";
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    }
    // No answer of ours is meant to be read as anything but its declared type.
    out += "X-Content-Type-Options: nosniff\r\n";
    for (const auto& h : response.headers) out += h.first + ": " + h.second + "\r\n";
    // The second line end is the blank line that closes the head, so no header may be added after
    // this.
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (response.status != 204 && withBody) out += response.body;
    return out;
}

std::string requestIdFor(const HttpRequest& request, const std::string& ours) {
    const std::string theirs = request.header("x-request-id");
    // One unsuitable character or a 65th one drops the whole id rather than trimming it: a
    // shortened id would no longer match the proxy's log.
    if (theirs.empty() || theirs.size() > 64) return ours;
    for (char c : theirs) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) return ours;
    }
    return theirs;
}

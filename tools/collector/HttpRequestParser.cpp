/*
 * Builds one HttpRequest from bytes, keeping its place between calls so the pieces may break
 * anywhere. feed() gathers the head up to its blank line, parseHead() fills in the request and
 * settles how the body is measured, and the remaining bytes go to feedBody() or feedChunked().
 * state_ steers it all: bytes are taken only in NeedMore, so after Complete or Failed feed() uses
 * none until reset(). fail() is the one way into Failed, and keeps the status and reason for the
 * answer.
 */
#include "tools/collector/HttpRequestParser.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trimmed(const std::string& text) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

// Decimal digits only: "+5", "5 5" and "0x5" are not lengths, and neither is anything that
// would overflow.
bool parseLength(const std::string& text, std::size_t& out) {
    // Eighteen digits stay below 10^18, which a 64-bit size_t holds, so the loop needs no overflow
    // check of its own.
    if (text.empty() || text.size() > 18) return false;
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    out = value;
    return true;
}

bool parseHexLength(const std::string& text, std::size_t& out) {
    // Chunk extensions after ';' carry nothing we use.
    std::string digits = trimmed(text.substr(0, text.find(';')));
    // Fifteen hex digits are 60 bits, so the sum below cannot overflow 64. "1a;x=y" has been cut
    // to "1a" by now and gives 1 * 16 + 10 = 26.
    if (digits.empty() || digits.size() > 15) return false;
    std::size_t value = 0;
    for (char c : digits) {
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'a' && c <= 'f')                     ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')                     ? c - 'A' + 10
                                                             : -1;
        if (d < 0) return false;
        value = value * 16 + static_cast<std::size_t>(d);
    }
    out = value;
    return true;
}

bool isToken(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text) {
        // The range test must come first: strchr also matches the terminating zero, and non-ASCII
        // bytes are ruled out here too.
        if (c <= 0x20 || c >= 0x7f || std::strchr("()<>@,;:\\\"/[]?={}", c)) return false;
    }
    return true;
}

}  // namespace

// Starts over with the same limits. The finished request is wiped as well, so the caller must be
// done with request() before this.
void HttpRequestParser::reset() {
    *this = HttpRequestParser(limits_);
}

// Returns false so that parseHead() can record the error and leave in one statement.
bool HttpRequestParser::fail(int status, const std::string& reason) {
    state_ = State::Failed;
    errorStatus_ = status;
    errorReason_ = reason;
    return false;
}

std::size_t HttpRequestParser::feed(const char* data, std::size_t size) {
    std::size_t used = 0;
    if (size > 0) started_ = true;
    if (!headDone_) {
        // Byte by byte up to the blank line, so the body's first bytes stay unread here.
        while (used < size && state_ == State::NeedMore) {
            head_.push_back(data[used++]);
            std::size_t n = head_.size();
            if (n >= 4 && head_.compare(n - 4, 4, "\r\n\r\n") == 0) {
                // A head that is refused ends the call here, with the bytes after it left unused.
                if (!parseHead()) return used;
                break;
            }
            if (n > limits_.maxHeaderBytes) {
                fail(431, "request head over " + std::to_string(limits_.maxHeaderBytes) + " bytes");
                return used;
            }
        }
        if (!headDone_) return used;
    }
    // A request without a body is Complete by now; what follows in the buffer belongs to the next
    // one and must not be taken as body.
    if (state_ != State::NeedMore) return used;
    used += chunked_ ? feedChunked(data + used, size - used) : feedBody(data + used, size - used);
    return used;
}

bool HttpRequestParser::parseHead() {
    // Set before anything can fail, so the member alone does not mean the head was good;
    // headDone() checks state_ as well.
    headDone_ = true;
    std::size_t lineEnd = head_.find("\r\n");
    const std::string requestLine = head_.substr(0, lineEnd);
    std::size_t first = requestLine.find(' ');
    std::size_t last = requestLine.rfind(' ');
    // With one space or none, a part is missing: in "GET /x" the first and last space are the
    // same.
    if (first == std::string::npos || first == last) return fail(400, "malformed request line");
    request_.method = requestLine.substr(0, first);
    std::string target = requestLine.substr(first + 1, last - first - 1);
    std::string version = requestLine.substr(last + 1);
    if (!isToken(request_.method) || target.empty() || target[0] != '/') {
        return fail(400, "malformed request line");
    }
    if (version == "HTTP/1.0") {
        keepAlive_ = false;
    } else if (version != "HTTP/1.1") {
        return fail(505, "unsupported version " + version);
    }
    const std::size_t pathEnd = target.find_first_of("?#");
    request_.path = target.substr(0, pathEnd);
    if (pathEnd != std::string::npos && target[pathEnd] == '?') {
        // In "/a?b=1#c" the "?" is at 2 and the "#" at 6, so 6 - 2 - 1 = 3 characters, "b=1".
        // Without a "#", npos gives a huge count and substr stops at the end.
        request_.query = target.substr(pathEnd + 1, target.find('#', pathEnd) - pathEnd - 1);
    }

    bool haveLength = false;
    std::size_t length = 0;
    std::size_t start = lineEnd + 2;
    // The last two bytes are the blank line's own line end. Stopping before them means each find()
    // below succeeds, and a head with no header lines skips the loop.
    while (start < head_.size() - 2) {
        std::size_t end = head_.find("\r\n", start);
        std::string line = head_.substr(start, end - start);
        start = end + 2;
        std::size_t colon = line.find(':');
        // A space before the colon is no token character, so "Host : x" is refused, and so is a
        // line that starts with a space to continue the one above.
        if (colon == std::string::npos || !isToken(line.substr(0, colon))) return fail(400, "malformed header line");
        std::string name = lower(line.substr(0, colon));
        std::string value = trimmed(line.substr(colon + 1));
        if (name == "content-length") {
            std::size_t parsed = 0;
            // Two different lengths would let two readers of the stream disagree on where
            // this request ends.
            if (!parseLength(value, parsed) || (haveLength && parsed != length)) {
                return fail(400, "bad Content-Length");
            }
            haveLength = true;
            length = parsed;
        } else if (name == "transfer-encoding") {
            if (lower(value) != "chunked") return fail(501, "unsupported Transfer-Encoding " + value);
            chunked_ = true;
        } else if (name == "connection") {
            std::string v = lower(value);
            // The version has already set the default, so an HTTP/1.0 client can still ask for
            // keep-alive here.
            if (v.find("close") != std::string::npos) keepAlive_ = false;
            if (v.find("keep-alive") != std::string::npos) keepAlive_ = true;
        } else if (name == "expect") {
            if (lower(value) != "100-continue") return fail(417, "unsupported Expect " + value);
            expectContinue_ = true;
        }
        // Moves name and value away, so it must stay after every test of them. Repeated names are
        // kept as separate entries, in the order sent.
        request_.headers.emplace_back(std::move(name), std::move(value));
    }
    head_.clear();
    // Checked after the loop because the two headers may come in either order; together they give
    // two answers to where the body ends.
    if (chunked_ && haveLength) return fail(400, "both Content-Length and chunked");
    if (haveLength && length > limits_.maxBodyBytes) {
        return fail(413, "body of " + std::to_string(length) + " bytes is over the limit");
    }
    // Zero when no length was declared, so such a request ends with its head. A chunked one gets
    // its count from each size line instead.
    bodyLeft_ = length;
    if (!chunked_ && bodyLeft_ == 0) state_ = State::Complete;
    return true;
}

std::size_t HttpRequestParser::feedBody(const char* data, std::size_t size) {
    // Never takes more than the body still lacks: with 10 bytes left and 14 given, 4 stay with the
    // caller for the next request.
    std::size_t take = std::min(size, bodyLeft_);
    request_.body.append(data, take);
    bodyLeft_ -= take;
    if (bodyLeft_ == 0) state_ = State::Complete;
    return take;
}

std::size_t HttpRequestParser::feedChunked(const char* data, std::size_t size) {
    std::size_t used = 0;
    // "5\r\nhello\r\n0\r\n\r\n" goes SizeLine, Data (5 bytes), DataEnd, SizeLine, Trailer,
    // Complete. Data is copied in blocks; the other steps collect a line in line_, which outlives
    // the call, so a line end split between two feeds is still found.
    while (used < size && state_ == State::NeedMore) {
        if (chunk_ == Chunk::Data) {
            std::size_t take = std::min(size - used, bodyLeft_);
            request_.body.append(data + used, take);
            used += take;
            bodyLeft_ -= take;
            if (bodyLeft_ == 0) chunk_ = Chunk::DataEnd;
            continue;
        }
        line_.push_back(data[used++]);
        if (line_.size() > 1024) {
            fail(400, "chunk line too long");
            break;
        }
        std::size_t n = line_.size();
        if (n < 2 || line_.compare(n - 2, 2, "\r\n") != 0) continue;
        std::string line = line_.substr(0, n - 2);
        line_.clear();
        if (chunk_ == Chunk::DataEnd) {
            // The line after the data must be empty; anything in it means the declared size was
            // wrong. The step set next no longer matters then, as Failed ends the loop.
            if (!line.empty()) fail(400, "chunk data longer than its size");
            chunk_ = Chunk::SizeLine;
        } else if (chunk_ == Chunk::SizeLine) {
            std::size_t length = 0;
            if (!parseHexLength(line, length)) {
                fail(400, "bad chunk size");
            } else if (length > limits_.maxBodyBytes - request_.body.size()) {
                fail(413, "chunked body over the limit");
            } else if (length == 0) {
                chunk_ = Chunk::Trailer;
            } else {
                bodyLeft_ = length;
                chunk_ = Chunk::Data;
            }
        } else if (line.empty()) {  // the trailer ends with a blank line; its fields are dropped
            state_ = State::Complete;
        }
    }
    return used;
}

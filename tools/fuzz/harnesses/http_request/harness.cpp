// The collector's HTTP request reader: the bytes of a connection arrive in pieces (the first
// byte sets their size), possibly several requests one after another; the reader takes a
// request, asks for more or refuses with an HTTP status, and never reads past what it was
// given nor holds a body over its limit.
//
// Only feedConnection() knows the reader; a new HTTP layer is fuzzed by rewriting it.
#include "tools/fuzz/harnesses/Harness.h"

#include <algorithm>

#include "tools/collector/HttpRequestParser.h"

namespace {

void feedConnection(const std::string& bytes, std::size_t piece) {
    const ParserLimits limits{1024, 4096};  // small, so the fuzzer reaches them
    HttpRequestParser parser(limits);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t offered = std::min(piece, bytes.size() - at);
        const std::size_t used = parser.feed(bytes.data() + at, offered);
        if (used > offered) harness::broken("the reader used more than it was given");
        at += used;
        switch (parser.state()) {
            case HttpRequestParser::State::Failed:
                if (parser.errorStatus() < 400 || parser.errorStatus() > 599) harness::broken("a refusal without a status");
                return;
            case HttpRequestParser::State::Complete:
                if (used == 0) harness::broken("a request completed from no bytes");
                if (parser.request().body.size() > limits.maxBodyBytes) harness::broken("a body over the limit");
                parser.reset();  // the next request on the same connection
                break;
            case HttpRequestParser::State::NeedMore:
                if (used < offered) harness::broken("bytes left over while more are wanted");
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    feedConnection(harness::text(data + 1, size - 1), 1 + data[0] % 64);
    return 0;
}

#pragma once
// Reads one HTTP/1.1 request from bytes as they arrive, in any pieces. It knows a body is too
// long from its declared length, before any of it is read, and counts chunked bodies as they
// come, so no client can make the collector hold more than the limit.
#include <cstddef>
#include <string>

#include "tools/collector/HttpMessage.h"

struct ParserLimits {
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxBodyBytes = 1024 * 1024;
};

class HttpRequestParser {
public:
    explicit HttpRequestParser(ParserLimits limits = {}) : limits_(limits) {}

    enum class State {
        NeedMore,      // feed more bytes
        Complete,      // request() holds the whole request
        Failed,        // errorStatus() says why; the connection must close after answering
    };

    // Consumes what it can of [data, data + size) and returns how many bytes it used; the rest
    // (the start of a pipelined request) is for the next request after reset().
    std::size_t feed(const char* data, std::size_t size);
    State state() const { return state_; }

    // The head is read and acceptable; the body (if any) follows.
    bool headDone() const { return headDone_ && state_ != State::Failed; }
    // The client waits for "100 Continue" before sending the body.
    bool expectsContinue() const { return expectContinue_; }
    // Once complete: whether the client wants the connection kept open afterwards.
    bool keepAlive() const { return keepAlive_; }
    int errorStatus() const { return errorStatus_; }
    const std::string& errorReason() const { return errorReason_; }
    // True once any byte of a request arrived (an idle keep-alive connection has none).
    bool started() const { return started_; }

    HttpRequest& request() { return request_; }
    void reset();

private:
    bool fail(int status, const std::string& reason);
    bool parseHead();
    std::size_t feedBody(const char* data, std::size_t size);
    std::size_t feedChunked(const char* data, std::size_t size);

    ParserLimits limits_;
    State state_ = State::NeedMore;
    HttpRequest request_;
    std::string head_;
    bool started_ = false;
    bool headDone_ = false;
    bool chunked_ = false;
    bool expectContinue_ = false;
    bool keepAlive_ = true;
    std::size_t bodyLeft_ = 0;

    // Chunked bodies: the size line, the data, the line end after it, then the trailer.
    enum class Chunk { SizeLine, Data, DataEnd, Trailer } chunk_ = Chunk::SizeLine;
    std::string line_;
    int errorStatus_ = 0;
    std::string errorReason_;
};

// The listener's request reader: whole requests however the bytes are cut, pipelined requests
// kept apart, limits known before the body is read, and every malformed head refused.
#include <gtest/gtest.h>

#include "tools/collector/HttpRequestParser.h"

namespace {

using State = HttpRequestParser::State;

// Low enough for short literals to cross: a 600-byte header passes the head's limit, and a
// declared length of 101 passes the body's.
ParserLimits smallLimits() {
    ParserLimits limits;
    limits.maxHeaderBytes = 512;
    limits.maxBodyBytes = 100;
    return limits;
}

// Feeds everything (as one piece, or byte by byte) and returns the bytes left over.
std::string feedAll(HttpRequestParser& parser, const std::string& bytes, bool byteByByte) {
    std::size_t at = 0;
    // Stops as soon as a request is complete or refused, so whatever follows it is returned
    // unread. The position moves by what feed says it took, which may be less than it was offered.
    while (at < bytes.size() && parser.state() == State::NeedMore) {
        std::size_t piece = byteByByte ? 1 : bytes.size() - at;
        at += parser.feed(bytes.data() + at, piece);
    }
    return bytes.substr(at);
}

}  // namespace

TEST(HttpRequestParser, ReadsTheSameRequestHoweverItsBytesArrive) {
    const std::string post =
        "POST /collect/?x=1 HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\nOrigin: http://p\r\n"
        "Content-Length: 11\r\n\r\n{\"a\":\"b\"}\n\n";
    // The same 11-byte body as above, cut into chunks of 4 and 7. The chunk extension and the
    // trailer have to be read past without reaching the body.
    const std::string chunked =
        "POST /collect/ HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
        "4;ext=1\r\n{\"a\"\r\n7\r\n:\"b\"}\n\n\r\n0\r\nTrailer: x\r\n\r\n";
    for (const std::string& bytes : {post, chunked}) {
        for (bool byteByByte : {false, true}) {
            SCOPED_TRACE(testing::Message() << (byteByByte ? "byte by byte: " : "one piece: ") << bytes);
            HttpRequestParser parser(smallLimits());
            // Nothing left over also means the parser did not finish early: had it stopped at the
            // "0" chunk, the trailer would come back here.
            EXPECT_EQ(feedAll(parser, bytes, byteByByte), "");
            ASSERT_EQ(parser.state(), State::Complete);
            EXPECT_EQ(parser.request().method, "POST");
            EXPECT_EQ(parser.request().path, "/collect/");
            EXPECT_EQ(parser.request().body, "{\"a\":\"b\"}\n\n");
            EXPECT_TRUE(parser.keepAlive());
        }
    }
    HttpRequestParser parser(smallLimits());
    feedAll(parser, post, false);
    // The names were sent as "Origin" and "Content-Type"; they are looked up in lower case.
    EXPECT_EQ(parser.request().header("origin"), "http://p");
    EXPECT_EQ(parser.request().header("content-type"), "application/json");
}

TEST(HttpRequestParser, PipelinedRequestsAreReadOneAtATime) {
    const std::string two = "GET /report HTTP/1.1\r\n\r\nOPTIONS /collect/ HTTP/1.1\r\nConnection: close\r\n\r\n";
    HttpRequestParser parser(smallLimits());
    // The GET declares no body, so it ends at its blank line. Though both requests are offered in
    // one piece, the parser has to leave the second untouched.
    std::string rest = feedAll(parser, two, false);
    ASSERT_EQ(parser.state(), State::Complete);
    EXPECT_EQ(parser.request().method, "GET");
    EXPECT_EQ(parser.request().body, "");
    // Without the reset the state would still be Complete, and feedAll would hand the rest back
    // without feeding a byte.
    parser.reset();
    EXPECT_EQ(feedAll(parser, rest, false), "");
    ASSERT_EQ(parser.state(), State::Complete);
    EXPECT_EQ(parser.request().method, "OPTIONS");
    EXPECT_FALSE(parser.keepAlive());
}

TEST(HttpRequestParser, BodyOverTheLimitIsRefusedBeforeAnyOfItIsRead) {
    HttpRequestParser parser(smallLimits());
    const std::string head = "POST /collect/ HTTP/1.1\r\nContent-Length: 101\r\n\r\n";
    // The head is taken in full even though its length, one byte over the limit, makes the request
    // fail.
    EXPECT_EQ(parser.feed(head.data(), head.size()), head.size());
    EXPECT_EQ(parser.state(), State::Failed);
    EXPECT_EQ(parser.errorStatus(), 413);

    // A chunked body is counted as it comes: refused at the chunk that crosses the limit.
    HttpRequestParser chunked(smallLimits());
    // Chunk sizes are hexadecimal: 32 is 50 bytes and 33 is 51, together 101 against a limit of
    // 100. The refusal comes at the second size line, before any of that chunk's data, so the body
    // still holds the first 50 bytes.
    feedAll(chunked, "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n32\r\n" + std::string(50, 'x') +
                         "\r\n33\r\n", false);
    EXPECT_EQ(chunked.state(), State::Failed);
    EXPECT_EQ(chunked.errorStatus(), 413);
    EXPECT_EQ(chunked.request().body.size(), 50u);

    // Exactly at the limit is fine.
    HttpRequestParser full(smallLimits());
    feedAll(full, "POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\n" + std::string(100, 'y'), false);
    EXPECT_EQ(full.state(), State::Complete);
}

TEST(HttpRequestParser, ClientWaitingForContinueIsSeenOnceTheHeadIsRead) {
    HttpRequestParser parser(smallLimits());
    const std::string head = "POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n";
    parser.feed(head.data(), head.size());
    // Head read but body still missing is the moment for the server to send "100 Continue"; the
    // client may hold back its five bytes until then.
    EXPECT_EQ(parser.state(), State::NeedMore);
    EXPECT_TRUE(parser.headDone());
    EXPECT_TRUE(parser.expectsContinue());
    parser.feed("hello", 5);
    EXPECT_EQ(parser.state(), State::Complete);
}

TEST(HttpRequestParser, MalformedHeadsAreRefusedWithTheirStatus) {
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    };
    // Broken syntax gets 400, while a readable request for something not supported gets a status
    // of its own: 505, 501 or 417. Two different lengths, or a length beside chunked, give two
    // answers to where the body ends, and a wrong choice would read body bytes as the next
    // request. The overflowing length has more digits than 64 bits can hold, so it must not wrap
    // round to a small number. In the chunk of size 1, "b" stands where the line end is due.
    const Case cases[] = {
        {"no version", "POST /collect/\r\n\r\n", 400},
        {"target not a path", "POST collect HTTP/1.1\r\n\r\n", 400},
        {"method with a space in it", "PO ST / HTTP/1.1\r\n\r\n", 400},
        {"another protocol version", "POST / HTTP/2.0\r\n\r\n", 505},
        {"header without a colon", "POST / HTTP/1.1\r\nHost\r\n\r\n", 400},
        {"length with a sign", "POST / HTTP/1.1\r\nContent-Length: +5\r\n\r\n", 400},
        {"length in hex", "POST / HTTP/1.1\r\nContent-Length: 0x5\r\n\r\n", 400},
        {"two different lengths", "POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", 400},
        {"a length that overflows", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 400},
        {"length and chunked", "POST / HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        {"compressed transfer", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 501},
        {"unknown expectation", "POST / HTTP/1.1\r\nExpect: magic\r\n\r\n", 417},
        {"bad chunk size", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"chunk longer than its size", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", 400},
        {"head over the limit", "POST / HTTP/1.1\r\nX-Pad: " + std::string(600, 'p') + "\r\n\r\n", 431},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequestParser parser(smallLimits());
        feedAll(parser, c.bytes, false);
        EXPECT_EQ(parser.state(), State::Failed);
        EXPECT_EQ(parser.errorStatus(), c.status);
        // Only the presence of a reason is checked, so its wording can change freely.
        EXPECT_FALSE(parser.errorReason().empty());
    }
}

TEST(HttpRequestParser, OlderClientsCloseUnlessTheyAskToKeepTheConnection) {
    struct Case {
        std::string head;
        bool keepAlive;
    };
    // HTTP/1.0 closes by default and 1.1 keeps the connection; the Connection header overrides
    // either. The capital in "Close" shows that its value is compared without regard to case.
    const Case cases[] = {
        {"GET / HTTP/1.0\r\n\r\n", false},
        {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
        {"GET / HTTP/1.1\r\n\r\n", true},
        {"GET / HTTP/1.1\r\nConnection: Close\r\n\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        HttpRequestParser parser(smallLimits());
        feedAll(parser, c.head, false);
        ASSERT_EQ(parser.state(), State::Complete);
        EXPECT_EQ(parser.keepAlive(), c.keepAlive);
    }
}

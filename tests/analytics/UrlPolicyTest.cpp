// Which URLs the HTTP client may send to: HTTPS anywhere, plain HTTP only to this machine.
#include <gtest/gtest.h>

#include "engine/net/UrlPolicy.h"

TEST(UrlPolicy, PlainHttpOnlyToLoopbackAndHttpsAnywhere) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8765/collect/", true},
        {"http://127.0.0.1/collect/", true},
        {"http://127.10.20.30:80/", true},
        {"http://localhost:8765/collect/", true},
        {"HTTP://LOCALHOST/", true},
        {"http://[::1]:8765/collect/", true},
        {"https://collector.example/collect/", true},
        {"https://203.0.113.5/collect/", true},
        {"http://collector.example/collect/", false},
        {"http://203.0.113.5:8765/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.collector.example/", false},
        {"http://127.1/", false},
        {"http://0x7f.0.0.1/", false},
        {"http://127.0.0.1@collector.example/", false},
        {"http://user:pw@127.0.0.1/", false},
        {"http://[::2]/", false},
        {"http://localhost.collector.example/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1:8765/collect/", false},
        {"http://", false},
        {"http://127.0.0.1:99999/", false},
        {"http://127.0.0.1:/", false},
        {"http://127.0.0.1 /", false},
        {"", false},
    };
    // An empty reason means the URL is allowed; otherwise the text is printed with a failing case.
    for (const Case& c : cases) {
        EXPECT_EQ(eng::refuseReason(c.url).empty(), c.allowed) << c.url << ": " << eng::refuseReason(c.url);
    }
}

TEST(UrlPolicy, SplitsHostAndPort) {
    eng::UrlParts parts;
    ASSERT_TRUE(eng::splitUrl("http://[::1]:8080/x?y#z", parts));
    EXPECT_EQ(parts.scheme, "http");
    EXPECT_EQ(parts.host, "::1");
    EXPECT_EQ(parts.port, 8080);
    // The same parts object is used again, so the port must go from 8080 back to -1, meaning none
    // given. Here the query follows the host without a slash, and the host comes out in lower
    // case.
    ASSERT_TRUE(eng::splitUrl("https://Collector.Example?q", parts));
    EXPECT_EQ(parts.host, "collector.example");
    EXPECT_EQ(parts.port, -1);
}

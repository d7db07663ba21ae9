// The engine's HTTP client transfers nothing by itself: the backend comes from engine/backends
// (libcurl, the browser's Fetch) or a test. Without one a request fails, asynchronously as any
// other, and the log says why.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/MainThreadQueue.h"
#include "engine/app/Session.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

TEST(HttpWithoutBackend, ARequestFailsOnTheNextTurnOfTheMainThreadQueue) {
    eng::Session session;
    eng::LogCollector log;
    eng::HttpRequest* request = eng::HttpRequest::create();
    request->url = "http://127.0.0.1:9/collect/";
    bool completed = false;
    std::string error;
    bool succeeded = true;
    request->onComplete = [&](eng::HttpResponse* response) {
        completed = true;
        succeeded = response->succeeded;
        error = response->error;
    };
    eng::HttpClient::instance().send(request);
    EXPECT_FALSE(completed) << "never inside send()";
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 1);
    eng::MainThreadQueue::instance().runPending();
    EXPECT_TRUE(completed);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(error, "no transfer backend");
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 0);
    EXPECT_EQ(log.count("http: no transfer backend for http://127.0.0.1:9/collect/"), 1);
}

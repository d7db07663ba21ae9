// The upload's bookkeeping with a scripted transport: what the request looks like, which
// answers confirm, and that only the records a document carried are removed.
#include "tests/analytics/AnalyticsFixture.h"

#include <condition_variable>
#include <mutex>

#include "game/analytics/AnalyticsCodec.h"

namespace {

// Answers like a server would, but only once the test lets it: that is how a test pushes
// records while an upload is in flight.
class ScriptedBackend : public eng::HttpBackend {
public:
    // Holds copies of the request's fields, so a test can look at them after the request itself is
    // gone.
    struct Seen {
        std::string url, body, tag;
        std::vector<std::string> headers;
        eng::HttpRequest::Type type;
    };

    // Runs off the test's thread. The request is recorded before the wait, so seen() shows it even
    // while its answer is held back, and the answer is read after the wait, so a change made by
    // answer() in the meantime still counts.
    void perform(const eng::HttpRequest& request, const eng::HttpOptions&, eng::HttpResponse& response) override {
        std::unique_lock<std::mutex> lock(mutex_);
        seen_.push_back({request.url, request.body, request.tag, request.headers, request.type});
        // Waiting gives up the mutex, which is what lets release() and answer() in. The condition
        // is checked first, so an open gate does not block at all and a spurious wake-up goes back
        // to waiting.
        released_.wait(lock, [this] { return open_; });
        response.responseCode = transportFails_ ? -1 : status_;
        response.body = transportFails_ ? "" : body_;
        // Only 200 to 299 succeeds: status 500 with body "0" fails although the body is the
        // confirming one, and a transport failure gives -1 and an empty body whatever the script
        // says.
        response.succeeded = !transportFails_ && status_ >= 200 && status_ < 300;
    }

    // The answer stays in force for later requests until it is set again.
    void answer(long status, std::string body, bool transportFails = false) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
        body_ = std::move(body);
        transportFails_ = transportFails;
    }
    // Call this before starting the upload; a request that has already passed the gate is not
    // stopped.
    void hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = false;
    }
    // The gate stays open until the next hold(). Several requests may be waiting, so all are
    // woken, and only after the mutex is free for them to take.
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        released_.notify_all();
    }
    // Returns a copy made under the mutex, because a request may be added from another thread
    // while the test reads.
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    // By default the gate is open and each upload is confirmed, so a test scripts only what
    // differs.
    bool open_ = true;
    long status_ = 200;
    std::string body_ = "0";
    bool transportFails_ = false;
    std::vector<Seen> seen_;
};

}  // namespace

class UploadTest : public AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        auto backend = std::make_unique<ScriptedBackend>();
        // The client takes ownership with the move, so the plain pointer is taken first. It is
        // good until the base TearDown sets the backend to null.
        backend_ = backend.get();
        eng::HttpClient::instance().setBackend(std::move(backend));
        eng::HostCalls::instance().registerStatic("com/lumora/DeviceUtil/AnalysisUtil", "getDeviceID",
                                                  "()Ljava/lang/String;", [](const std::vector<std::string>&) {
                                                      return eng::HostValue::string("dev1");
                                                  });
        lmAnalysis::lmConfig(Settings::instance().analytics());
        analysis()->setLmIsdebug("false");
        analysis()->setLmLogFlag(false);
    }
    // The gate must open before the base TearDown, which waits for nothing to be in flight. A test
    // that stopped early while holding would otherwise stall there until the ten-second limit.
    void TearDown() override {
        backend_->release();
        AnalyticsFixture::TearDown();
    }

    static lmAnalysis* analysis() { return lmAnalysis::sharedlmAnalysis(); }
    static lmDataVector* queues() { return lmDataVector::sharedlmDataVector(); }
    // Runs frames until no request is in flight, then one more, so completions have done their
    // bookkeeping before the test looks. False means the time ran out.
    static bool settle() { return pumpUntil([] { return eng::HttpClient::instance().inFlight() == 0; }); }

    ScriptedBackend* backend_ = nullptr;
};

TEST_F(UploadTest, FirstLaunchPostsOneGameStartAndTheProfile) {
    analysis()->gameLanched();
    ASSERT_TRUE(settle());
    auto seen = backend_->seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].url, Settings::instance().getString("analytics_url"));
    EXPECT_EQ(seen[0].type, eng::HttpRequest::Type::Post);
    EXPECT_EQ(seen[0].tag, "answer");
    EXPECT_EQ(seen[0].headers, std::vector<std::string>{"Content-Type: application/json; charset=utf-8"});

    const std::string& body = seen[0].body;
    // rfind with position 0 tries only the start of the text, so this is a prefix check. POST_DATA
    // comes first because the keys are sorted.
    EXPECT_EQ(body.rfind("{\"POST_DATA\":{\"game_start\":[{\"start_time\":\"1700000000\"}]},\"POST_INFO\":{\"MD5\":\"", 0), 0u)
        << body;
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.back(), '\n');
    EXPECT_EQ(body.find(' '), std::string::npos);
    Json::Value doc = parse(body);
    EXPECT_EQ(writeCompactJson(doc), body);
    EXPECT_EQ(doc["POST_INFO"]["isdebug"].asString(), "false");
    EXPECT_EQ(doc["POST_INFO"]["post_id"].asString(), "dev1_1700000000");
    EXPECT_EQ(analysis()->launchTime, 1700000000u);

    // Confirmed: the sent queue is gone from memory and storage.
    EXPECT_TRUE(queues()->get_game_start().isNull());
    // Empty, not "<absent>": a confirmed queue's key stays in the file with an empty value.
    EXPECT_EQ(stored("game_start"), "");
}

TEST_F(UploadTest, OnlyAnExactZeroConfirms) {
    struct Case {
        const char* name;
        long status;
        std::string body;
        bool transportFails;
        bool confirmed;
    };
    // The body is compared as it stands, without trimming, so even a line feed after the zero
    // leaves the records queued.
    const Case cases[] = {
        {"zero", 200, "0", false, true},
        {"zero and line feed", 200, "0\n", false, false},
        {"one", 200, "1", false, false},
        {"empty", 200, "", false, false},
        {"zero with a server error", 500, "0", false, false},
        {"no connection", -1, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored text is emptied before the queues are dropped, since new queues load from it.
        // Without this, records left by an unconfirmed case would add to the counts of the next.
        eng::PreferenceFile::instance().setString("game_start", "");
        lmDataVector::purgeSharedlmDataVector();
        backend_->answer(c.status, c.body, c.transportFails);
        analysis()->items_info_push(1, 1, -1, 2, "GameScene", 77);
        analysis()->gameLanched();
        ASSERT_TRUE(settle());
        if (c.confirmed) {
            EXPECT_EQ(stored("game_start"), "");
            EXPECT_EQ(stored("items_info"), "");
            EXPECT_TRUE(queues()->get_items_info().isNull());
        } else {
            EXPECT_EQ(parse(stored("game_start")).size(), 1u);
            EXPECT_EQ(parse(stored("items_info")).size(), 1u);
            EXPECT_EQ(queues()->get_items_info().size(), 1u);
        }
        eng::PreferenceFile::instance().setString("items_info", "");
    }
}

TEST_F(UploadTest, UnconfirmedUploadIsSentAgainWithTheNextLaunch) {
    backend_->answer(200, "1");
    analysis()->gameLanched();
    analysis()->levels_info_push(1700000005, 1700000060, 1, 1, 55);
    ASSERT_TRUE(settle());

    reboot();
    eng::Clock::instance().set(1700003600);
    // The restart discards the configured analytics singleton, so it is configured again. The HTTP
    // client and its scripted backend live on, which is why seen() counts both launches.
    lmAnalysis::lmConfig(Settings::instance().analytics());
    backend_->answer(200, "0");
    analysis()->gameLanched();
    ASSERT_TRUE(settle());
    auto seen = backend_->seen();
    ASSERT_EQ(seen.size(), 2u);
    Json::Value data = parse(seen[1].body)["POST_DATA"];
    // The first start was kept because "1" does not confirm, and the second launch added its own
    // behind it. The level record was pushed after the first document was built, so it travels
    // here for the first time.
    ASSERT_EQ(data["game_start"].size(), 2u);
    EXPECT_EQ(data["game_start"][0]["start_time"].asString(), "1700000000");
    EXPECT_EQ(data["game_start"][1]["start_time"].asString(), "1700003600");
    EXPECT_EQ(data["levels_info"].size(), 1u);
    EXPECT_EQ(stored("levels_info"), "");
}

TEST_F(UploadTest, RecordsPushedWhileInFlightStayForTheNextUpload) {
    analysis()->items_info_push(1, 1, -1, 1, "GameScene", 10);
    backend_->hold();
    analysis()->gameLanched();
    // The document is built; these come after it.
    analysis()->game_start_push(1700000001);
    analysis()->items_info_push(3, 1, -1, 1, "GameScene", 11);
    analysis()->levels_info_push(1, 2, 1, 1, 1);
    // Still one: these three kinds of push store their record without starting an upload.
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 1);
    backend_->release();
    ASSERT_TRUE(settle());

    // The document carried start 1700000000 and the item of time 10. Confirming it removes just
    // those and leaves start 1700000001 and the item of time 11.
    Json::Value starts = parse(stored("game_start"));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["start_time"].asString(), "1700000001");
    Json::Value items = parse(stored("items_info"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["time"].asString(), "11");
    // Not carried at all: untouched.
    EXPECT_EQ(parse(stored("levels_info")).size(), 1u);
    EXPECT_EQ(queues()->get_game_start(), starts);
    EXPECT_EQ(queues()->get_items_info(), items);
}

TEST_F(UploadTest, FullQueueThatDropsItsOldestWhileInFlightKeepsOnlyTheNewRecord) {
    Json::Value old(Json::arrayValue);
    for (int i = 0; i < 999; ++i) {
        Json::Value record;
        record["start_time"] = std::to_string(i);
        old.append(record);
    }
    // Writing to the file is enough, because a push builds on the stored copy: the launch adds its
    // own start to these 999.
    eng::PreferenceFile::instance().setString("game_start", writeCompactJson(old));
    backend_->hold();
    analysis()->gameLanched();  // the document carries 1000 records
    analysis()->game_start_push(1700000002);  // the cap drops the oldest sent one
    backend_->release();
    ASSERT_TRUE(settle());
    Json::Value left = parse(stored("game_start"));
    // Of the 1000 records sent, 999 were still queued when the answer came, with the new one
    // behind them. Removing 1000 from the front would have taken the new record too.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["start_time"].asString(), "1700000002");
}

TEST_F(UploadTest, TwoUploadsInFlightEachRemoveTheirOwnRecords) {
    backend_->hold();
    analysis()->gameLanched();                            // A carries start 1700000000
    analysis()->share_info_push(1, 2, "GameScene", 20);  // B carries that and the share
    analysis()->hero_info_push(1, 2, 0, 21);             // after both
    backend_->release();
    ASSERT_TRUE(settle());
    // Both documents carried the same start, so the second confirmation finds it already gone. It
    // must then remove only the share, and not count the missing start against the hero record.
    EXPECT_EQ(backend_->seen().size(), 2u);
    EXPECT_EQ(stored("game_start"), "");
    EXPECT_EQ(stored("share_info"), "");
    EXPECT_EQ(parse(stored("hero_info")).size(), 1u);
}

TEST_F(UploadTest, LogLinesFollowTheLogFlagAndNeverShowTheConstant) {
    const std::string constant = Settings::instance().getString("analytics_signing_constant");
    ASSERT_EQ(constant.size(), 8u);

    analysis()->gameLanched();
    ASSERT_TRUE(settle());
    EXPECT_EQ(countLog("jsonData:"), 0);
    EXPECT_EQ(countLog("response code"), 0);

    // Empties the collector, so the counts below cover this launch alone.
    log_->take();
    analysis()->setLmLogFlag(true);
    // The answer's dump is printed to standard output and not through the log, so it has to be
    // captured separately.
    testing::internal::CaptureStdout();
    analysis()->gameLanched();
    ASSERT_TRUE(settle());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Http Test, dump data: "), std::string::npos);
    EXPECT_EQ(countLog("jsonData:{\"POST_DATA\":"), 1);
    EXPECT_EQ(countLog("request type 1"), 1);
    EXPECT_EQ(countLog("answer ------>oked"), 1);
    EXPECT_EQ(countLog("response code: 200"), 1);
    EXPECT_EQ(countLog("the str is 0"), 1);
    for (const std::string& line : log_->peek()) EXPECT_EQ(line.find(constant), std::string::npos) << line;

    log_->take();
    backend_->answer(-1, "", true);
    analysis()->gameLanched();
    ASSERT_TRUE(settle());
    EXPECT_EQ(countLog("error"), 1);
}

TEST_F(UploadTest, EmptyQueuesSendANullPostData) {
    // Called directly, because gameLanched would first push a start and the queues would not be
    // empty. The profile is still sent.
    analysis()->uploadRequest();
    ASSERT_TRUE(settle());
    auto seen = backend_->seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body.rfind("{\"POST_DATA\":null,\"POST_INFO\":{", 0), 0u) << seen[0].body;
}

TEST_F(UploadTest, CompletionWithoutResponseChangesNothing) {
    analysis()->game_start_push(5);
    // Stands in for a completion that arrives with neither client nor response; the queued record
    // must survive it.
    analysis()->uploadRequest_Finished(nullptr, nullptr);
    EXPECT_EQ(parse(stored("game_start")).size(), 1u);
}

// The document is spliced from the queues' cached texts; it must be byte for byte what the
// compact writer makes of the whole document, whatever the queues hold and however keys sort.
TEST_F(UploadTest, DocumentEqualsTheWriterOutputOfTheWholeDocument) {
    // Encoded keys are hashes and sort differently from the plain names, so the splice is checked
    // under two member orders.
    for (bool encoded : {false, true}) {
        SCOPED_TRACE(encoded ? "encoded" : "plain");
        reboot();
        // Any answer but "0" leaves the queues as they are, so the document can be rebuilt after
        // the upload and compared with what was sent.
        backend_->answer(200, "1");
        lmAnalysis::lmConfig(Settings::instance().analytics());
        analysis()->setLmFlag(encoded);
        analysis()->game_start_push(1700000000);
        // A quote, a backslash, a line feed and a two-byte UTF-8 character put the writer's
        // escaping to the test inside a cached text.
        analysis()->items_info_push(1, 1, -1, 3, "Game\"Scene\\\n\xc3\xa9", 12);
        analysis()->levels_info_push(1, 2, -1, 3, 4);
        analysis()->hero_info_push(1, 2, 3, 4);
        coins_info_push(1, 2, 3.0f);
        analysis()->share_info_push(5, 6, "GameScene", 7);  // uploads
        // A queue loaded from hand-written (but valid) text with spaces and another order.
        const char* key = "iap_info";
        // Saved through the analytics object so that key and text take the storage form of this
        // round. Dropping the queues next makes them load it, and the spaces must not reach the
        // document.
        analysis()->savedataToLocal(key, "[ { \"time\" : \"9\", \"items\" : \"x\" } ]");
        lmDataVector::purgeSharedlmDataVector();
        analysis()->uploadRequest();
        ASSERT_TRUE(settle());

        // Rebuilt from the same queues at the same virtual second, so post id, time and signature
        // match those already sent.
        Json::Value document;
        document[analysis()->lmMD5Encode("POST_INFO")] = analysis()->get_post_info();
        document[analysis()->lmMD5Encode("POST_DATA")] = analysis()->get_post_data();
        auto seen = backend_->seen();
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.back().body, writeCompactJson(document));
        // Six kinds were pushed and iap_info was loaded from storage, which makes seven members.
        EXPECT_EQ(parse(seen.back().body)[analysis()->lmMD5Encode("POST_DATA")].size(), 7u);
    }
}

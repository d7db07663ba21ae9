// Launches of the game's analytics against the real collection server on loopback, with the
// real HTTP client and its curl backend: what the server stores, what the game keeps.
#include "tests/analytics_e2e/UploadE2EFixture.h"

#include <chrono>

#include "engine/app/Director.h"

// Follows one launch from three sides: the rows the server stored, the game_start queue the game
// still holds, and the raw body that crossed the wire. The queue has to be empty both in the
// stored preference and in lmDataVector, since a record left in either could be sent again.
TEST_F(UploadE2ETest, FirstLaunchIsStoredByTheServerAndTheQueueEmptied) {
    ASSERT_TRUE(startCollector());
    // The capture must open before launch() and be read after settle(), because the dump line
    // looked for below is printed somewhere between the two.
    testing::internal::CaptureStdout();
    launch();
    ASSERT_TRUE(settle());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Http Test, dump data: "), std::string::npos);

    // The server's copy.
    ASSERT_TRUE(collector_.waitForLine("stored upload 1"));
    const std::string rows = query();
    EXPECT_EQ(count(rows, "upload "), 1) << rows;
    EXPECT_NE(rows.find("  game_start #0: start_time=1700000000"), std::string::npos) << rows;
    EXPECT_NE(rows.find("appname=com.lumora.gumdroprush"), std::string::npos) << rows;
    EXPECT_NE(rows.find("device_id=" + desktopInstallationId()), std::string::npos) << rows;
    // A record row starts with two spaces, as the game_start row above does, so counting that pair
    // counts records whatever their queue.
    EXPECT_EQ(count(rows, "  "), 1) << "one record only";

    // The game's copy is gone.
    EXPECT_EQ(stored("game_start"), "");
    EXPECT_TRUE(lmDataVector::sharedlmDataVector()->get_game_start().isNull());

    // The bytes on the wire, against an independent writer.
    const std::string sent = body(1);
    ASSERT_FALSE(sent.empty());
    // rfind with position 0 can match only at the start, so this is a starts-with check. The
    // prefix fixes the key order and the compact layout, and it closes POST_DATA right after
    // game_start, which shows that queues without records are left out.
    EXPECT_EQ(sent.rfind("{\"POST_DATA\":{\"game_start\":[{\"start_time\":\"1700000000\"}]},\"POST_INFO\":{\"MD5\":", 0), 0u)
        << sent;
    // The captured body goes through the script and must come back byte for byte. As the body must
    // also end in a newline, both checks hold together only if the script's output keeps its last
    // newline.
    const std::string python = runCommand("python3 '" GR_SOURCE_DIR "/tests/analytics_e2e/sorted_json.py' '" +
                                          bodies_ + "/body-1.json'");
    EXPECT_EQ(sent, python);
    EXPECT_EQ(sent.back(), '\n');
    EXPECT_NE(sent.find("\"isdebug\":\"false\""), std::string::npos);
    // The body carries an MD5 made with the signing constant, but the constant itself must stay
    // out of it.
    EXPECT_EQ(sent.find(Settings::instance().getString("analytics_signing_constant")), std::string::npos);
}

// Here the answer is delivered by drawFrame alone, the way a running game gets it, without
// settle(). The frame size is set before launch() because the upload's profile reports it as the
// resolution.
TEST_F(UploadE2ETest, DirectorFramesDeliverTheAnswer) {
    ASSERT_TRUE(startCollector({"--delay-ms", "200"}));
    eng::Director& director = eng::Director::instance();
    director.setFrameSize(540, 960);
    launch();
    int frames = 0;
    // The count stops a lost answer from hanging the test: 1200 frames with at least 5 ms of sleep
    // each give the server 6 seconds or more.
    while (eng::HttpClient::instance().inFlight() > 0 && frames < 1200) {
        director.drawFrame(1.f / 60.f);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 0);
    // The answer is held for 200 ms and a pass sleeps about 5 ms, so some 40 frames fit at most.
    // More than 5 shows that the frames kept running instead of one of them waiting for the reply.
    EXPECT_GT(frames, 5);
    EXPECT_EQ(stored("game_start"), "");
    ASSERT_TRUE(collector_.waitForLine("stored upload 1"));
    EXPECT_NE(body(1).find("\"resolution\":\"540x960\""), std::string::npos) << body(1);
    eng::Director::reset();
}

// A failed connection must leave the record in place. The next launch then adds its own start
// behind the kept one, so the older time is #0 and the newer is #1.
TEST_F(UploadE2ETest, ServerDownKeepsTheQueueAndTheNextLaunchSendsBothStarts) {
    const int port = CollectorProcess::closedPort();
    ASSERT_GT(port, 0);
    Settings::instance().set("analytics_url", "http://127.0.0.1:" + std::to_string(port) + "/collect/");
    launch();
    ASSERT_TRUE(settle());
    EXPECT_EQ(parse(stored("game_start")).size(), 1u);

    reboot();
    // One day on, so the second start has a time of its own: 1700000000 + 86400 = 1700086400.
    eng::Clock::instance().set(kLaunchSecond + 86400);
    ASSERT_TRUE(startCollector());
    launch();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(collector_.waitForLine("stored upload 1"));
    const std::string rows = query();
    EXPECT_NE(rows.find("game_start #0: start_time=1700000000"), std::string::npos) << rows;
    EXPECT_NE(rows.find("game_start #1: start_time=1700086400"), std::string::npos) << rows;
    EXPECT_EQ(stored("game_start"), "");
}

TEST_F(UploadE2ETest, ServerThatDoesNotAnswerExactlyZeroLeavesTheQueue) {
    // The first reply is the right digit with a newline after it, the second a different digit.
    // Both must count as no confirmation, so the comparison may not trim the answer.
    for (const std::string reply : {"0\n", "1"}) {
        SCOPED_TRACE(reply);
        ASSERT_TRUE(startCollector({"--reply", reply}));
        launch();
        ASSERT_TRUE(settle());
        ASSERT_TRUE(collector_.waitForLine("answered fixed reply"));
        collector_.stop();
        EXPECT_EQ(query(), "") << "stored nothing";
        Json::Value q = parse(stored("game_start"));
        EXPECT_EQ(q.size(), 1u);
        // The unconfirmed record outlives the reboot by design, so it is cleared by hand.
        // Otherwise the next pass would start with a record already queued and could not expect
        // exactly one.
        reboot();
        eng::PreferenceFile::instance().setString("game_start", "");
    }
}

TEST_F(UploadE2ETest, SlowServerNeverHoldsUpTheFrames) {
    // The answer is held back far longer than a launch and a few frames take; how long they
    // take is for the benchmarks. What matters here is that neither waits for the answer.
    ASSERT_TRUE(startCollector({"--delay-ms", "3000"}));
    launch();
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 1) << "start-up does not wait for the server";
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 1) << "a frame does not wait for the server";
    EXPECT_NE(stored("game_start"), "") << "nothing is confirmed before the answer";

    // The deadline uses the steady clock, which does not move with the game's settable eng::Clock.
    // If no answer comes in 20 seconds the loop ends and the inFlight check below reports it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (eng::HttpClient::instance().inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_EQ(eng::HttpClient::instance().inFlight(), 0);
    EXPECT_EQ(stored("game_start"), "") << "the late answer still confirmed";
}

// A confirmation may clear only what its own upload carried. Records pushed after the body was
// built must survive the first answer, stay out of upload 1 and go out with upload 2.
TEST_F(UploadE2ETest, RecordsPushedWhileTheUploadIsInFlightGoWithTheNextLaunch) {
    ASSERT_TRUE(startCollector({"--delay-ms", "600"}));
    launch();
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    a->items_info_push(2, 1, -1, 1, "GameScene", 1700000010);
    a->levels_info_push(1700000001, 1700000020, 1, 1, 19);
    // Proves that the two pushes really happened during the upload; had the answer already come,
    // the rest of the test would show nothing.
    ASSERT_EQ(eng::HttpClient::instance().inFlight(), 1);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(collector_.waitForLine("stored upload 1"));
    EXPECT_EQ(stored("game_start"), "");
    EXPECT_EQ(parse(stored("items_info")).size(), 1u);
    EXPECT_EQ(parse(stored("levels_info")).size(), 1u);

    reboot();
    eng::Clock::instance().set(kLaunchSecond + 3600);
    launch();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(collector_.waitForLine("stored upload 2"));
    const std::string rows = query();
    const size_t second = rows.find("upload 2 ");
    ASSERT_NE(second, std::string::npos) << rows;
    // Cutting the listing at the second upload keeps a record stored with the first one from
    // satisfying the searches below.
    const std::string upload2 = rows.substr(second);
    EXPECT_NE(upload2.find("items_info #0: id=2 level=1 num=1 scene=GameScene time=1700000010 usetype=-1"),
              std::string::npos)
        << rows;
    // The stp value is the start of the launch that played the level, 1700000000, and not that of
    // the launch that sent it, 1700003600. The runtime of 19 is the last argument of the push
    // above.
    EXPECT_NE(upload2.find("levels_info #0: end=1700000020 flag=1 level=1 runtime=19 start=1700000001 stp=1700000000"),
              std::string::npos)
        << rows;
    EXPECT_NE(upload2.find("game_start #0: start_time=1700003600"), std::string::npos) << rows;
    EXPECT_EQ(count(rows, "game_start #"), 2) << rows;
    EXPECT_EQ(stored("items_info"), "");
    EXPECT_EQ(stored("levels_info"), "");
}

// The server has the record but the game never learns it, so the game must send it again and the
// server must recognise it. Keeping on doubt in the game and dropping repeats in the server
// together store each start once.
TEST_F(UploadE2ETest, GameQuitWhileTheServerStoredItsUploadAndTheNextLaunchIsStoredOnce) {
    // The server stores at once and answers only 3 s later: time for the game to quit.
    ASSERT_TRUE(startCollector({"--delay-ms", "3000"}));
    launch();
    ASSERT_TRUE(collector_.waitForLine("stored upload 1"));
    // This must come after the stored line and before the 3 seconds are up, so the request ends
    // between the commit and the answer.
    eng::HttpClient::instance().shutdown();
    ASSERT_TRUE(settle());
    EXPECT_EQ(parse(stored("game_start")).size(), 1u) << "the \"0\" was never read: the record is kept";

    reboot();
    eng::Clock::instance().set(kLaunchSecond + 3600);
    launch();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(collector_.waitForLine("stored upload 2"));
    // The second upload carries the kept start and the new one, hence records=2, but only
    // 1700003600 is new to the server, hence new=1.
    EXPECT_TRUE(collector_.waitForLine("records=2 game_start=2 new=1"));
    const std::string rows = query();
    EXPECT_EQ(count(rows, "game_start #"), 2) << rows;
    EXPECT_EQ(count(rows, "start_time=1700000000"), 1) << rows;
    EXPECT_EQ(stored("game_start"), "") << "confirmed this time";
}

// The same doubt as after a quit, but with the server as the side that goes away and with three
// queues waiting. The 10 second delay leaves room to kill it between commit and answer.
TEST_F(UploadE2ETest, RetryAfterTheServerFellOverStoresEveryRecordOnce) {
    ASSERT_TRUE(startCollector({"--delay-ms", "10000"}));
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    // Pushed before launch(), so both records travel in that launch's upload instead of waiting
    // for a later one.
    a->items_info_push(1, 1, -1, 3, "GameScene", 1699999000);
    a->levels_info_push(1699998000, 1699999500, -1, 3, 1400);
    launch();
    // Committed, then the server dies before it answers.
    ASSERT_TRUE(collector_.waitForLine("stored upload 1"));
    collector_.kill();
    ASSERT_TRUE(settle());
    EXPECT_EQ(parse(stored("items_info")).size(), 1u);

    // Back after the outage, on the same file; the game's next launch sends everything again.
    reboot();
    eng::Clock::instance().set(kLaunchSecond + 86400);
    ASSERT_TRUE(startCollector());
    launch();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(collector_.waitForLine("stored upload 2"));
    const std::string rows = query();
    // Two launches make two different starts, while the item and the level were sent twice
    // unchanged and must each appear once.
    EXPECT_EQ(count(rows, "game_start #"), 2) << rows;
    EXPECT_EQ(count(rows, "items_info #"), 1) << rows;
    EXPECT_EQ(count(rows, "levels_info #"), 1) << rows;
    EXPECT_EQ(stored("game_start"), "");
    EXPECT_EQ(stored("items_info"), "");
}

TEST_F(UploadE2ETest, ServerWithItsOwnSettingsAcceptsOnlyMatchingSignatures) {
    const std::string settings = folder_ + "/collector-settings.json";
    ASSERT_TRUE(eng::FileUtils::writeFileAtomically(
        settings, "{\"analytics_url\":\"http://127.0.0.1:1/in/\",\"analytics_signing_constant\":\"Qw3Er5Ty\","
                  "\"analytics_separator\":\"~~~~~~\"}"));
    ASSERT_TRUE(startCollector({"--settings", settings}));

    // The game still on the default constant: refused, nothing stored, nothing forgotten.
    Settings::instance().set("analytics_url", collector_.url("/in/"));
    launch();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(collector_.waitForLine("refused: signature does not match"));
    EXPECT_EQ(query(), "");
    EXPECT_EQ(parse(stored("game_start")).size(), 1u);

    reboot();
    // A later launch: two launches in the same second would be one and the same record.
    eng::Clock::instance().set(kLaunchSecond + 60);
    // Both values are changed to those in the server's file, after the reboot and before the
    // launch that signs with them.
    Settings::instance().set("analytics_signing_constant", "Qw3Er5Ty");
    Settings::instance().set("analytics_separator", "~~~~~~");
    launch();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(collector_.waitForLine("stored upload 1"));
    // The refused start was kept and now goes out under the new signature beside the start 60
    // seconds later. The refusal took no number, so this is upload 1.
    EXPECT_EQ(count(query(), "game_start #"), 2);
    EXPECT_EQ(stored("game_start"), "");
}

// Documents that are not what the game sends never reach the database.
TEST_F(UploadE2ETest, ServerRefusesMalformedAndOversizedBodies) {
    ASSERT_TRUE(startCollector());
    // A real document to start from, so each case breaks exactly one thing.
    lmAnalysis::lmConfig(Settings::instance().analytics());
    Json::Value good;
    // The signed profile is taken before POST_DATA is filled, and the server accepts the result at
    // the end. The signature therefore does not cover the queues, and the queue cases below fail
    // on the queue alone.
    good["POST_INFO"] = lmAnalysis::sharedlmAnalysis()->get_post_info();
    good["POST_DATA"]["game_start"][0]["start_time"] = "1";

    struct Case {
        const char* name;
        std::string body;
    };
    Json::Value badQueue = good;
    badQueue["POST_DATA"]["drop_table"] = Json::Value(Json::arrayValue);
    Json::Value notText = good;
    notText["POST_DATA"]["game_start"][0]["start_time"] = 1;
    Json::Value missing = good;
    missing["POST_INFO"].removeMember("device_id");
    Json::Value forged = good;
    forged["POST_INFO"]["device_id"] = "someone-else";
    // The padding alone is 1024 * 1024 = 1048576 bytes, so the JSON around it takes the body over
    // one MiB.
    const std::string padding(1024 * 1024, 'x');
    Json::Value huge = good;
    huge["POST_INFO"]["phone_model"] = padding;
    const Case cases[] = {
        {"not JSON", "{\"POST_DATA\":"},
        {"an array", "[1,2]"},
        {"unknown queue", badQueue.toStyledString()},
        {"number in a record", notText.toStyledString()},
        {"profile member missing", missing.toStyledString()},
        {"changed after signing", forged.toStyledString()},
        {"over one MiB", huge.toStyledString()},
        {"nested 2000 deep", "{\"POST_DATA\":" + std::string(2000, '[') + std::string(2000, ']') + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::HttpRequest* request = eng::HttpRequest::create();
        request->url = collector_.url();
        request->headers = {"Content-Type: application/json; charset=utf-8"};
        request->body = c.body;
        bool done = false;
        std::string answer;
        long status = 0;
        // The callback writes to locals of this pass by reference, so the wait for done has to
        // come before the pass ends. The status starts at 0, so a request that got no HTTP status
        // fails the range check instead of passing for a refusal.
        request->onComplete = [&](eng::HttpResponse* response) {
            done = true;
            answer = response->body;
            status = response->responseCode;
        };
        eng::HttpClient::instance().send(request);
        ASSERT_TRUE(pumpUntil([&] { return done; }, 20.0));
        EXPECT_NE(answer, "0");
        // The sender's fault, not the server's: a 5xx would say the server itself broke.
        EXPECT_GE(status, 400);
        EXPECT_LT(status, 500);
    }
    EXPECT_EQ(query(), "");

    // And the untouched document is taken, so the cases above failed for their own reason.
    eng::HttpRequest* request = eng::HttpRequest::create();
    request->url = collector_.url();
    // Sent indented and without the header set in the loop, so neither the layout nor that header
    // can be what the cases were refused for.
    request->body = good.toStyledString();
    std::string answer;
    request->onComplete = [&](eng::HttpResponse* response) { answer = response->body; };
    eng::HttpClient::instance().send(request);
    ASSERT_TRUE(settle());
    EXPECT_EQ(answer, "0");
    EXPECT_EQ(count(query(), "upload "), 1);
}

// An operator's settings file the server cannot use stops it with a line saying why,
// however it is broken: never an abort, never a server on the defaults.
TEST_F(UploadE2ETest, ServerRefusesASettingsFileItCannotUse) {
    // The first text is no JSON at all; the second has balanced brackets and is only too deep.
    // Both must end in the same message.
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "analytics_url = x"},
        {"nested 2000 deep", "{\"analytics_url\":" + std::string(2000, '[') + std::string(2000, ']') + "}"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        const std::string settings = folder_ + "/bad-settings.json";
        ASSERT_TRUE(eng::FileUtils::writeFileAtomically(settings, text));
        // The error stream is merged into the output, and the exit status is echoed as text so it
        // can be searched too. The semicolon makes the echo run even when the server fails.
        const std::string output = runCommand(CollectorProcess::binary() + " serve --port 0 --db " + db_ +
                                              " --settings " + settings + " 2>&1; echo status=$?");
        EXPECT_NE(output.find("is not a JSON object"), std::string::npos) << output;
        EXPECT_NE(output.find("status=1"), std::string::npos) << output;
    }
}

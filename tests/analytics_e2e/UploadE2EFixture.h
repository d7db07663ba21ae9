#pragma once
// The game's analytics with the real HTTP client against a real collector process on
// loopback, on a fresh installation: start the collector, launch, let the answer arrive,
// read what the collector stored.
#include "tests/analytics/AnalyticsFixture.h"

#include "game/analytics/DesktopAnalyticsHost.h"
#include "tests/support/CollectorProcess.h"

class UploadE2ETest : public AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        db_ = folder_ + "/collector.db";
        bodies_ = folder_ + "/bodies";
        std::filesystem::create_directories(bodies_);
    }

    bool startCollector(std::vector<std::string> extra = {}) {
        extra.push_back("--save-bodies");
        extra.push_back(bodies_);
        if (!collector_.start(db_, extra)) return false;
        Settings::instance().set("analytics_url", collector_.url());
        return true;
    }

    // What the game does at start-up once the first scene runs.
    void launch() {
        registerDesktopAnalyticsHost();
        lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
        lmAnalysis::lmConfig(Settings::instance().analytics());
        a->setLmIsdebug("false");
        a->setLmLogFlag(false);
        a->gameLanched();
    }

    static bool settle() { return pumpUntil([] { return eng::HttpClient::instance().inFlight() == 0; }, 20.0); }

    std::string body(int n) const {
        auto text = eng::FileUtils::readFile(bodies_ + "/body-" + std::to_string(n) + ".json");
        return text ? *text : std::string();
    }

    std::string query() const { return CollectorProcess::query(db_); }

    static int count(const std::string& text, const std::string& needle) {
        int n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    }

    CollectorProcess collector_;
    std::string db_;
    std::string bodies_;
};

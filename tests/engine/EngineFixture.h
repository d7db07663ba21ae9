#pragma once
// Every engine test runs in a game session of its own (a director, caches and a pool that end
// with it), and collects log lines instead of printing them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/Session.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        session_.emplace();
        eng::setLogToStderr(false);
        logId_ = eng::addLogListener([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        session_.reset();
        eng::removeLogListener(logId_);
        eng::setLogToStderr(true);
    }
    eng::Director& director() { return eng::Director::instance(); }
    void frame(float dt = 1.f / 60.f) { director().drawFrame(dt); }
    void frames(int count, float dt = 1.f / 60.f) {
        for (int i = 0; i < count; ++i) frame(dt);
    }
    int logCount(const std::string& fragment) const {
        int n = 0;
        for (const auto& line : logLines) n += line.find(fragment) != std::string::npos;
        return n;
    }
    // A texture registered in code (no pixels, nothing uploaded).
    eng::Texture* texture(const std::string& name, int w, int h) {
        return eng::TextureCache::instance().addTexture(name, w, h);
    }

    std::vector<std::string> logLines;

private:
    std::optional<eng::Session> session_;
    int logId_ = 0;
};

// Near-equality for points and rects in design units.
inline void expectNear(eng::Vec2 actual, eng::Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}
inline void expectNear(const eng::Rect& actual, const eng::Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

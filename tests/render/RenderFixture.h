/*
 * Gives each test a fresh session, an empty resource folder on disk and a record of the log lines
 * written while it runs. SetUp builds these before the test body and TearDown undoes them after
 * it. In between, a test writes files under root_, loads them through the engine, and searches the
 * captured lines with logged.
 */
#pragma once
// A private resource folder the test fills with small files, plus log capture, so parser
// tests read real files through the same path the game uses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/Session.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A session of the test's own: the caches and the loaders end with it.
        session_.emplace();
        // The process id keeps test runs going on at the same time out of each other's folders,
        // and the test name separates tests within one run.
        root_ = std::filesystem::path(::testing::TempDir()) /
                ("gr_render_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that ended early may have left under the same name.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        eng::FileUtils::instance().setResourceRoot(root_.string());
        eng::installResourceLoaders();
        eng::setLogToStderr(false);
        logId_ = eng::addLogListener([this](const std::string& line) { log.push_back(line); });
    }
    // The listener goes first because it holds this fixture's address. The session ends before its
    // resource folder is deleted.
    void TearDown() override {
        eng::removeLogListener(logId_);
        eng::setLogToStderr(true);
        session_.reset();
        std::filesystem::remove_all(root_);
    }

    // The name may contain subfolders, which are created. The temporary stream closes at the end
    // of its statement, so the file is complete on return.
    void write(const std::string& name, const std::string& content) {
        std::filesystem::path p = root_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    // A w×h PNG of one straight (not premultiplied) colour.
    void writePng(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = a;
        }
        std::filesystem::path p = root_ / name;
        std::filesystem::create_directories(p.parent_path());
        // A failed ASSERT leaves only this helper; the calling test is marked failed but carries
        // on.
        ASSERT_TRUE(eng::Image::writePng(p.string(), w, h, px.data()));
    }
    bool logged(const std::string& fragment) const {
        for (const std::string& l : log)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::string allLog() const {
        std::string s;
        for (const std::string& l : log) s += l + "\n";
        return s;
    }

    std::filesystem::path root_;
    std::vector<std::string> log;

private:
    int logId_ = 0;
    // Optional, so that the session starts in SetUp and ends in TearDown rather than living as
    // long as the fixture object.
    std::optional<eng::Session> session_;
};

// The body goes in unescaped, so a test can pass broken or missing elements as well as valid ones.
inline std::string plistDoc(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

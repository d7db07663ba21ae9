// A disk that stops taking writes (full, read-only, a file size limit) must not lose the
// session's progress silently: the file on disk stays as it was, the progress stays in
// memory, every later save tries again with all of it, and the game hears of it once, on
// its main thread. Writes are made to fail for real with a file size limit (FileSizeLimit.h).
#include <gtest/gtest.h>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/PreferenceFile.h"
#include "tests/store/FileSizeLimit.h"
#include "tests/store/TempDataFolder.h"

namespace {

using eng::PreferenceFile;

struct Report {
    int error;
    std::thread::id thread;
};

class WriteFailureTest : public ::testing::TestWithParam<PreferenceFile::FrameWrites> {
protected:
    void SetUp() override {
        PreferenceFile::setFrameWrites(GetParam());
        PreferenceFile::setWriteFailureListener(
            [this](int error) { reports.push_back({error, std::this_thread::get_id()}); });
    }
    void TearDown() override {
        PreferenceFile::purge();
        PreferenceFile::setWriteFailureListener(nullptr);
        PreferenceFile::setFrameWrites(PreferenceFile::FrameWrites::Background);
    }
    // One frame that changed `key`, and the frame after it, by which the writer has answered.
    void frame(const std::string& key, const std::string& value) {
        PreferenceFile& prefs = PreferenceFile::instance();
        prefs.setString(key, value);
        prefs.commitFrame();
        prefs.waitForWriter();
        prefs.commitFrame();
    }
    std::string onDisk() const {
        std::ifstream in(folder.file("UserDefault.xml"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempDataFolder folder;
    std::vector<Report> reports;
};

TEST_P(WriteFailureTest, TheGameIsToldOnceOnItsThreadAndTheNextSaveAfterTheDiskFreesHasEverything) {
    frame("numBombs", "20");
    const std::string saved = onDisk();
    ASSERT_NE(saved.find("numBombs"), std::string::npos);
    LogLines log;
    {
        const FileSizeLimit full(64);
        frame("numBombs", "70");  // an ad's 50
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].error, EFBIG);
        EXPECT_EQ(reports[0].thread, std::this_thread::get_id());
        EXPECT_EQ(PreferenceFile::instance().writeFailure(), EFBIG);
        // Later save moments try again, and fail again, without a word more.
        frame("curlevel", "2");
        PreferenceFile::instance().flush();
        frame("historyTotalScore", "4100");
        EXPECT_EQ(reports.size(), 1u);
        EXPECT_EQ(log.count("cannot write"), 1);
        EXPECT_EQ(onDisk(), saved) << "a failed write touched the file";
        EXPECT_EQ(folder.files(), std::vector<std::string>{"UserDefault.xml"}) << "a temporary was left";
    }
    // Space again: the next save moment writes everything of the session, silently.
    frame("NumBombLeft", "3");
    EXPECT_EQ(PreferenceFile::instance().writeFailure(), 0);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(log.lines.size(), 1u);
    PreferenceFile::purge();
    PreferenceFile& again = PreferenceFile::instance();
    EXPECT_EQ(again.getString("numBombs"), "70");
    EXPECT_EQ(again.getString("curlevel"), "2");
    EXPECT_EQ(again.getString("historyTotalScore"), "4100");

    // A disk that fills again later is a new trouble the player hears of again.
    {
        const FileSizeLimit full(64);
        frame("numBombs", "75");
    }
    EXPECT_EQ(reports.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(BothWriters, WriteFailureTest,
                         ::testing::Values(PreferenceFile::FrameWrites::Background,
                                           PreferenceFile::FrameWrites::Inline),
                         [](const auto& info) {
                             return info.param == PreferenceFile::FrameWrites::Inline ? "Inline" : "Background";
                         });

}  // namespace

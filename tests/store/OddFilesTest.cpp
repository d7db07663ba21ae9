// What else than a file can stand where the game keeps its progress: a FIFO, a link to a
// device without end, a link out of the data folder, a file far larger than any real one,
// and the main file gone beside a whole backup. None may stall the launch or be written
// over, and a removed file must not turn a player's progress into a first launch.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "tests/store/TempDataFolder.h"

namespace {

using eng::FileUtils;
using eng::PreferenceFile;

const char kSaved[] = "<?xml version=\"1.0\"?><preferences><entry key=\"numBombs\">77</entry></preferences>";

class OddFilesTest : public ::testing::Test {
public:
    std::string main() const { return folder.file("UserDefault.xml"); }
    std::string backup() const { return folder.file("UserDefault.backup.xml"); }

protected:
    static void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    static struct stat lstatOf(const std::string& path) {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        return st;
    }
    PreferenceFile& reboot() {
        PreferenceFile::purge();
        return PreferenceFile::instance();
    }
    // A launch that stores something and writes it as every save moment would.
    void playAndSave(PreferenceFile& prefs) {
        prefs.setString("numBombs", "20");
        prefs.commitFrame();
        prefs.flush();
        prefs.waitForWriter();
    }
    TempDataFolder folder;
};

// Each of these is there but is not a file the game may read: the launch returns at once,
// starts empty without saving, names the file and leaves it exactly as it was.
TEST_F(OddFilesTest, SomethingThatIsNotAReadableFileIsLeftAloneAndNothingIsSaved) {
    struct Odd {
        const char* name;
        std::function<void(OddFilesTest&)> make;
        const char* because;  // in the log line
    };
    const std::string outside = folder.path + "-outside.xml";
    write(outside, kSaved);
    const Odd cases[] = {
        {"a FIFO as the file", [](OddFilesTest& t) { ::mkfifo(t.main().c_str(), 0644); }, "a FIFO"},
        {"a link to /dev/zero", [](OddFilesTest& t) { ::symlink("/dev/zero", t.main().c_str()); }, "/dev/zero"},
        {"a link to /dev/urandom", [](OddFilesTest& t) { ::symlink("/dev/urandom", t.main().c_str()); },
         "/dev/urandom"},
        {"a link out of the data folder",
         [&outside](OddFilesTest& t) { ::symlink(outside.c_str(), t.main().c_str()); }, "out of"},
        {"a link to nothing", [](OddFilesTest& t) { ::symlink("/nonexistent/gr", t.main().c_str()); }, "a link"},
        // Sparse: five gigabytes that take no disk.
        {"a file of 5 GB",
         [](OddFilesTest& t) {
             const int fd = ::open(t.main().c_str(), O_CREAT | O_WRONLY, 0644);
             ASSERT_EQ(::ftruncate(fd, 5LL << 30), 0);
             ::close(fd);
         },
         "larger than"},
        {"a damaged file beside a FIFO as the backup",
         [](OddFilesTest& t) {
             write(t.main(), "<?xml version=\"1.0\"?><preferences><entry key=");
             ::mkfifo(t.backup().c_str(), 0644);
         },
         "a FIFO"},
        {"no file beside a FIFO as the backup", [](OddFilesTest& t) { ::mkfifo(t.backup().c_str(), 0644); },
         "a FIFO"},
    };
    for (const Odd& c : cases) {
        SCOPED_TRACE(c.name);
        PreferenceFile::purge();
        for (const std::string& name : folder.files()) ::unlink(folder.file(name).c_str());
        c.make(*this);
        const struct stat mainBefore = lstatOf(main());
        const struct stat backupBefore = lstatOf(backup());
        {
            LogLines log;
            PreferenceFile& prefs = reboot();
            EXPECT_TRUE(prefs.entries().empty());
            EXPECT_TRUE(prefs.savesDisabled());
            EXPECT_NE(prefs.loadProblem().find(c.because), std::string::npos) << prefs.loadProblem();
            EXPECT_EQ(log.count("cannot read"), 1);
            EXPECT_EQ(log.lines.size(), 1u);
            playAndSave(prefs);
            PreferenceFile::purge();
        }
        const struct stat mainAfter = lstatOf(main());
        const struct stat backupAfter = lstatOf(backup());
        EXPECT_EQ(mainAfter.st_ino, mainBefore.st_ino) << "the file was replaced";
        EXPECT_EQ(mainAfter.st_mode, mainBefore.st_mode);
        EXPECT_EQ(mainAfter.st_size, mainBefore.st_size);
        EXPECT_EQ(backupAfter.st_ino, backupBefore.st_ino) << "the backup was replaced";
        EXPECT_EQ(backupAfter.st_mode, backupBefore.st_mode);
    }
    for (const std::string& name : folder.files()) ::unlink(folder.file(name).c_str());
    ::unlink(outside.c_str());
}

TEST_F(OddFilesTest, ALinkToAFileInsideTheDataFolderIsFollowed) {
    write(folder.file("real.xml"), kSaved);
    ASSERT_EQ(::symlink("real.xml", main().c_str()), 0);
    LogLines log;
    PreferenceFile& prefs = reboot();
    EXPECT_EQ(prefs.getString("numBombs"), "77");
    EXPECT_FALSE(prefs.savesDisabled());
    EXPECT_TRUE(log.lines.empty());
}

// Something else removed the file; the backup is the state before the last write. Reading
// it keeps the progress, and the first write must not then take the backup's place.
TEST_F(OddFilesTest, AMissingFileBesideAWholeBackupIsReadFromTheBackup) {
    write(backup(), kSaved);
    {
        LogLines log;
        PreferenceFile& prefs = reboot();
        EXPECT_EQ(prefs.getString("numBombs"), "77");
        EXPECT_FALSE(prefs.savesDisabled());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("is missing; using the backup"), std::string::npos) << log.lines[0];
        prefs.setString("level", "4");
        prefs.flush();
        prefs.waitForWriter();
    }
    std::ifstream kept(backup());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), kSaved) << "the first write replaced the backup";
    PreferenceFile& again = reboot();
    EXPECT_EQ(again.getString("numBombs"), "77");
    EXPECT_EQ(again.getString("level"), "4");
}

TEST_F(OddFilesTest, AMissingFileBesideADamagedBackupIsAFirstLaunch) {
    write(backup(), "<?xml version=\"1.0\"?><prefer");
    LogLines log;
    PreferenceFile& prefs = reboot();
    EXPECT_TRUE(prefs.entries().empty());
    EXPECT_FALSE(prefs.savesDisabled());
    EXPECT_EQ(log.count("not found and its backup is damaged"), 1);
}

// With the file whole, a FIFO at the backup's name is not read, and not replaced either:
// writes go on without a backup.
TEST_F(OddFilesTest, AFifoAsTheBackupOfAWholeFileIsLeftAlone) {
    write(main(), kSaved);
    ASSERT_EQ(::mkfifo(backup().c_str(), 0644), 0);
    LogLines log;
    PreferenceFile& prefs = reboot();
    EXPECT_EQ(prefs.getString("numBombs"), "77");
    EXPECT_EQ(log.count("is not a file; it is left alone"), 1);
    for (int i = 0; i < 3; ++i) {
        prefs.setString("round", std::to_string(i));
        prefs.flush();
    }
    prefs.waitForWriter();
    EXPECT_TRUE(S_ISFIFO(lstatOf(backup()).st_mode));
    EXPECT_EQ(reboot().getString("round"), "2");
}

// Resources follow the same rules (links anywhere: a build may link its resources in).
TEST_F(OddFilesTest, ResourcesAreReadOnlyFromRegularFilesOfABoundedSize) {
    const std::string fifo = folder.file("atlas.plist");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    LogLines log;
    EXPECT_FALSE(FileUtils::readFile(fifo));
    EXPECT_EQ(log.count("a FIFO, not a regular file"), 1);
    EXPECT_FALSE(FileUtils::readFile("/dev/zero"));
    EXPECT_EQ(log.count("a character device"), 1);

    const std::string big = folder.file("big.png");
    write(big, std::string(4096, 'x'));
    EXPECT_TRUE(FileUtils::readFile(big, {4096, true, ""}));
    EXPECT_FALSE(FileUtils::readFile(big, {4095, true, ""}));
    EXPECT_EQ(log.count("larger than 4095 bytes"), 1);
    EXPECT_EQ(log.lines.size(), 3u);

    // A file an operator names may be a pipe, and is read to its end, up to the bound.
    const FileUtils::ReadResult endless = FileUtils::readFileChecked("/dev/zero", FileUtils::givenFileRules(1 << 16));
    EXPECT_EQ(endless.status, FileUtils::ReadResult::Status::Unreadable);
    EXPECT_NE(endless.problem.find("larger than"), std::string::npos);
}

}  // namespace

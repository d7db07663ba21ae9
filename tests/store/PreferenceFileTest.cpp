// The preference file holds the player's whole progress: these cases pin that it survives a
// reboot, a damaged file and a process that dies between or during writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "tests/store/TempDataFolder.h"

namespace {

using eng::PreferenceFile;

class PreferenceFileTest : public ::testing::Test {
protected:
    void writeRaw(const std::string& bytes) {
        std::ofstream out(folder.file("UserDefault.xml"), std::ios::binary);
        out << bytes;
    }
    PreferenceFile& reboot() {
        PreferenceFile::purge();
        return PreferenceFile::instance();
    }
    TempDataFolder folder;
};

TEST_F(PreferenceFileTest, LivesInTheWritableFolder) {
    EXPECT_EQ(PreferenceFile::instance().path(), folder.file("UserDefault.xml"));
    EXPECT_FALSE(PreferenceFile::instance().fileExists());
    PreferenceFile::instance().flush();
    PreferenceFile::instance().waitForWriter();
    EXPECT_TRUE(PreferenceFile::instance().fileExists());
}

TEST_F(PreferenceFileTest, ValuesSurviveAFlushAndAReboot) {
    std::string everyByteButNul;
    for (int b = 1; b < 256; ++b) everyByteButNul += static_cast<char>(b);
    // Stored analytics text is not always Base64, so raw bytes must come back unchanged.
    const std::map<std::string, std::string> values = {
        {"raw bytes", everyByteButNul},
        {"key <with> \"markup\" & more", "v"},
        {"plain", "NzM5MDAwLjAwMDAwMA=="},
        {"markup", "<a href=\"x\">&amp;</a>"},
        {"spaces", "  padded  "},
        {"only blanks", "   "},
        {"lines", "one\r\ntwo\n"},
        {"empty", ""},
        {"unicode", "\xe6\x98\x9f\xe6\x98\x9f"},
        {"3_7", "4"},
        {"icon@2x", "true"},
    };
    PreferenceFile& prefs = PreferenceFile::instance();
    for (const auto& [key, value] : values) prefs.setString(key, value);
    prefs.flush();

    PreferenceFile& again = reboot();
    EXPECT_EQ(again.entries(), values);
    EXPECT_TRUE(again.getBool("icon@2x"));
    EXPECT_TRUE(again.hasKey("empty"));
    EXPECT_EQ(again.getString("absent", "fallback"), "fallback");
}

TEST_F(PreferenceFileTest, BoolsAreStoredAsWordsAndOnlyTrueIsTrue) {
    PreferenceFile& prefs = PreferenceFile::instance();
    prefs.setBool("yes", true);
    prefs.setBool("no", false);
    prefs.setString("other", "1");
    EXPECT_EQ(prefs.getString("yes"), "true");
    EXPECT_EQ(prefs.getString("no"), "false");
    EXPECT_TRUE(prefs.getBool("yes"));
    EXPECT_FALSE(prefs.getBool("no", true));
    EXPECT_FALSE(prefs.getBool("other", true));
    EXPECT_TRUE(prefs.getBool("absent", true));
}

TEST_F(PreferenceFileTest, RemovedKeysStayRemovedAfterAReboot) {
    PreferenceFile& prefs = PreferenceFile::instance();
    prefs.setString("a", "1");
    prefs.setString("b", "2");
    prefs.flush();
    prefs.removeKey("a");
    prefs.flush();
    EXPECT_FALSE(reboot().hasKey("a"));
    EXPECT_EQ(PreferenceFile::instance().getString("b"), "2");
}

struct DamagedFile {
    const char* name;
    bool create;
    std::string bytes;
};

TEST_F(PreferenceFileTest, DamagedFileWithoutABackupReadsAsEmptyLogsOnceAndIsRepairedByTheNextFlush) {
    const DamagedFile cases[] = {
        {"missing", false, ""},
        {"empty", true, ""},
        {"truncated XML", true,
         "<?xml version=\"1.0\"?>\n<preferences>\n  <entry key=\"a\">1</entry>\n  <entry key=\"b\">2"},
        {"binary garbage", true, std::string("\x00\xff\x13\x89PK\x03\x04\xfe", 10)},
        {"some other XML", true, "<?xml version=\"1.0\"?><playlist><item>x</item></playlist>"},
    };
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(folder.file("UserDefault.xml").c_str());
        ::unlink(folder.file("UserDefault.backup.xml").c_str());
        if (c.create) writeRaw(c.bytes);
        LogLines log;
        PreferenceFile& prefs = reboot();
        EXPECT_TRUE(prefs.entries().empty());
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.count(folder.file("UserDefault.xml")), 1);

        prefs.setString("numBombs", "20");
        prefs.flush();
        log.lines.clear();
        EXPECT_EQ(reboot().getString("numBombs"), "20");
        EXPECT_TRUE(log.lines.empty()) << "a repaired file must load silently";
    }
}

TEST_F(PreferenceFileTest, FlushLeavesOnlyTheFileAndItsBackupBehind) {
    PreferenceFile& prefs = PreferenceFile::instance();
    for (int i = 0; i < 5; ++i) {
        prefs.setString("k", std::to_string(i));
        prefs.flush();
    }
    prefs.setString("k", "frame");
    prefs.commitFrame();
    prefs.waitForWriter();
    // Writes handed over together may land as one, so the backup may or may not be there.
    for (const std::string& name : folder.files())
        EXPECT_TRUE(name == "UserDefault.xml" || name == "UserDefault.backup.xml") << name;
}

// One bad byte in the markup, or any truncation, used to reset all progress. The file as
// it was before the last write is kept beside it, and read when the file itself is not.
TEST_F(PreferenceFileTest, ADamagedFileIsReadFromTheBackupOfTheWriteBefore) {
    PreferenceFile* prefs = &PreferenceFile::instance();
    prefs->setString("curlevel", "4");
    prefs->setString("numBombs", "20");
    prefs->flush();
    prefs->waitForWriter();
    prefs->setString("curlevel", "5");
    prefs->flush();
    prefs->waitForWriter();
    const std::string good = *eng::FileUtils::readFile(folder.file("UserDefault.xml"));
    const std::string before = *eng::FileUtils::readFile(folder.file("UserDefault.backup.xml"));
    ASSERT_NE(before, good) << "the backup is the file before the last write";

    struct Damage {
        const char* name;
        std::function<std::string(std::string)> apply;
    };
    const std::size_t firstEntry = good.find("<entry");
    const Damage damages[] = {
        {"cut to nothing", [](std::string) { return std::string(); }},
        {"cut after the declaration", [](std::string s) { return s.substr(0, s.find('\n') + 1); }},
        {"cut inside an entry", [&](std::string s) { return s.substr(0, firstEntry + 9); }},
        {"cut before the root's end", [](std::string s) { return s.substr(0, s.rfind("</preferences>")); }},
        {"cut one byte short", [](std::string s) { return s.substr(0, s.size() - 3); }},
        {"a tag's bracket flipped", [&](std::string s) { s[firstEntry] = 'x'; return s; }},
        {"the root's name damaged", [](std::string s) { s[s.find("<preferences") + 3] = '#'; return s; }},
        {"a quote gone", [](std::string s) { s.erase(s.find("key=\"") + 4, 1); return s; }},
        {"a NUL in the markup", [&](std::string s) { s[firstEntry + 1] = '\0'; return s; }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        writeRaw(d.apply(good));
        LogLines log;
        prefs = &reboot();
        EXPECT_EQ(prefs->getString("curlevel"), "4") << "the save before the last one";
        EXPECT_EQ(prefs->getString("numBombs"), "20");
        EXPECT_EQ(log.count("using the backup"), 1);
        EXPECT_EQ(log.lines.size(), 1u);
        // The damaged file is replaced by the next write; the backup is not replaced by it.
        prefs->setString("curlevel", "6");
        prefs->flush();
        prefs->waitForWriter();
        EXPECT_EQ(reboot().getString("curlevel"), "6");
        EXPECT_NE(eng::FileUtils::readFile(folder.file("UserDefault.backup.xml"))->find("\"curlevel\""),
                  std::string::npos);
        // The next case starts from the same two files again.
        writeRaw(good);
        std::ofstream(folder.file("UserDefault.backup.xml"), std::ios::binary) << before;
        PreferenceFile::purge();
    }
}

TEST_F(PreferenceFileTest, WhenTheFileAndItsBackupAreBothDamagedTheStoreStartsEmpty) {
    PreferenceFile::instance().setString("numBombs", "20");
    PreferenceFile::instance().flush();
    PreferenceFile::instance().waitForWriter();
    PreferenceFile::instance().setString("numBombs", "25");
    PreferenceFile::instance().flush();
    PreferenceFile::instance().waitForWriter();
    writeRaw("<?xml version=\"1.0\"?>\n<prefer");
    std::ofstream(folder.file("UserDefault.backup.xml"), std::ios::binary) << "<preferences><entry key=";
    LogLines log;
    EXPECT_TRUE(reboot().entries().empty());
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.count("and so is its backup"), 1);
}

// A key or value with bytes XML cannot carry is written so that any XML reader takes the
// file (before, only our own lenient reader did), and still comes back byte for byte.
TEST_F(PreferenceFileTest, KeysAndValuesWithControlBytesKeepTheFileValidXml) {
    const std::map<std::string, std::string> values = {
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"bell\x07", "tab\there"},
        {"plain", "line\x01\x1f end\r\n"},
        {"not utf-8 \xff\xfe", "\xc0\x80 overlong"},
        {"tab\tin key", "v"},
        {"kept as it is", "tab\tand new line\n"},
    };
    PreferenceFile& prefs = PreferenceFile::instance();
    for (const auto& [key, value] : values) prefs.setString(key, value);
    prefs.flush();
    prefs.waitForWriter();
    const std::string file = *eng::FileUtils::readFile(folder.file("UserDefault.xml"));
    for (unsigned char c : file) {
        EXPECT_TRUE(c >= 0x20 || c == '\n' || c == '\t') << "byte " << static_cast<int>(c) << " in the file";
        EXPECT_LT(c, 0x80) << "everything above was either ASCII or hex-encoded";
    }
    EXPECT_NE(file.find("tab\tand new line\n"), std::string::npos) << "a value XML carries stays readable";
    EXPECT_EQ(reboot().entries(), values);
}

TEST_F(PreferenceFileTest, FrameCommitWritesOnlyWhenSomethingChanged) {
    PreferenceFile& prefs = PreferenceFile::instance();
    prefs.commitFrame();
    prefs.waitForWriter();
    EXPECT_FALSE(prefs.fileExists()) << "an untouched store writes nothing";

    prefs.setString("level", "3");
    prefs.commitFrame();
    prefs.waitForWriter();
    EXPECT_EQ(reboot().getString("level"), "3");

    // Writing the value it already has is not a change.
    const auto before = eng::FileUtils::readFile(folder.file("UserDefault.xml"));
    ::unlink(folder.file("UserDefault.xml").c_str());
    PreferenceFile::instance().setString("level", "3");
    PreferenceFile::instance().commitFrame();
    PreferenceFile::instance().waitForWriter();
    EXPECT_FALSE(PreferenceFile::instance().fileExists());
    EXPECT_TRUE(before.has_value());
}

TEST_F(PreferenceFileTest, InterleavedFramesAndFlushesLandInOrder) {
    PreferenceFile& prefs = PreferenceFile::instance();
    // Big values make each write slow enough for the writer to lag behind the frames.
    const std::string filler(20000, 'x');
    for (int i = 0; i < 200; ++i) prefs.setString("fill" + std::to_string(i), filler);
    for (int i = 1; i <= 60; ++i) {
        prefs.setString("counter", std::to_string(i));
        if (i % 7 == 0) prefs.flush();
        else prefs.commitFrame();
    }
    prefs.waitForWriter();
    EXPECT_EQ(reboot().getString("counter"), "60");
}

// The browser has no threads: the frame's write happens inside commitFrame, on the calling
// thread, and the host hears of every write that landed (it then copies the folder to
// lasting storage).
TEST_F(PreferenceFileTest, InlineFrameWritesLandBeforeCommitReturnsAndAreReported) {
    int landed = 0;
    std::string seenOnDisk;
    PreferenceFile::setFrameWrites(PreferenceFile::FrameWrites::Inline);
    PreferenceFile::setWriteListener([&] {
        ++landed;
        seenOnDisk = eng::FileUtils::readFile(folder.file("UserDefault.xml")).value_or("");
    });
    PreferenceFile& prefs = PreferenceFile::instance();
    prefs.setString("numBombs", "55");
    prefs.commitFrame();
    EXPECT_EQ(landed, 1);
    EXPECT_NE(seenOnDisk.find("55"), std::string::npos) << "the listener runs once the file holds the frame";
    prefs.commitFrame();
    EXPECT_EQ(landed, 1) << "a frame that changed nothing writes nothing";
    prefs.setString("numBombs", "60");
    prefs.flush();
    EXPECT_EQ(landed, 2) << "a flush is reported too";
    PreferenceFile::setWriteListener(nullptr);
    PreferenceFile::setFrameWrites(PreferenceFile::FrameWrites::Background);
    EXPECT_EQ(reboot().getString("numBombs"), "60");
}

TEST_F(PreferenceFileTest, DroppingTheInstanceKeepsChangesOfTheLastFrame) {
    PreferenceFile::instance().setString("curScore", "4200");
    EXPECT_EQ(reboot().getString("curScore"), "4200");
}

// The runner's `kill` and a real crash both skip every destructor: what a frame committed
// must be on disk through the writer alone.
TEST_F(PreferenceFileTest, ChildKilledRightAfterAFrameCommitKeepsTheFrame) {
    PreferenceFile::instance().setString("numBombs", "20");
    PreferenceFile::instance().flush();
    PreferenceFile::purge();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PreferenceFile& prefs = PreferenceFile::instance();
        prefs.setString("numBombs", "70");
        prefs.setBool("isBuyOver", false);
        prefs.commitFrame();
        prefs.waitForWriter();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    PreferenceFile& prefs = PreferenceFile::instance();
    EXPECT_EQ(prefs.getString("numBombs"), "70");
    EXPECT_EQ(prefs.getString("isBuyOver"), "false");
    // No temporary left behind: the file, and the one it replaced kept as the backup.
    std::vector<std::string> files = folder.files();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"UserDefault.backup.xml", "UserDefault.xml"}));
}

// A process killed in the middle of writing must leave either the old or the new file,
// never a torn one: every snapshot stores the same number under two keys.
TEST_F(PreferenceFileTest, KillDuringWritesNeverLeavesATornFile) {
    const std::string filler(50000, 'y');
    for (int round = 0; round < 8; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PreferenceFile::purge();
            PreferenceFile& prefs = PreferenceFile::instance();
            for (int i = 0; i < 40; ++i) prefs.setString("fill" + std::to_string(i), filler);
            for (int frame = 0;; ++frame) {
                prefs.setString("first", std::to_string(frame));
                prefs.setString("second", std::to_string(frame));
                prefs.commitFrame();
                if (frame % 3 == 0) prefs.flush();
            }
        }
        usleep(static_cast<useconds_t>(20000 + round * 7000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const auto text = eng::FileUtils::readFile(folder.file("UserDefault.xml"));
        if (!text) continue;  // killed before the first rename: the old (absent) file stays
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text->c_str())) << "round " << round;
        LogLines quiet;
        PreferenceFile& prefs = reboot();
        EXPECT_EQ(prefs.getString("first"), prefs.getString("second")) << "round " << round;
        EXPECT_EQ(prefs.getString("fill39"), filler);
    }
}

}  // namespace

namespace {

// Where each file write ran, seen from the writer's side.
class WriteThreads {
public:
    WriteThreads() {
        PreferenceFile::setWriteListener([this] {
            std::lock_guard<std::mutex> lock(mutex_);
            threads_.push_back(std::this_thread::get_id());
        });
    }
    ~WriteThreads() { PreferenceFile::setWriteListener(nullptr); }
    std::vector<std::thread::id> threads() {
        std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::vector<std::thread::id> threads_;
};

}  // namespace

// A sync can take 100 ms on a phone; the main thread flushes in the middle of play (a new
// best, an analytics record, a screen change), so it must never be the one that writes.
TEST_F(PreferenceFileTest, FlushesAndFrameCommitsNeverWriteOnTheCallingThread) {
    WriteThreads writes;
    PreferenceFile& prefs = PreferenceFile::instance();
    for (int i = 0; i < 20; ++i) {
        prefs.setString("historyTotalScore", std::to_string(i));
        if (i % 2) prefs.flush();
        else prefs.commitFrame();
    }
    prefs.waitForWriter();
    const std::vector<std::thread::id> threads = writes.threads();
    ASSERT_FALSE(threads.empty());
    for (std::thread::id id : threads) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(reboot().getString("historyTotalScore"), "19");
}

// A file that is there but cannot be read holds progress the game cannot see: it must
// survive this run untouched, whatever the run stores, and the reason must be known.
TEST_F(PreferenceFileTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    struct Unreadable {
        const char* name;
        std::function<bool(const std::string& path)> make;  // false: not possible here
    };
    const Unreadable cases[] = {
        // Reading /proc/self/mem at offset 0 fails with an I/O error, as a bad sector would.
        {"an I/O error", [](const std::string& path) { return ::symlink("/proc/self/mem", path.c_str()) == 0; }},
        {"no permission",
         [](const std::string& path) {
             if (::geteuid() == 0) return false;  // the superuser reads it anyway
             std::ofstream(path) << "<?xml version=\"1.0\"?><preferences><entry key=\"k\">v</entry></preferences>";
             return ::chmod(path.c_str(), 0) == 0;
         }},
        {"a folder in its place", [](const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }},
    };
    const std::string path = folder.file("UserDefault.xml");
    for (const Unreadable& c : cases) {
        SCOPED_TRACE(c.name);
        PreferenceFile::purge();
        if (!c.make(path)) continue;
        struct stat before {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        {
            LogLines log;
            PreferenceFile& prefs = reboot();
            EXPECT_TRUE(prefs.entries().empty());
            EXPECT_TRUE(prefs.savesDisabled());
            EXPECT_NE(prefs.loadProblem().find(path), std::string::npos) << prefs.loadProblem();
            EXPECT_EQ(log.count("cannot read"), 1);
            prefs.setString("numBombs", "20");
            prefs.commitFrame();
            prefs.flush();
            prefs.waitForWriter();
            PreferenceFile::purge();
        }
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(folder.files(), std::vector<std::string>{"UserDefault.xml"}) << "a temporary was left";
        ::chmod(path.c_str(), 0644);
        ::unlink(path.c_str());
        ::rmdir(path.c_str());
    }
}

TEST_F(PreferenceFileTest, TemporariesOfAWriterThatDiedAreRemovedAtLoad) {
    const std::string file = folder.file("UserDefault.xml");
    std::ofstream(file + ".tmp-a1B2c3") << "half";
    std::ofstream(file + ".tmp") << "half";
    std::ofstream(folder.file("other.tmp-a1B2c3")) << "not ours";
    std::ofstream(file + ".tmp-notatemporary") << "not ours either";
    reboot();
    std::vector<std::string> left = folder.files();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"UserDefault.xml.tmp-notatemporary", "other.tmp-a1B2c3"}));
}

// Two writers of one file (two processes before the folder lock, or a writer thread and a
// late exit path) once shared one temporary: one truncated it while the other renamed it,
// and a reader found an empty or torn file. Each write now fills a temporary of its own.
TEST_F(PreferenceFileTest, ConcurrentAtomicWritesNeverShowATornFile) {
    const std::string path = folder.file("shared.xml");
    const std::string bodies[2] = {std::string(300000, 'a'), std::string(200000, 'b')};
    ASSERT_TRUE(eng::FileUtils::writeFileAtomically(path, bodies[0]));
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            for (;;) eng::FileUtils::writeFileAtomically(path, bodies[w]);
        }
    }
    int torn = 0;
    for (int i = 0; i < 400; ++i) {
        const auto text = eng::FileUtils::readFile(path);
        if (!text || (*text != bodies[0] && *text != bodies[1])) ++torn;
    }
    for (pid_t pid : writers) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(torn, 0);
    eng::FileUtils::removeStaleTemporaries(path);
    ::unlink(path.c_str());
}

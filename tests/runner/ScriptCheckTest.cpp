// A scenario script is checked whole before anything runs: a number the runner cannot run
// in reasonable time, or cannot hand to the game, is a script error naming its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/Options.h"
#include "hosts/headless/Script.h"

namespace {

// One row of the table below: a single command as it would stand in a script, and what parseScript
// should say about it.
struct Line {
    const char* text;
    const char* problem;  // a fragment of the message; null when the line is fine
};

// Brackets are balanced, so deepValue(2) gives "[[]]" and depth is the only thing the parser can
// object to.
std::string deepValue(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ScriptCheck, NumbersOutOfRangeAreRefusedWhenTheScriptIsRead) {
    // Named rather than built inside the table, because the row keeps only the pointer from
    // c_str() and a temporary string would be gone before the loop reads it.
    const std::string deep = "expect board == " + deepValue(2000);
    // Limits are tested from both sides: frames 100000000 passes and 100000001 is refused.
    // 2147483648 is one past a signed 32-bit int, and the twenty-digit values overflow 64 bits
    // too, so a parser that wrapped or cut them would be caught.
    const Line lines[] = {
        {"frames 100000001", "frames takes"},
        {"frames 99999999999999999999", "frames takes"},
        {"frames 9223372036854775807", "frames takes"},
        {"frames 2147483648", "frames takes"},
        {"frames -1", "frames takes"},
        {"frames 0x10", "frames takes"},
        {"frames 1.5", "frames takes"},
        {"wait 1e12", "wait takes"},
        {"wait inf", "wait takes"},
        {"wait nan", "wait takes"},
        {"wait -2", "wait takes"},
        {"wait 0x1p3", "wait takes"},
        {"clock inf", "clock takes"},
        {"clock 1e20", "clock takes"},
        {"clock 253402300800", "clock takes"},
        {"clock -1", "clock takes"},
        {"clock +nan", "clock takes"},
        {"clock +1e300", "clock takes"},
        {"tap 1e50 0", "tap takes"},
        {"tap 0 nan", "tap takes"},
        {"tap inf inf", "tap takes"},
        {"cell 10 0", "cell takes"},
        {"cell 0 99999999999999999999", "cell takes"},
        {deep.c_str(), "nested more than"},
        // Within range: these run.
        {"frames 0", nullptr},
        {"frames 100000000", nullptr},
        {"wait 0.5", nullptr},
        {"wait 1666666", nullptr},
        {"clock 0", nullptr},
        {"clock 253402300799", nullptr},
        {"clock +86400", nullptr},
        {"tap -20 1000.5", nullptr},
        {"cell 9 9", nullptr},
        {"expect board.grid == [[1,2],[3]]", nullptr},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.text);
        std::vector<ScriptCommand> commands;
        ScriptError error;
        const bool ok = parseScript(std::string("boot\n") + line.text + "\nquit\n", commands, error);
        if (!line.problem) {
            EXPECT_TRUE(ok) << error.message;
            continue;
        }
        // Stops the test here if the script was accepted, since error would then hold nothing to
        // compare.
        ASSERT_FALSE(ok);
        EXPECT_EQ(error.line, 2);
        EXPECT_NE(error.message.find(line.problem), std::string::npos) << error.message;
        EXPECT_TRUE(commands.size() <= 1u) << "nothing after the bad line is taken";
    }
}

TEST(ScriptCheck, TheStartingClockMustBeADate) {
    const std::pair<const char*, bool> clocks[] = {
        {"1798027200", true}, {"0", true}, {"253402300799", true}, {"inf", false},
        {"nan", false},       {"1e20", false}, {"-5", false},       {"", false},
    };
    for (const auto& [clock, ok] : clocks) {
        SCOPED_TRACE(clock);
        const char* argv[] = {"gumdroprush-headless", "--clock", clock};
        HeadlessOptions options;
        // An empty result means the options were accepted, so emptiness is compared directly with
        // ok.
        EXPECT_EQ(parseOptions(3, const_cast<char**>(argv), options).empty(), ok);
    }
}

// The runner plays as a host whose banners take the bottom strip unless told it has no ads.
TEST(ScriptCheck, AdsAreNoneOrTheStandIns) {
    HeadlessOptions defaults;
    EXPECT_EQ(defaults.ads, AdMode::StandIn);
    const struct {
        const char* value;
        bool ok;
        AdMode mode;
    } cases[] = {{"none", true, AdMode::None}, {"stand-in", true, AdMode::StandIn}, {"standin", false, AdMode::StandIn},
                 {"", false, AdMode::StandIn}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const char* argv[] = {"gumdroprush-headless", "--ads", c.value};
        // Fresh for each row, so the None set by the first cannot carry over into the next.
        HeadlessOptions options;
        EXPECT_EQ(parseOptions(3, const_cast<char**>(argv), options).empty(), c.ok);
        // Checked for refused values as well: "standin" must leave the default StandIn in place.
        EXPECT_EQ(options.ads, c.mode);
    }
    // The count of 2 ends the arguments at --ads, and the array has no null after it, so the
    // parser must go by the count to notice the missing value.
    const char* missing[] = {"gumdroprush-headless", "--ads"};
    HeadlessOptions options;
    EXPECT_FALSE(parseOptions(2, const_cast<char**>(missing), options).empty());
}

}  // namespace

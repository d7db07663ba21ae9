// Nothing floats in empty space on a phone-shaped frame: the desktop window (the game's own
// CPU renderer under a virtual X server) shows the menu, the classic, step and time screens
// and the result screen at today's common phone shapes, in both languages, and in each
// screenshot the tallest band of plain rows is measured. A row is plain when it shows only
// the screen's backdrop: nearly every pixel equals the background picture sampled where the
// screen stretches it. A game screen may keep no such band of 6 % of the frame's height or
// more, the menu none of 10 %. The screenshots land in the build folder for a person to look
// at.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "hosts/desktop/tests/Backdrop.h"
#include "hosts/desktop/tests/Screenshots.h"
#include "hosts/desktop/tests/VirtualDisplay.h"
#include "hosts/desktop/tests/WindowShots.h"

namespace fs = std::filesystem;
using shots::Backdrop;
using shots::BackdropSampler;
using shots::backdropOf;
using shots::Picture;
using shots::rectOf;
using shots::Rgb;

namespace {

// Filtering differences at the backdrop's own dots: a row with a few such pixels is still plain.
constexpr double kStrayShare = 0.005;

struct Band {
    int rows = 0;
    int top = 0;  // first row of the band, from the top
};

// The tallest run of plain rows in a screenshot of a frame that fills the window.
Band tallestPlainBand(const Picture& shot, const BackdropSampler& backdrop) {
    const int width = shot.image.width, height = shot.image.height;
    const int strays = std::max(2, static_cast<int>(width * kStrayShare));
    Band best, run;
    for (int y = 0; y < height; ++y) {
        int content = 0;
        for (int x = 0; x < width && content <= strays; ++x)
            if (shots::distance(shot.at(x, y), backdrop.at(x, y)) > shots::kContentTolerance) ++content;
        if (content <= strays) {
            if (run.rows == 0) run.top = y;
            ++run.rows;
            if (run.rows > best.rows) best = run;
        } else {
            run = Band{};
        }
    }
    return best;
}

struct BandCase {
    const char* language;
    int width, height;
};

// What each run of the window shows: the screens, their dump and screenshot names, the
// share of the frame a plain band must stay under.
struct Shot {
    const char* name;
    double limit;
};
struct WindowRun {
    const char* start;  // --start MODE, or "" for the menu
    const char* script;
    std::vector<Shot> shots;
};
const WindowRun kRuns[] = {
    {"", "wait 2.5\ndump\nscreenshot menu.png\npress btn_main_start_bg\nwait 6\ndump\nscreenshot classic.png\n",
     {{"menu", 0.10}, {"classic", 0.06}}},
    {"step", "wait 7\ndump\nscreenshot step.png\n", {{"step", 0.06}}},
    {"time", "wait 7\ndump\nscreenshot time.png\nwait 66\ndump\nscreenshot result.png\n", {{"time", 0.06}, {"result", 0.06}}},
};

class PlainBands : public WindowShots<BandCase> {
protected:
    PlainBands() : WindowShots("gr-bands") {}

    // Plays the run's script in a window of the case's size; the dumps, in order.
    std::vector<Json::Value> play(const WindowRun& run) {
        const BandCase& c = GetParam();
        const std::string script = folder_ + "/run.scn", log = folder_ + "/log.txt";
        std::ofstream(script) << run.script;
        const std::string frame = std::to_string(c.width) + "x" + std::to_string(c.height);
        std::string command = "cd " + folder_ + " && " + onVirtualDisplay("1280x1024") + GR_DESKTOP_EXE + " --script " +
                              script + " --fast --renderer software --frame " + frame + " --lang " + c.language +
                              " --data " + folder_ + "/data-" + (*run.start ? run.start : "menu") +
                              " --clock 1798027200";
        if (*run.start) command += std::string(" --start ") + run.start;
        command += " > " + log + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << shots::slurp(log);
        return shots::dumpsIn(shots::slurp(log));
    }

    void keepForPeople(const std::string& name) const {
        const BandCase& c = GetParam();
        WindowShots::keepForPeople(folder_ + "/" + name + ".png",
                                   "bands_" + std::string(c.language) + "_" + std::to_string(c.width) + "x" +
                                       std::to_string(c.height),
                                   name);
    }
};

}  // namespace

TEST_P(PlainBands, NoScreenLeavesATallPlainBand) {
    std::map<std::string, std::optional<Picture>> backdrops;
    for (const WindowRun& run : kRuns) {
        const std::vector<Json::Value> dumps = play(run);
        ASSERT_EQ(dumps.size(), run.shots.size()) << "a dump before every screenshot";
        for (std::size_t i = 0; i < run.shots.size(); ++i) {
            const Shot& shot = run.shots[i];
            const Json::Value& state = dumps[i];
            const std::optional<Picture> picture = shots::loadPicture(folder_ + "/" + shot.name + ".png");
            ASSERT_TRUE(picture.has_value()) << shot.name;
            keepForPeople(shot.name);
            ASSERT_EQ(picture->image.width, GetParam().width) << "the frame fills the window";
            const Backdrop backdrop = backdropOf(state["scene"].asString());
            if (!backdrops.count(backdrop.picture))
                backdrops[backdrop.picture] = shots::loadPicture(std::string(GR_RESOURCE_DIR) + "/" + backdrop.picture);
            ASSERT_TRUE(backdrops[backdrop.picture].has_value()) << backdrop.picture;
            const BackdropSampler sampler(*backdrops[backdrop.picture], state["view"], backdrop.overfill);
            const Band band = tallestPlainBand(*picture, sampler);
            const double share = static_cast<double>(band.rows) / picture->image.height;
            std::printf("%s %dx%d %s (%s): tallest plain band %d rows from row %d, %.1f %% of the frame\n",
                        GetParam().language, GetParam().width, GetParam().height, shot.name,
                        state["scene"].asString().c_str(), band.rows, band.top, share * 100.0);
            EXPECT_LT(share, shot.limit) << shot.name << ": " << band.rows << " plain rows from row " << band.top;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, PlainBands,
                         ::testing::Values(BandCase{"en", 450, 975}, BandCase{"zh", 450, 975}, BandCase{"en", 390, 844},
                                           BandCase{"zh", 390, 844}, BandCase{"en", 412, 915},
                                           BandCase{"zh", 412, 915}, BandCase{"en", 360, 800},
                                           BandCase{"zh", 360, 800}),
                         [](const auto& info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

#pragma once
// What a screen reader's mirror of the game reads (the browser page keeps one beside the
// canvas): a stream of announcements in the game's language, the name of what the keys'
// focus stands on, and the board's cells by name with a version that changes only when the
// board comes to rest looking different, so a host rebuilds its mirror only then and never
// slows a frame of play.
//
// A host polls: GameRuntime::accessibility() gives a snapshot and takes the announcements
// made since the previous one. The runner's dump shows the same under "a11y".
#include <json/json.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/nouns/StarColor.h"

class BoardGrid;

struct AccessibilitySnapshot {
    // Said since the previous snapshot that took them, oldest first: for a polite live region.
    std::vector<std::string> announcements;
    // The focused button's or cell's name; "" while the focus is hidden (before a key, after a
    // touch or a mouse that moved) or there is nothing to focus.
    std::string focusName;
    // The buttons of the menu or popup that has the keys, in the focus's reading order.
    struct Button {
        std::string button;  // the name `press` takes
        std::string name;    // what a listener hears
    };
    std::vector<Button> buttons;
    // Changes when the board settles with other pieces than last time, and when it leaves.
    unsigned boardVersion = 0;
    // 100 names, the top row first, each row left to right ("blue ball, row 1, column 1",
    // "empty"); none while no board is on screen.
    std::vector<std::string> cells;
};

class Accessibility {
public:
    // The game session's.
    static Accessibility& instance();
    // The session's when it has one (a screen leaving while the session ends), else null.
    static Accessibility* ifKept();

    void announce(std::string line);
    // The board of `owner` is at rest showing these pieces: true when that is a new version.
    bool boardSettled(const void* owner, const BoardGrid& grid);
    // The board of `owner` left the screen (a board that replaced it meanwhile stays).
    void boardGone(const void* owner);

    // `knownBoardVersion`: the version the caller already holds the cells of; the cells are
    // left out then (a mirror polling every frame copies a hundred names only when they change).
    AccessibilitySnapshot snapshot(bool takeAnnouncements, unsigned knownBoardVersion = kNoVersion);
    static constexpr unsigned kNoVersion = ~0u;
    unsigned boardVersion() const { return version_; }
    // The name of a settled cell (row 0 at the bottom); "" without a board.
    std::string cellName(int row, int col) const;
    // Whether the board's version changed since the dump that last took it (`consume`).
    bool boardNewToDump(bool consume);

private:
    std::vector<std::string> said_;
    const void* owner_ = nullptr;
    std::vector<StarColor> colours_;  // as settled, row 0 first; empty without a board
    std::vector<std::string> cells_;
    unsigned version_ = 0;
    unsigned dumpedVersion_ = 0;
};

// Announces a line of the spoken table (game/access/Spoken.h) with its values filled in.
void speak(const std::string& key, std::initializer_list<std::string> values = {});

// The buttons as the dump and the browser's mirror list them: [{"button", "name"}...].
Json::Value accessibilityButtons(const std::vector<AccessibilitySnapshot::Button>& buttons);

// The dump's "a11y" section. `consume` takes the announcements, as the other "since the
// previous dump" lists are taken.
Json::Value accessibilitySection(bool consume);

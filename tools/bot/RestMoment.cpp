/*
 * Turns a moment at rest into text and JSON, so it can travel between launches, and judges whether
 * a relaunch resumed it. The board is kept as a string of digits, which makes comparing two boards
 * a string comparison. What must match depends on the kind of moment: a waiting board must return
 * exactly, while the other kinds accept a fresh full deal.
 */
#include "tools/bot/RestMoment.h"

#include <algorithm>

#include "game/board/BoardGrid.h"

namespace {

// Indexed by the numeric value of Kind, so the order must follow the enum.
const char* const kKindNames[] = {"none", "board", "next_level", "restart", "new_game"};

std::string describe(const RestMoment& m) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) on a chain of string + literal.
    std::string text = kKindNames[static_cast<int>(m.kind)];
    text.append(" level ").append(std::to_string(m.level));
    text.append(" score ").append(std::to_string(m.score));
    text.append(" balance ").append(std::to_string(m.balance)).append(" free");
    for (int n : m.freeUses) text.append(" ").append(std::to_string(n));
    return text;
}

bool fullDeal(const std::string& grid) {
    return grid.size() == 100 && std::none_of(grid.begin(), grid.end(), [](char c) { return c == '0'; });
}

}  // namespace

// Row by row, so with ten columns the cell at row 2, column 3 is character 23.
std::string RestMoment::gridText(const BoardGrid& grid) {
    std::string text;
    for (int r = 0; r < BoardGrid::kRows; ++r)
        for (int c = 0; c < BoardGrid::kCols; ++c) text += static_cast<char>('0' + colourCode(grid.colour(r, c)));
    return text;
}

Json::Value RestMoment::toJson() const {
    Json::Value out(Json::objectValue);
    out["kind"] = static_cast<int>(kind);
    out["level"] = level;
    out["score"] = score;
    out["level_start_score"] = levelStartScore;
    out["grid"] = grid;
    out["balance"] = balance;
    Json::Value uses(Json::arrayValue);
    for (int n : freeUses) uses.append(n);
    out["free_uses"] = uses;
    return out;
}

RestMoment RestMoment::fromJson(const Json::Value& value) {
    RestMoment m;
    const int kind = value["kind"].asInt();
    // A number outside the enum becomes None, which keeps the lookup in kKindNames within bounds.
    m.kind = kind >= 0 && kind <= static_cast<int>(Kind::NewGame) ? static_cast<Kind>(kind) : Kind::None;
    // JsonCpp reads a missing member as null, giving 0 or an empty text here rather than the
    // struct's default: a missing level is 0, not 1.
    m.level = value["level"].asInt();
    m.score = value["score"].asInt();
    m.levelStartScore = value["level_start_score"].asInt();
    m.grid = value["grid"].asString();
    m.balance = value["balance"].asInt();
    for (Json::ArrayIndex i = 0; i < 4; ++i) m.freeUses[i] = value["free_uses"][i].asInt();
    return m;
}

std::string restoreMismatch(const RestMoment& saved, const RestMoment& restored) {
    RestMoment expected = saved;
    bool anyDeal = false;
    switch (saved.kind) {
        case RestMoment::Kind::None: return {};
        case RestMoment::Kind::Board: break;
        case RestMoment::Kind::NextLevel:
        case RestMoment::Kind::Restart: anyDeal = true; break;
        case RestMoment::Kind::NewGame:
            // A game lost at level 7 with 9000 points must come back as level 1 with 0, but the
            // balance and free uses are still expected as saved.
            expected.level = 1;
            expected.score = 0;
            anyDeal = true;
            break;
    }
    const bool same = restored.level == expected.level && restored.score == expected.score &&
                      restored.balance == expected.balance &&
                      std::equal(std::begin(restored.freeUses), std::end(restored.freeUses), expected.freeUses) &&
                      (anyDeal ? fullDeal(restored.grid) : restored.grid == expected.grid);
    if (same) return {};
    std::string what = "the relaunch resumed " + describe(restored) + ", saved was " + describe(expected);
    if (!anyDeal && restored.grid != expected.grid) what += " (another board: " + restored.grid + " for " + expected.grid + ")";
    return what;
}

/*
 * Translates between keys and their script names by scanning one table, so both directions agree.
 * Matching is exact and case-sensitive: "left" gives GameKey::Left, while "Left" gives nullopt.
 */
#include "game/shell/GameKey.h"


namespace {
struct Named {
    GameKey key;
    const char* name;
};
constexpr Named kNames[] = {
    {GameKey::Left, "left"},   {GameKey::Right, "right"},         {GameKey::Up, "up"},   {GameKey::Down, "down"},
    {GameKey::Enter, "enter"}, {GameKey::Space, "space"},         {GameKey::Escape, "escape"},
    {GameKey::Backspace, "backspace"}, {GameKey::Tab, "tab"},    {GameKey::P, "p"},     {GameKey::One, "1"},
    {GameKey::Two, "2"},       {GameKey::Three, "3"},             {GameKey::Four, "4"},
};
}  // namespace

std::optional<GameKey> gameKeyNamed(const std::string& name) {
    for (const Named& entry : kNames)
        if (name == entry.name) return entry.key;
    return std::nullopt;
}

const char* gameKeyName(GameKey key) {
    for (const Named& entry : kNames)
        if (entry.key == key) return entry.name;
    return "";
}

// Written out apart from kNames, so a key added to the table must be added here too.
const char* gameKeyNames() { return "left right up down enter space escape backspace tab p 1 2 3 4"; }

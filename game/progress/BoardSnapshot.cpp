/*
 * Names the board's cells for the preference store and writes a board given as text under those
 * names.
 */
#include "game/progress/BoardSnapshot.h"

#include <cstdio>

#include "game/progress/UserDefaultEncrypt.h"

const char* snapshotKey(int row, int col) {
    static char keys[10][10][4];
    char* key = keys[row][col];
    // Formatted on first use only; "9_9" and its terminator fill the four bytes exactly.
    if (key[0] == '\0') std::snprintf(key, sizeof keys[row][col], "%d_%d", row, col);
    return key;
}

void storeBoardSnapshot(const std::vector<std::string>& topRowFirst) {
    UserDefaultEncrypt* store = UserDefaultEncrypt::sharedUserDefault();
    // A short board or line leaves the remaining cells' entries as they were.
    for (int line = 0; line < 10 && line < static_cast<int>(topRowFirst.size()); ++line) {
        const std::string& cells = topRowFirst[line];
        for (int col = 0; col < 10 && col < static_cast<int>(cells.size()); ++col)
            store->setIntegerForKey(snapshotKey(9 - line, col), cells[col] - '0');
    }
    store->setBoolForKey("continue", true);
}

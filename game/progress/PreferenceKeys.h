#pragma once
// Every preference key the game stores through the encrypted store (the board snapshot keys
// "row_col" come on top). Tools that show the store (the runner's dump) walk this list.

inline constexpr const char* kMasterPreferenceKeys[] = {
    "continue",      "isContinue",     "isStartOrNot",   "isFirstTime",     "curlevel",
    "curScore",      "LevelStartScore", "historyTotalScore", "historyTimeScore", "historyStepScore",
    "numBombs",      "NumBombLeft",    "NumPaintLeft",   "NumRefreshLeft",  "NumLightningLeft",
    "itemLabel",     "isBuyOver",      "isFirstDraw",    "lasttimeinday",   "popuphelp",
    "givebomb",      "isNewGiftHave",  "isNewGiftPopup", "popup_flag_gift", "isEveryPopup",
};

/*
 * The two functions share levelStartTime on the analytics singleton: levelEnded sends what
 * levelStarted stored, so the start must be reported first.
 */
#include "game/board/LevelReport.h"

#include "game/analytics/lmAnalysis.h"

namespace level_report {

void levelStarted() {
    lmAnalysis::sharedlmAnalysis()->levelStartTime = static_cast<uint32_t>(lmAnalysis::getTime_stamp());
}

void levelEnded(int flag, int level, float elapsedSeconds) {
    lmAnalysis* analytics = lmAnalysis::sharedlmAnalysis();
    // Fractions are dropped, so 12.9 becomes 12; the guard keeps negative or NaN times out of the
    // unsigned conversion.
    const unsigned long runtime = elapsedSeconds > 0.f ? static_cast<unsigned long>(elapsedSeconds) : 0ul;
    analytics->levels_info_push(analytics->levelStartTime, lmAnalysis::getTime_stamp(), flag, level, runtime);
}

}  // namespace level_report

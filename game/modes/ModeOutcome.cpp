/*
 * Turns a final score into a stored result, a payout and a history score, with the game class in
 * the progress manager choosing the mode.
 */
#include "game/modes/ModeOutcome.h"

#include "game/analytics/lmAnalysis.h"
#include "game/modes/Resultlayer.h"
#include "game/modes/TesselTime.h"
#include "game/progress/SaneNumbers.h"

ViveRazeManager::ModeResult settleModeGame(int finalScore) {
    ViveRazeManager* progress = getViveRazeManager();
    // The stored result doubles as the paid mark; RefillBoard::initRefill clears it, so the next
    // game can settle again.
    if (progress->getModeResult()) return *progress->getModeResult();
    const ViveRazeManager::ModeResult result{finalScore, Resultlayer::rewardCount(finalScore)};
    progress->setModeResult(result);
    // Stored at once (the frame's end writes them): the slots of the result screen only show it.
    const bool time = progress->getGameclass() == TesselTime::kGameClass;
    // Without rewards neither the bombs nor the coin record are touched.
    if (result.rewards > 0) {
        progress->setNumBombs(sane::add(progress->getNumBombs(), result.rewards));
        coins_gain_push(time ? CoinSource::TimePayout : CoinSource::StepPayout, result.rewards);
    }
    if (time)
        progress->setHistoryTimeScore(finalScore);
    else
        progress->setHistoryStepScore(finalScore);
    return result;
}

#include "game/modes/RefillStates.h"

#include "game/board/PopTick.h"
#include "game/modes/RefillBoard.h"
#include "game/progress/ViveRazeManager.h"

RefillInitState* RefillInitState::create(RefillBoard* board) { return eng::createAutoreleased<RefillInitState>(board); }

void RefillInitState::enter() {
    if (board_) board_->OnCloseTouch();
}

void RefillInitState::execute(float) {
    if (board_ && board_->isInitFinish()) board_->changeState(RefillRunningState::create(board_));
}

void RefillInitState::exit() {
    if (board_) board_->onDealLanded();
}

RefillRunningState* RefillRunningState::create(RefillBoard* board) {
    return eng::createAutoreleased<RefillRunningState>(board);
}

void RefillRunningState::enter() {
    if (!board_) return;
    // Once the moves or the seconds are used up nothing more may be tapped, not even in the
    // frames before the result screen comes.
    if (!board_->isGameover()) board_->OnOpenTouch();
    getViveRazeManager()->setIntiating(false);
}

void RefillRunningState::execute(float dt) {
    if (!board_) return;
    // The re-settle replaces this state; the board is read again afterwards, which is safe
    // because a replaced state lives until the board call that replaced it returns.
    if (board_tick::due(accumulator_, dt) && board_->getSelectStars().empty()) board_->onReduce();
    if (board_->isGameover()) {
        board_->OnCloseTouch();
        board_->gotoResultLayer();
    }
}

RefillEliminateState* RefillEliminateState::create(RefillBoard* board) {
    return eng::createAutoreleased<RefillEliminateState>(board);
}

void RefillEliminateState::enter() {
    if (board_) beginPopping(*board_, popped_, groupSize_);
}

void RefillEliminateState::execute(float dt) {
    if (!board_) return;
    total_ += dt;
    if (board_tick::due(accumulator_, dt)) popOneSelected(*board_, popped_, groupSize_);
}

RefillSpawnState* RefillSpawnState::create(RefillBoard* board) { return eng::createAutoreleased<RefillSpawnState>(board); }

void RefillSpawnState::enter() {
    if (!board_) return;
    board_->OnCloseTouch();
    getViveRazeManager()->setIntiating(false);
    board_->setSpawnStar();
}

void RefillSpawnState::execute(float) {
    if (board_ && board_->isSpawnFinish()) board_->changeState(RefillRunningState::create(board_));
}

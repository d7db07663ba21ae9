#pragma once
// What the classic continue offer costs, in the item currency. Here rather than beside the
// offer's popup, so the spoken words (game/access) can say the price without reaching up into
// the classic screens.
inline constexpr int kContinuePrice = 5;

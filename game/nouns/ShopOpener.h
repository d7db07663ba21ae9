#pragma once
// Which control opened the item shop. The numbers are what the opener stores under
// "itemLabel" just before the shop is built, so they never change. The shop treats every
// opener but the continue offer alike.
enum class ShopOpener {
    ContinueOffer = 1,
    Bomb = 2,  // the bomb button, and the lucky draw short of currency
    Paint = 3,
    LightningOrRefresh = 4,
    Plus = 5,  // the "+" beside the balance, the menu's shop, the result screen
};

constexpr int openerCode(ShopOpener opener) { return static_cast<int>(opener); }

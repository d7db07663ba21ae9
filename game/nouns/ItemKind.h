#pragma once
// The four items. The numbers are the analytics' item codes, so they never change.
enum class ItemKind { Bomb = 1, Paint = 2, Refresh = 3, Lightning = 4 };

inline constexpr ItemKind kItemKinds[] = {ItemKind::Bomb, ItemKind::Paint, ItemKind::Refresh, ItemKind::Lightning};

// The analytics' code of an item, and an index 0..3 into per-item arrays.
constexpr int itemCode(ItemKind item) { return static_cast<int>(item); }
constexpr int itemIndex(ItemKind item) { return static_cast<int>(item) - 1; }

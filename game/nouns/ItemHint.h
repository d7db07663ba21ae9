#pragma once
// What the info line tells the player to do with an armed item: where a bomb or a lightning
// goes, which piece to paint, then which colour. Not an item: painting has two hints.
enum class ItemHint { None = 0, Bomb = 1, PaintPiece = 2, PaintColour = 3, Lightning = 4 };

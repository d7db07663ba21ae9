#pragma once
// The kinds of the step and the time boards' states; both modes share them. The numbers
// are the dump's "stateKind".
enum class RefillKind { Init = 0, Running = 1, Eliminate = 2, Spawn = 3 };

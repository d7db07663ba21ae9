#pragma once
// The browser's input for the game: pointers (web_input.js: a mouse, with its hover, and
// fingers), the keyboard and gamepads (web_keys.js), and the page's size, visibility and
// WebGL context.
class WebHost;

void installWebInput(WebHost& host, const char* canvas);

// What web_input.js reports of a pointer; `mouse` tells a mouse from a finger or a pen.
enum class PointerPhase { Down = 0, Move = 1, Up = 2, Leave = 3 };
void webPointer(WebHost& host, PointerPhase phase, int id, bool mouse, double cssX, double cssY);

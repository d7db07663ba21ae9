#pragma once
// The browser's events as the game's input: the mouse and touches on the canvas are
// touches, Escape and Backspace are the back key, a resize refits the canvas, the page's
// visibility is background and foreground, and the WebGL context's loss and return.
class WebHost;

void installWebInput(WebHost& host, const char* canvasSelector);

#pragma once
// Debian's chromium without a window, as the tests' browser: it loads a page, lets its
// script run, and hands back the document or a screenshot. Each run has a fresh profile
// folder of its own, removed afterwards, and is killed when it overstays its time.
#include <string>

// The chromium program on the PATH, or "" when none is installed.
std::string chromiumBinary();

// The document as chromium holds it after loading `url` (--dump-dom), or "" with *error set.
std::string chromiumDumpDom(const std::string& url, std::string* error, double seconds = 60.0);
// Writes a PNG of the page at that window size; false with *error set.
bool chromiumScreenshot(const std::string& url, const std::string& png, int width, int height, std::string* error,
                        double seconds = 60.0);

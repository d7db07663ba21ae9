#pragma once
// Opening a web page from the desktop window: the desktop's own browser, through xdg-open.
#include <string>

// Starts xdg-open on the URL without a shell and without waiting for it; false when refused.
bool openUrlWithXdgOpen(const std::string& url);

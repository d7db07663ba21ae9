#pragma once
// The analytics host class for desktop and headless runs. It answers the same static calls
// the phone's host class does, with facts that identify nobody: a random installation id
// kept in the writable folder instead of any hardware serial, no subscriber id, the kernel's
// name and release, the machine type, the engine's language and frame size.
#include <string>

// `channel` names the host the game runs in ("desktop", "web").
void registerDesktopAnalyticsHost(const std::string& channel = "desktop");

// The installation id under the writable folder (file "installation-id"), made on first use:
// 32 random lower-case hex digits. A damaged id is replaced; a file that cannot be read (a
// FIFO or a device in its place, no permission) is left alone and the id lasts for the run.
std::string desktopInstallationId();

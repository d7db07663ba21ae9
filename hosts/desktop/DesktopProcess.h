#pragma once
// What the window host needs of the process and the machine before it has a window: where the
// built resources are, how long the process has lived, the steady clock, a display to show a
// window on, and SDL started without a session bus.
#include <string>

#include "hosts/desktop/DesktopOptions.h"

// --resources, else this build's folder, else resources/ beside the program's folder.
std::string resourcesFolder(const DesktopOptions& options, const char* argv0);

// Milliseconds since the kernel started this process (10 ms steps): start-up as a player sees
// it, including the loading of the program before main.
double processAgeMs();
double steadySeconds();
void sleepUntilSteady(double seconds);
// With a joystick or game controller attached SDL cannot wait for events: its wait polls
// every millisecond. The loop then sleeps plainly and polls once a frame.
bool eventsNeedPolling();
// Sleeps until `seconds` on the steady clock or until an event arrives, whichever is first;
// the event stays queued.
void waitForEventUntil(double seconds);

// Nothing to show a window on: no display is named (checked before SDL starts, so the player
// reads our line rather than SDL's probing), or SDL fell back to drawing nowhere without being
// asked to. The line to print, or empty when there is a display.
std::string missingDisplayBeforeSdl();
std::string missingDisplayAfterSdl();

// Video, events and game controllers; false with SDL's error left to read.
bool startSdlWithoutBusLaunch();

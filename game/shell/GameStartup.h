#pragma once
// Start-up steps that belong to other subsystems, kept out of GameApplication so it reads
// as the sequence it is.

// Registers "Scenes.png", "Scenes.plist" and "Scenes.xml" with the armature data store.
void registerSharedArmatureData();
// Configures analytics and reports the launch (after the first scene is running).
void startAnalytics();

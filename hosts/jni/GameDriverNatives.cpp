// The natives of com.lumora.gumdroprush.GameDriver: the one frame runtime, driven from the
// thread an activity renders on. GameDriver checks the thread on the Java side; everything
// here runs on the game's main thread.
#include <jni.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/backends/jni/JniStrings.h"
#include "game/app/GameRuntime.h"
#include "game/shell/RunnerHooks.h"

namespace {

// Deleted by nativeEnd only. A VM that exits with the game still running (System.exit, or
// the phone ending the process) must not tear the runtime down from an exit handler, after
// other parts of the engine are gone: the progress manager's own exit save still runs.
GameRuntime* game = nullptr;

jstring problemOrNull(JNIEnv* env, bool done, const std::string& problem) {
    return done ? nullptr : eng::newJavaString(env, problem);
}

enum TouchPhase { kDown = 0, kMove = 1, kUp = 2 };

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_lumora_gumdroprush_GameDriver_nativeCreate(
    JNIEnv* env, jclass, jstring dataFolder, jstring resourceFolder, jstring language, jint width, jint height,
    jstring settingsFile, jdouble clockEpoch, jboolean recordForDump) {
    if (game) return eng::newJavaString(env, "a game is already running");
    HostConfig config;
    config.dataDir = eng::fromJavaString(env, dataFolder);
    config.resourceDir = eng::fromJavaString(env, resourceFolder);
    config.language = eng::fromJavaString(env, language);
    config.settingsFile = eng::fromJavaString(env, settingsFile);
    config.frameWidth = width;
    config.frameHeight = height;
    config.clockEpoch = std::isnan(clockEpoch) ? -1.0 : clockEpoch;
    // Host calls already go to this VM (JNI_OnLoad): nothing to register. The picture is
    // drawn by the phone's own GL surface; here, by the null renderer.
    RuntimeServices services;
    services.recordForDump = recordForDump == JNI_TRUE;
    auto runtime = std::make_unique<GameRuntime>();
    if (!runtime->create(config, std::move(services))) return eng::newJavaString(env, "the start-up sequence failed");
    game = runtime.release();
    return nullptr;
}

JNIEXPORT void JNICALL Java_com_lumora_gumdroprush_GameDriver_nativeFrame(JNIEnv*, jclass, jdouble seconds) {
    if (game) game->step(seconds);
}

JNIEXPORT void JNICALL Java_com_lumora_gumdroprush_GameDriver_nativeTouch(JNIEnv*, jclass, jint phase, jint pointer,
                                                                        jfloat x, jfloat y) {
    if (!game) return;
    const eng::Vec2 at(x, y);
    switch (phase) {
        case kDown: game->touchDown(pointer, at); break;
        case kMove: game->touchMove(pointer, at); break;
        case kUp: game->touchUp(pointer, at); break;
        default: break;
    }
}

JNIEXPORT jboolean JNICALL Java_com_lumora_gumdroprush_GameDriver_nativeBackKey(JNIEnv*, jclass) {
    return game && game->backKey() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_lumora_gumdroprush_GameDriver_nativeBackground(JNIEnv*, jclass, jboolean background) {
    if (!game) return;
    if (background) game->enterBackground();
    else game->enterForeground();
}

JNIEXPORT void JNICALL Java_com_lumora_gumdroprush_GameDriver_nativeResize(JNIEnv*, jclass, jint width, jint height) {
    if (game) game->resize(width, height);
}

JNIEXPORT jstring JNICALL Java_com_lumora_gumdroprush_GameDriver_nativeDump(JNIEnv* env, jclass, jboolean consume) {
    return eng::newJavaString(env, game ? game->dumpText(consume == JNI_TRUE) : std::string("null"));
}

JNIEXPORT jstring JNICALL Java_com_lumora_gumdroprush_GameDriver_nativePress(JNIEnv* env, jclass, jstring name) {
    std::string problem;
    const bool pressed = RunnerHooks::pressMenuItem(eng::fromJavaString(env, name), problem);
    return problemOrNull(env, pressed, problem);
}

JNIEXPORT jstring JNICALL Java_com_lumora_gumdroprush_GameDriver_nativeTapCell(JNIEnv* env, jclass, jint row, jint col) {
    if (!game) return eng::newJavaString(env, "no game is running");
    eng::Vec2 centre;
    std::string problem;
    if (row < 0 || row > 9 || col < 0 || col > 9) problem = "cell row and column are 0..9";
    else if (RunnerHooks::boardCellCentre(row, col, centre, problem)) game->tapDesign(centre);
    return problemOrNull(env, problem.empty(), problem);
}

// As the end of the process would: the game's session ends, with the progress manager's exit
// save and everything the store was handed on the disk before the activity goes. A later
// nativeCreate starts another game from nothing.
JNIEXPORT void JNICALL Java_com_lumora_gumdroprush_GameDriver_nativeEnd(JNIEnv*, jclass) {
    if (!game) return;
    game->shutdown();
    delete game;
    game = nullptr;
}

}  // extern "C"

// The library's entry when a Java virtual machine loads it (System.loadLibrary): from here on
// host calls go to the VM's static methods instead of the in-process registry.
#include <jni.h>

#include "engine/backends/jni/JniHostBackend.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    eng::useJavaVirtualMachine(vm);
    return JNI_VERSION_1_4;
}

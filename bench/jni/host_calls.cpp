// One host call of the game's bridge, end to end (lookup by class, name and signature, then
// the call): through the in-process registry, and through JNI into a real Java VM that runs
// the Java host's bridge class with its stand-in host. The JNI calls are made from the thread
// that created the VM, and from a native thread the backend attached.
#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/host/HostCalls.h"
#include "engine/backends/jni/JniHostBackend.h"
#include "game/shell/PlatformInfo.h"

namespace {

JavaVM* startJavaVm() {
    static JavaVM* vm = nullptr;
    if (vm) return vm;
    std::string classPath = std::string("-Djava.class.path=") + GR_JAVA_JAR;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              // The benchmark owns the process's signals.
                              {const_cast<char*>("-Xrs"), nullptr}};
    JavaVMInitArgs args{JNI_VERSION_1_8, 2, options, JNI_FALSE};
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        std::fprintf(stderr, "cannot start a Java VM\n");
        std::exit(1);
    }
    return vm;
}

void useRegistry() {
    auto& host = eng::HostCalls::instance();
    eng::useJavaVirtualMachine(nullptr);
    host.setBackend(nullptr);
    const std::string bridge = PlatformInfo::hostClassPath();
    host.registerStatic(bridge, "askAd", "()V", [](const std::vector<std::string>&) { return eng::HostValue::none(); });
    host.registerStatic(bridge, "getVersion", "()Ljava/lang/String;",
                        [](const std::vector<std::string>&) { return eng::HostValue::string("1.0.0"); });
}

void useJava() { eng::useJavaVirtualMachine(startJavaVm()); }

void voidCall(benchmark::State& state) {
    for (auto _ : state) PlatformInfo::askAd();
}

void stringCall(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PlatformInfo::getJavaString("getVersion"));
}

// The same loop on a thread of its own: the first call attaches it, the rest find it attached.
void onNativeThread(benchmark::State& state, void (*loop)(benchmark::State&)) {
    std::thread worker([&] { loop(state); });
    worker.join();
}

void BM_RegistryVoid(benchmark::State& state) {
    useRegistry();
    voidCall(state);
}
void BM_RegistryString(benchmark::State& state) {
    useRegistry();
    stringCall(state);
}
void BM_JniVoid(benchmark::State& state) {
    useJava();
    voidCall(state);
}
void BM_JniString(benchmark::State& state) {
    useJava();
    stringCall(state);
}
void BM_JniVoidFromNativeThread(benchmark::State& state) {
    useJava();
    onNativeThread(state, voidCall);
}
void BM_JniStringFromNativeThread(benchmark::State& state) {
    useJava();
    onNativeThread(state, stringCall);
}

// A method found once and called many times: what the lookup costs by difference.
void BM_JniStringCallOnly(benchmark::State& state) {
    useJava();
    auto& host = eng::HostCalls::instance();
    auto method = host.find(PlatformInfo::hostClassPath(), "getVersion", "()Ljava/lang/String;");
    if (!method) {
        state.SkipWithError("getVersion not found in the Java host");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(host.call(*method));
}

}  // namespace

BENCHMARK(BM_RegistryVoid);
BENCHMARK(BM_RegistryString);
BENCHMARK(BM_JniVoid);
BENCHMARK(BM_JniString);
BENCHMARK(BM_JniVoidFromNativeThread);
BENCHMARK(BM_JniStringFromNativeThread);
BENCHMARK(BM_JniStringCallOnly);

int main(int argc, char** argv) {
    eng::setLogToStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

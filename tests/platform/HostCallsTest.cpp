// The host-call facility: a registry keyed by class, name and signature, a replaceable
// lookup backend, and an observer that sees every call.
#include <gtest/gtest.h>

#include <memory>

#include "engine/host/HostCalls.h"
#include "tests/store/TempDataFolder.h"

namespace {

using eng::HostCalls;
using eng::HostMethod;
using eng::HostValue;

// Checks how host methods are registered, found and called, with small lambdas standing in for the
// host. A lookup gives an optional method that is then passed to call, and a miss is seen both in
// the empty optional and in the log. HostCalls is one shared instance, so the fixture resets it
// before and after each test.
class HostCallsTest : public ::testing::Test {
protected:
    HostCallsTest() {
        calls.clearRegistry();
        calls.setBackend(nullptr);
    }
    // The lambdas in these tests capture local variables by reference. Dropping the registry and
    // the observer here keeps the shared instance from calling into variables that ended with the
    // test body.
    ~HostCallsTest() override {
        calls.clearRegistry();
        calls.setBackend(nullptr);
        calls.setCallObserver(nullptr);
    }
    HostCalls& calls = HostCalls::instance();
};

TEST_F(HostCallsTest, LookupMatchesClassNameAndSignatureExactly) {
    calls.registerStatic("a/B", "m", "()I", [](const std::vector<std::string>&) { return HostValue::integer(7); });
    LogLines log;
    auto found = calls.find("a/B", "m", "()I");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(calls.call(*found).number, 7);
    EXPECT_TRUE(log.lines.empty());

    // Each lookup changes just one of the three parts, so each part is shown to matter by itself.
    // The log line joins them as class, dot, name and signature.
    EXPECT_FALSE(calls.find("a/C", "m", "()I"));
    EXPECT_FALSE(calls.find("a/B", "n", "()I"));
    EXPECT_FALSE(calls.find("a/B", "m", "()V"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"host method not found: a/C.m()I",
                                                   "host method not found: a/B.n()I",
                                                   "host method not found: a/B.m()V"}));
}

TEST_F(HostCallsTest, ArgumentsReachTheMethodAndTheObserverSeesEachCall) {
    std::vector<std::string> seenArgs;
    calls.registerStatic("a/B", "open", "(Ljava/lang/String;)V", [&](const std::vector<std::string>& args) {
        seenArgs = args;
        return HostValue::none();
    });
    std::vector<std::string> observed;
    // The observer is given the method and not its arguments, so the arguments are captured
    // separately by the registered function.
    calls.setCallObserver([&](const HostMethod& m) { observed.push_back(m.name + m.signature); });
    calls.call(*calls.find("a/B", "open", "(Ljava/lang/String;)V"), {"https://x.example/"});
    EXPECT_EQ(seenArgs, std::vector<std::string>{"https://x.example/"});
    EXPECT_EQ(observed, std::vector<std::string>{"open(Ljava/lang/String;)V"});
}

TEST_F(HostCallsTest, ABackendReplacesTheRegistryUntilReset) {
    struct OneMethod : eng::HostBackend {
        // Answers for one name only and copies the class and signature it was asked for into the
        // method it returns.
        std::optional<HostMethod> find(const std::string& c, const std::string& n, const std::string& s) override {
            if (n != "fromBackend") return std::nullopt;
            return HostMethod{c, n, s, [](const std::vector<std::string>&) { return HostValue::string("vm"); }};
        }
    };
    calls.registerStatic("a/B", "fromRegistry", "()V", [](const std::vector<std::string>&) { return HostValue::none(); });
    calls.setBackend(std::make_unique<OneMethod>());
    LogLines log;
    // The method is still registered, but a backend that misses does not fall back to the
    // registry.
    EXPECT_FALSE(calls.find("a/B", "fromRegistry", "()V"));
    EXPECT_EQ(log.lines.size(), 1u) << "a backend miss logs like a registry miss";
    auto m = calls.find("a/B", "fromBackend", "()Ljava/lang/String;");
    ASSERT_TRUE(m);
    EXPECT_EQ(calls.call(*m).text, "vm");

    // Removing the backend brings the registry back with its earlier entries intact.
    calls.setBackend(nullptr);
    EXPECT_TRUE(calls.find("a/B", "fromRegistry", "()V"));
}

TEST_F(HostCallsTest, MethodWithoutAFunctionIsAMiss) {
    calls.registerStatic("a/B", "empty", "()V", nullptr);
    LogLines log;
    EXPECT_FALSE(calls.find("a/B", "empty", "()V"));
    EXPECT_EQ(log.lines.size(), 1u);
    // A method built by hand skips the check made by the lookup, so call itself has to cope with
    // the missing function; for an integer signature its answer is not marked null.
    EXPECT_FALSE(calls.call(HostMethod{"a/B", "x", "()I", nullptr}).isNull);
}

}  // namespace

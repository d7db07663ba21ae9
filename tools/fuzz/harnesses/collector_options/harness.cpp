// The collector's settings from its three places at once: the input is its command line (one
// argument a line), a line `%%env%%`, its environment (one NAME=VALUE a line), a line
// `%%config%%` and a --config file. An argument or a variable `@config` stands for the file's
// path (a memory file: nothing is left on the disk); an admin token in the environment is
// replaced by a marker. Whatever they say, the reader runs a
// command with every setting within the range it documents, or refuses with a reason; and
// the admin token it was handed never shows in that reason.
#include "tools/fuzz/harnesses/Harness.h"

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "tools/collector/CollectorOptions.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The config file's path, written anew for each input.
const std::string& configPath(const std::string& text) {
    static const int fd = memfd_create("collector-config", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        harness::broken("cannot write the config file");
    return path;
}

template <typename T>
void within(T value, long long low, long long high, const char* what) {
    if (static_cast<long long>(value) < low || static_cast<long long>(value) > high) harness::broken(what);
}

void checkRun(const CollectorOptions& o) {
    if (o.command != "serve" && o.command != "query" && o.command != "report") harness::broken("an unknown command runs");
    if (o.haveDb && !o.postgresUrl.empty()) harness::broken("both stores chosen");
    if (o.command == "report" && o.outDir.empty()) harness::broken("a report with no folder");
    const ServeOptions& s = o.serve;
    within(s.port, 0, 65535, "a port out of range");
    within(s.adminPort, -1, 65535, "an admin port out of range");
    within(s.workers, 1, 256, "workers out of range");
    within(s.reportWorkers, 1, 16, "report workers out of range");
    within(s.clientTimeoutMs, 100, 600000, "a client timeout out of range");
    within(s.maxConnections, 1, 1000000, "a connection cap out of range");
    within(s.drainTimeoutMs, 0, 600000, "a drain timeout out of range");
    within(s.delayMs, 0, 600000, "a delay out of range");
    within(s.maxUploadsPerHour, 0, 100000000, "an upload limit out of range");
    within(s.maxRecordsPerHour, 0, 100000000, "a record limit out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [argumentText, rest] = harness::split(harness::text(data, size), "\n%%env%%\n");
    const auto [environmentText, config] = harness::split(rest, "\n%%config%%\n");
    const std::string& path = configPath(config);

    std::vector<std::string> arguments = {"gumdroprush-collector"}, environment;
    for (std::string& a : lines(argumentText)) arguments.push_back(a == "@config" ? path : a);
    // A token is handed over as a text no reason could hold by chance.
    const std::string tokenVariable = "GUMDROPRUSH_COLLECTOR_ADMIN_TOKEN=", token = "harness-secret-token-7f3a";
    for (std::string& e : lines(environmentText)) {
        if (e == "GUMDROPRUSH_COLLECTOR_CONFIG=@config") e = "GUMDROPRUSH_COLLECTOR_CONFIG=" + path;
        if (e.rfind(tokenVariable, 0) == 0 && e.size() > tokenVariable.size()) e = tokenVariable + token;
        environment.push_back(e);
    }
    std::vector<char*> argv, envp;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    CollectorOptions options;
    std::string error;
    const ParsedCommand parsed =
        parseCollectorOptions(static_cast<int>(arguments.size()), argv.data(), envp.data(), options, &error);
    switch (parsed) {
        case ParsedCommand::Run: checkRun(options); break;
        case ParsedCommand::Usage:
            if (error.empty()) harness::broken("a refusal without a reason");
            // The token is a secret; a reason may repeat what the line or the file said, not it.
            if (error.find(token) != std::string::npos && argumentText.find(token) == std::string::npos &&
                config.find(token) == std::string::npos)
                harness::broken("the admin token in a reason");
            break;
    }
    return 0;
}

// gumdroprush-collector: the reference collection server for the game's analytics uploads.
// Commands and settings: CollectorOptions.h and docs/collector.md.
#include <sys/resource.h>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "engine/cli/CommandLine.h"
#include "tools/collector/CollectorConfig.h"
#include "tools/collector/CollectorOptions.h"
#include "tools/collector/CollectorServer.h"
#include "tools/collector/RecordStore.h"
#include "tools/collector/ReportPage.h"
#include "tools/collector/RequestLog.h"

namespace {

// The store the command line names; null (with a message) when it cannot be opened.
std::unique_ptr<RecordStore> openStore(const CollectorOptions& line, bool mayCreate, int connections) {
    std::string error;
    if (!line.postgresUrl.empty()) {
        auto store = openPostgresStore(line.postgresUrl, connections, &error);
        if (!store) std::fprintf(stderr, "cannot use the PostgreSQL database: %s\n", error.c_str());
        return store;
    }
    // Opening would create an empty database; a mistyped name should say so instead.
    if (!mayCreate && access(line.db.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "no database at %s\n", line.db.c_str());
        return nullptr;
    }
    auto store = openSqliteStore(line.db, &error);
    if (!store) std::fprintf(stderr, "cannot open %s: %s\n", line.db.c_str(), error.c_str());
    return store;
}

int runQuery(const CollectorOptions& line) {
    auto store = openStore(line, false, 1);
    if (!store) return 1;
    std::vector<std::string> lines;
    std::string error;
    if (!describeStore(*store, lines, &error)) {
        std::fprintf(stderr, "cannot read the database: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& text : lines) std::printf("%s\n", printable(text).c_str());
    std::fflush(stdout);
    return 0;
}

// Writes DIR/report.html whole or not at all: a reader never opens half a page.
int runReport(const CollectorOptions& line) {
    auto store = openStore(line, false, 1);
    if (!store) return 1;
    ReportRange range;
    std::string error;
    switch (chooseReportRange(*store, line.from, line.to, range, &error)) {
        case RangeChoice::Chosen: break;
        case RangeChoice::BadRange: std::fprintf(stderr, "%s\n", error.c_str()); return 2;
        case RangeChoice::StoreFailed: std::fprintf(stderr, "cannot read the database: %s\n", error.c_str()); return 1;
    }
    ReportData data;
    if (!buildReport(*store, range, data, &error)) {
        std::fprintf(stderr, "cannot read the database: %s\n", error.c_str());
        return 1;
    }
    if (mkdir(line.outDir.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "cannot make %s: %s\n", line.outDir.c_str(), std::strerror(errno));
        return 1;
    }
    const std::string page = renderReportPage(data, "generated " + reportTime());
    const std::string path = line.outDir + "/report.html";
    const std::string temporary = path + ".part";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    bool ok = out && std::fwrite(page.data(), 1, page.size(), out) == page.size();
    if (out) ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    return 0;
}

// Every open connection costs a descriptor; the usual soft limit of 1,024 is far below what
// a collector under load holds, so take what the system allows.
void raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int runServe(const CollectorOptions& line) {
    CollectorConfig config;
    std::string error;
    if (!loadCollectorConfig(line.settings, config, &error)) {
        std::fprintf(stderr, "settings: %s\n", error.c_str());
        return 1;
    }
    if (config.usingDefaultConstant) {
        std::fprintf(stderr, "note: using the default signing constant; set analytics_signing_constant "
                             "in a settings file for anything but local testing\n");
    }
    const ServeOptions& options = line.serve;
    // Termination signals are taken by one thread with sigwait, so stopping the server never
    // happens inside a signal handler. They must be blocked before any other thread exists,
    // the SQLite store's writer among them; one that comes while the store opens (a migration)
    // waits for the drain.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // A connection for each upload worker, each report worker and the readiness probe.
    auto store = openStore(line, true, options.workers + options.reportWorkers + 1);
    if (!store) return 1;
    raiseOpenFileLimit();

    std::mutex printMutex;
    auto print = [&printMutex](const std::string& text) {
        std::lock_guard<std::mutex> lock(printMutex);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    RequestLog log(options.logFormat, print);

    CollectorServer server(config, *store, options, log);
    if (!server.bind(&error)) {
        std::fprintf(stderr, "cannot listen on %s\n", error.c_str());
        return 1;
    }
    // Plain lines in either log format: a test or a script that chose port 0 learns the ports.
    print("listening on " + options.listenAddress + ":" + std::to_string(server.port()));
    if (server.adminPort() >= 0) {
        print("admin listening on " + options.adminAddress + ":" + std::to_string(server.adminPort()));
    }

    std::atomic<bool> ended{false};
    std::thread signalThread([&server, &ended, &log, stopSignals] {
        // The first signal drains: nothing new is accepted, what is in flight is answered. A
        // second one stops at once.
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (ended) return;
        log.note("info", std::string("draining on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
        server.drain();
        sigwait(&stopSignals, &signal);
        if (!ended) server.stop();
    });
    const bool ok = server.serve();
    ended = true;
    // Wakes the signal thread from the one sigwait it is in (or is about to enter).
    pthread_kill(signalThread.native_handle(), SIGTERM);
    signalThread.join();
    log.note("info", "stopped");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int answered = cli::answer(cli::asked(argc, argv), "gumdroprush-collector", collectorUsage());
    if (answered >= 0) return answered;
    CollectorOptions options;
    std::string error;
    if (parseCollectorOptions(argc, argv, environ, options, &error) == ParsedCommand::Usage)
        return cli::usageError("gumdroprush-collector", error, collectorUsage());
    if (options.command == "query") return runQuery(options);
    if (options.command == "report") return runReport(options);
    return runServe(options);
}

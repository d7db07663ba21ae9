// gumdroprush-collector: the reference collection server for the game's analytics uploads.
//   serve --port N (--db FILE | --postgres URL) [--settings FILE] [--allow-origin ORIGIN]...
//         [--workers N] [--client-timeout-ms N] [--quiet] [--reply TEXT] [--delay-ms N] [--save-bodies DIR]
//   query (--db FILE | --postgres URL)
//   report (--db FILE | --postgres URL) --out DIR
#include <sys/resource.h>

#include <sys/stat.h>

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

#include "tools/collector/CollectorConfig.h"
#include "tools/collector/CollectorServer.h"
#include "tools/collector/RecordStore.h"
#include "tools/collector/ReportPage.h"

namespace {

const char* const kDefaultDb = "gumdroprush-collector.db";

struct CommandLine {
    std::string command;
    ServeOptions options;
    std::string db = kDefaultDb;
    std::string postgresUrl;
    std::string settings;
    std::string outDir;
    std::string from;
    std::string to;
    bool havePort = false;
    bool haveDb = false;
};

int usage() {
    std::fprintf(stderr,
                 "usage: gumdroprush-collector serve --port N [--db FILE | --postgres URL] [--settings FILE]\n"
                 "                                   [--allow-origin ORIGIN]... [--workers N]\n"
                 "                                   [--client-timeout-ms N] [--quiet]\n"
                 "                                   [--reply TEXT] [--delay-ms N] [--save-bodies DIR]\n"
                 "       gumdroprush-collector query [--db FILE | --postgres URL]\n"
                 "       gumdroprush-collector report [--db FILE | --postgres URL] --out DIR\n");
    return 2;
}

bool parseInt(const std::string& text, int low, int high, int& out) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    int value = std::atoi(text.c_str());
    if (value < low || value > high) return false;
    out = value;
    return true;
}

bool parseCommandLine(int argc, char** argv, CommandLine& line) {
    if (argc < 2) return false;
    line.command = argv[1];
    ServeOptions& options = line.options;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string value;
        if (arg == "--port" && next(value)) {
            if (!parseInt(value, 0, 65535, options.port)) return false;
            line.havePort = true;
        } else if (arg == "--db" && next(value)) {
            line.db = value;
            line.haveDb = true;
        } else if (arg == "--postgres" && next(value)) {
            line.postgresUrl = value;
        } else if (arg == "--out" && next(value)) {
            line.outDir = value;
        } else if (arg == "--from" && next(value)) {
            line.from = value;
        } else if (arg == "--to" && next(value)) {
            line.to = value;
        } else if (arg == "--max-uploads-per-hour" && next(value)) {
            int n = 0;
            if (!parseInt(value, 0, 100000000, n)) return false;
            options.maxUploadsPerHour = n;
        } else if (arg == "--max-records-per-hour" && next(value)) {
            int n = 0;
            if (!parseInt(value, 0, 100000000, n)) return false;
            options.maxRecordsPerHour = n;
        } else if (arg == "--settings" && next(value)) {
            line.settings = value;
        } else if (arg == "--reply" && next(value)) {
            options.fixedReply = true;
            options.replyText = value;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--allow-origin" && next(value)) {
            options.allowedOrigins.push_back(value);
        } else if (arg == "--save-bodies" && next(value)) {
            options.saveBodiesDir = value;
        } else if (arg == "--client-timeout-ms" && next(value)) {
            if (!parseInt(value, 100, 600000, options.clientTimeoutMs)) return false;
        } else if (arg == "--workers" && next(value)) {
            if (!parseInt(value, 1, 256, options.workers)) return false;
        } else if (arg == "--delay-ms" && next(value)) {
            if (!parseInt(value, 0, 600000, options.delayMs)) return false;
        } else {
            return false;
        }
    }
    // One store at a time: both named is a mistake, not a choice to guess at.
    return !(line.haveDb && !line.postgresUrl.empty());
}

// The store the command line names; null (with a message) when it cannot be opened.
std::unique_ptr<RecordStore> openStore(const CommandLine& line, bool mayCreate, int connections) {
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

int runQuery(const CommandLine& line) {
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
int runReport(const CommandLine& line) {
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

int runServe(const CommandLine& line) {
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
    auto store = openStore(line, true, line.options.workers);
    if (!store) return 1;
    raiseOpenFileLimit();

    // Termination signals are taken by one thread with sigwait, so stopping the server never
    // happens inside a signal handler. They must be blocked before any other thread exists.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::mutex printMutex;
    auto print = [&printMutex](const std::string& text) {
        std::lock_guard<std::mutex> lock(printMutex);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };

    CollectorServer server(config, *store, line.options, print);
    int port = server.bind();
    if (port <= 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", line.options.port);
        return 1;
    }
    print("listening on 127.0.0.1:" + std::to_string(port));

    std::thread signalThread([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    bool ok = server.serve();
    // Wakes the signal thread when the listener ended by itself.
    pthread_kill(signalThread.native_handle(), SIGTERM);
    signalThread.join();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    if (!parseCommandLine(argc, argv, line)) return usage();
    if (line.command == "query") return runQuery(line);
    if (line.command == "report" && !line.outDir.empty()) return runReport(line);
    if (line.command == "serve" && line.havePort) return runServe(line);
    return usage();
}

// gumdroprush-collector: the reference collection server for the game's analytics uploads.
//   serve --port N [--db FILE] [--settings FILE] [--allow-origin ORIGIN]... [--reply TEXT] [--delay-ms N]
//         [--save-bodies DIR]
//   query --db FILE
#include <csignal>
#include <cstdio>
#include <cstdlib>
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

namespace {

const char* const kDefaultDb = "gumdroprush-collector.db";

int usage() {
    std::fprintf(stderr,
                 "usage: gumdroprush-collector serve --port N [--db FILE] [--settings FILE]\n"
                 "                                   [--allow-origin ORIGIN]...\n"
                 "                                   [--reply TEXT] [--delay-ms N] [--save-bodies DIR]\n"
                 "       gumdroprush-collector query --db FILE\n");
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

int runQuery(const std::string& db) {
    // Opening would create an empty database; a mistyped name should say so instead.
    if (access(db.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "no database at %s\n", db.c_str());
        return 1;
    }
    RecordStore store;
    std::string error;
    if (!store.open(db, &error)) {
        std::fprintf(stderr, "cannot open %s: %s\n", db.c_str(), error.c_str());
        return 1;
    }
    std::vector<std::string> lines;
    if (!store.describe(lines, &error)) {
        std::fprintf(stderr, "cannot read %s: %s\n", db.c_str(), error.c_str());
        return 1;
    }
    for (const std::string& line : lines) std::printf("%s\n", printable(line).c_str());
    std::fflush(stdout);
    return 0;
}

int runServe(const ServeOptions& options, const std::string& db, const std::string& settings) {
    CollectorConfig config;
    std::string error;
    if (!loadCollectorConfig(settings, config, &error)) {
        std::fprintf(stderr, "settings: %s\n", error.c_str());
        return 1;
    }
    if (config.usingDefaultConstant) {
        std::fprintf(stderr, "note: using the default signing constant; set analytics_signing_constant "
                             "in a settings file for anything but local testing\n");
    }
    RecordStore store;
    if (!store.open(db, &error)) {
        std::fprintf(stderr, "cannot open %s: %s\n", db.c_str(), error.c_str());
        return 1;
    }

    // Termination signals are taken by one thread with sigwait, so stopping the server never
    // happens inside a signal handler. They must be blocked before any other thread exists.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::mutex printMutex;
    auto print = [&printMutex](const std::string& line) {
        std::lock_guard<std::mutex> lock(printMutex);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };

    CollectorServer server(config, store, options, print);
    int port = server.bind();
    if (port <= 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", options.port);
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
    if (argc < 2) return usage();
    std::string command = argv[1];
    ServeOptions options;
    std::string db = kDefaultDb;
    std::string settings;
    bool havePort = false;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string value;
        if (arg == "--port" && next(value)) {
            if (!parseInt(value, 0, 65535, options.port)) return usage();
            havePort = true;
        } else if (arg == "--db" && next(value)) {
            db = value;
        } else if (arg == "--settings" && next(value)) {
            settings = value;
        } else if (arg == "--reply" && next(value)) {
            options.fixedReply = true;
            options.replyText = value;
        } else if (arg == "--allow-origin" && next(value)) {
            options.allowedOrigins.push_back(value);
        } else if (arg == "--save-bodies" && next(value)) {
            options.saveBodiesDir = value;
        } else if (arg == "--delay-ms" && next(value)) {
            if (!parseInt(value, 0, 600000, options.delayMs)) return usage();
        } else {
            return usage();
        }
    }
    if (command == "query") return runQuery(db);
    if (command == "serve" && havePort) return runServe(options, db, settings);
    return usage();
}

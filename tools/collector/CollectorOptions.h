#pragma once
// The collector's settings, from three places: a JSON file (--config FILE, or
// GUMDROPRUSH_COLLECTOR_CONFIG), the environment (GUMDROPRUSH_COLLECTOR_<NAME>, the option's
// name in capitals with "_" for "-": GUMDROPRUSH_COLLECTOR_LISTEN=0.0.0.0:8765) and the command
// line. A flag wins over the environment, which wins over the file. The admin token is a
// secret: it comes from a file (--admin-token-file) or from GUMDROPRUSH_COLLECTOR_ADMIN_TOKEN,
// never from the command line, where every user of the machine could read it.
#include <string>
#include <vector>

#include "tools/collector/CollectorService.h"

struct CollectorOptions {
    std::string command;  // "serve", "query", "report"
    ServeOptions serve;
    std::string db = "gumdroprush-collector.db";
    std::string postgresUrl;
    std::string settings;
    std::string outDir;
    std::string from;
    std::string to;
    bool haveDb = false;
};

// --help and --version are answered before (engine/cli/CommandLine.h).
enum class ParsedCommand { Run, Usage };

// `environment` is a null-terminated list of "NAME=VALUE" (environ). On Usage, *error says why.
ParsedCommand parseCollectorOptions(int argc, char** argv, char** environment, CollectorOptions& options,
                                    std::string* error);

// The --help text.
std::string collectorUsage();

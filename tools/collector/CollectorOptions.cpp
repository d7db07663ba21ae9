/*
 * Turns the command line, the environment and a JSON file into one CollectorOptions. Each place is
 * first read into a Source, a map from option name to its texts, without touching the options.
 * parseCollectorOptions then walks the option table, takes each option's texts from the first
 * source that has it and hands them to that option's apply function, which checks and stores them.
 * Checks that span several options, and the derived admin port, come after that, when the values
 * are final.
 */
#include "tools/collector/CollectorOptions.h"

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/cli/CommandLine.h"
#include "game/progress/JsonText.h"

namespace {

const char* const kEnvironmentPrefix = "GUMDROPRUSH_COLLECTOR_";

// A Flag takes no argument on the command line. Repeated differs from Value only in the
// environment, where its text is split at commas; what makes a repeated option pile up is its
// apply function, which appends instead of assigning.
enum class Kind { Value, Flag, Repeated };

struct Option {
    const char* name;
    Kind kind;
    // False when the value is not one the option takes.
    bool (*apply)(CollectorOptions& o, const std::string& value);
};

// Takes plain decimal digits only: a sign, a space or an empty text is refused. The limit of 12
// characters keeps the value below 10^12, so the sum cannot overflow before the range is checked.
// On failure out is left as it was.
bool parseNumber(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty() || text.size() > 12) return false;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return false;
    out = value;
    return true;
}

// The narrowing cast comes after the range check, so the bounds a caller passes must fit the
// field's type. A refused text leaves the field unchanged.
template <typename T>
bool setNumber(T& field, const std::string& text, long long low, long long high) {
    long long value = 0;
    if (!parseNumber(text, low, high, value)) return false;
    field = static_cast<T>(value);
    return true;
}

// "127.0.0.1:8765" (an IPv4 address and a port); "off" for the admin listener alone.
bool parseAddress(const std::string& text, std::string& address, int& port) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::string host = text.substr(0, colon);
    if (host.find_first_not_of("0123456789.") != std::string::npos) return false;
    if (!setNumber(port, text.substr(colon + 1), 0, 65535)) return false;
    address = host;
    return true;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// A setting that takes any text but none.
bool setText(std::string& field, const std::string& value) {
    // The field is written even when the value is refused; that is harmless to the caller's flow
    // because a refusal ends the parse with Usage.
    field = value;
    return !value.empty();
}

// The match is exact, and other text counts as false without an error.
bool isTrue(const std::string& value) { return value == "true" || value == "1" || value == "yes"; }

// The one list of options, shared by the flag, file and environment readers. It is static, so the
// pointers find() returns stay valid. Options are applied in table order, whatever order the user
// gave them in. "config", "port" and the admin token variable are not in it and are handled by
// hand in the readers.
const std::vector<Option>& options() {
    static const std::vector<Option> table = {
        {"listen", Kind::Value,
         [](CollectorOptions& o, const std::string& v) {
             return parseAddress(v, o.serve.listenAddress, o.serve.port);
         }},
        {"admin-listen", Kind::Value,
         [](CollectorOptions& o, const std::string& v) {
             // Set for "off" as well, so that the parser does not replace the -1 with a derived
             // port. CollectorServer::bind takes a negative admin port to mean no admin listener.
             o.serve.adminChosen = true;
             if (v == "off") {
                 o.serve.adminPort = -1;
                 return true;
             }
             return parseAddress(v, o.serve.adminAddress, o.serve.adminPort);
         }},
        {"admin-token-file", Kind::Value,
         [](CollectorOptions& o, const std::string& v) {
             std::string token;
             if (!readFile(v, token)) return false;
             // Text files usually end with a newline, which is not part of the token. A file
             // holding nothing but such characters leaves an empty token and is refused, since an
             // empty token means that none is configured.
             while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' ')) {
                 token.pop_back();
             }
             o.serve.adminToken = token;
             return !token.empty();
         }},
        {"admin-host", Kind::Repeated,
         [](CollectorOptions& o, const std::string& v) {
             o.serve.adminHosts.push_back(v);
             return !v.empty();
         }},
        {"db", Kind::Value,
         [](CollectorOptions& o, const std::string& v) {
             o.db = v;
             // db has a default, so its text alone cannot show that the user named a store; the
             // check against --postgres needs this flag.
             o.haveDb = true;
             return true;
         }},
        {"postgres", Kind::Value, [](CollectorOptions& o, const std::string& v) { return setText(o.postgresUrl, v); }},
        {"settings", Kind::Value, [](CollectorOptions& o, const std::string& v) { return setText(o.settings, v); }},
        {"out", Kind::Value, [](CollectorOptions& o, const std::string& v) { return setText(o.outDir, v); }},
        {"from", Kind::Value, [](CollectorOptions& o, const std::string& v) { return setText(o.from, v); }},
        {"to", Kind::Value, [](CollectorOptions& o, const std::string& v) { return setText(o.to, v); }},
        {"allow-origin", Kind::Repeated,
         [](CollectorOptions& o, const std::string& v) {
             o.serve.allowedOrigins.push_back(v);
             return true;
         }},
        {"workers", Kind::Value,
         [](CollectorOptions& o, const std::string& v) { return setNumber(o.serve.workers, v, 1, 256); }},
        {"report-workers", Kind::Value,
         [](CollectorOptions& o, const std::string& v) { return setNumber(o.serve.reportWorkers, v, 1, 16); }},
        {"client-timeout-ms", Kind::Value,
         [](CollectorOptions& o, const std::string& v) { return setNumber(o.serve.clientTimeoutMs, v, 100, 600000); }},
        {"max-connections", Kind::Value,
         [](CollectorOptions& o, const std::string& v) { return setNumber(o.serve.maxConnections, v, 1, 1000000); }},
        {"drain-timeout-ms", Kind::Value,
         [](CollectorOptions& o, const std::string& v) { return setNumber(o.serve.drainTimeoutMs, v, 0, 600000); }},
        {"quiet", Kind::Flag,
         [](CollectorOptions& o, const std::string& v) {
             // The command line can only turn this on, as it passes "true"; the environment and
             // the file may also give a false value.
             o.serve.quiet = isTrue(v);
             return true;
         }},
        {"log-format", Kind::Value,
         [](CollectorOptions& o, const std::string& v) {
             if (v != "text" && v != "json") return false;
             o.serve.logFormat = v == "json" ? LogFormat::Json : LogFormat::Text;
             return true;
         }},
        {"reply", Kind::Value,
         [](CollectorOptions& o, const std::string& v) {
             // Kept apart from the text, so an empty reply still counts as a fixed one.
             o.serve.fixedReply = true;
             o.serve.replyText = v;
             return true;
         }},
        {"delay-ms", Kind::Value,
         [](CollectorOptions& o, const std::string& v) { return setNumber(o.serve.delayMs, v, 0, 600000); }},
        {"save-bodies", Kind::Value,
         [](CollectorOptions& o, const std::string& v) { return setText(o.serve.saveBodiesDir, v); }},
        {"max-uploads-per-hour", Kind::Value,
         [](CollectorOptions& o, const std::string& v) {
             return setNumber(o.serve.maxUploadsPerHour, v, 0, 100000000);
         }},
        {"max-records-per-hour", Kind::Value,
         [](CollectorOptions& o, const std::string& v) {
             return setNumber(o.serve.maxRecordsPerHour, v, 0, 100000000);
         }},
    };
    return table;
}

const Option* find(const std::string& name) {
    for (const Option& option : options()) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

// "port N" is the older way to say "listen 127.0.0.1:N": the same setting, so whichever
// comes last on the command line wins.
void alias(std::string& name, std::string& value) {
    if (name != "port") return;
    name = "listen";
    value = "127.0.0.1:" + value;
}

// "admin-listen" gives GUMDROPRUSH_COLLECTOR_ADMIN_LISTEN. The cast to unsigned char is needed
// because toupper is undefined for negative values.
std::string environmentName(const std::string& option) {
    std::string name = kEnvironmentPrefix;
    for (char c : option) name += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Values by option name, from one place.
using Source = std::map<std::string, std::vector<std::string>>;

// Strict where the environment is lenient: a member that names no option stops the parse, so a
// misspelt setting is noticed. "config" is not in the table, so one file cannot point to another.
// error must not be null here; parseCollectorOptions sees to that.
bool fromFile(const std::string& path, Source& out, std::string* error) {
    std::string text;
    if (!readFile(path, text)) {
        *error = "cannot read the config file " + path;
        return false;
    }
    const ParsedJson parsed = parseJson(text, JsonSyntax::Strict);
    if (!parsed || !parsed.value.isObject()) {
        *error = path + " is not a JSON object" + (parsed ? "" : " (" + parsed.error + ")");
        return false;
    }
    for (const std::string& member : parsed.value.getMemberNames()) {
        // Only the name is translated here, because the value may be a list; the loopback address
        // is put before each port further down, where the member's own name is still at hand.
        std::string name = member, ignored;
        alias(name, ignored);
        const Option* option = find(name);
        if (!option) {
            *error = path + ": no setting " + member;
            return false;
        }
        const Json::Value& value = parsed.value[member];
        // A single value becomes a list of one, so both forms take the same path. An empty array
        // adds no entry to out, and the setting then counts as not given.
        Json::Value list(Json::arrayValue);
        if (value.isArray()) list = value;
        else list.append(value);
        for (const Json::Value& item : list) {
            // Values are turned into the text a command line would carry, so the apply functions
            // check all sources alike: 4 becomes "4" and true becomes "true".
            std::string text;
            if (item.isString()) text = item.asString();
            else if (item.isBool()) text = item.asBool() ? "true" : "false";
            else if (item.isIntegral()) text = std::to_string(item.asLargestInt());
            else {
                *error = path + ": " + member + " is not text, a number or true/false";
                return false;
            }
            if (member == "port") text = "127.0.0.1:" + text;
            out[name].push_back(text);
        }
    }
    return true;
}

// Variables with the prefix but no matching option are passed over. The token and the config path
// come back separately, since neither is an option in the table. A null environment is read as an
// empty one.
void fromEnvironment(char** environment, Source& out, std::string& token, std::string& config) {
    for (char** entry = environment; entry && *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind(kEnvironmentPrefix, 0) != 0) continue;
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = text.substr(0, equals), value = text.substr(equals + 1);
        if (name == std::string(kEnvironmentPrefix) + "ADMIN_TOKEN") {
            token = value;
            continue;
        }
        if (name == std::string(kEnvironmentPrefix) + "CONFIG") {
            config = value;
            continue;
        }
        // "port" has no table entry, so the loop below would not find it. It goes into the same
        // list as "listen"; if both variables are set, the later one in the environment wins.
        if (name == environmentName("port")) {
            out["listen"].push_back("127.0.0.1:" + value);
            continue;
        }
        for (const Option& option : options()) {
            if (environmentName(option.name) != name) continue;
            // Repeated options take a comma-separated list here.
            if (option.kind == Kind::Repeated) {
                // "a,,b" gives "a" and "b". A value with nothing between its commas adds no entry,
                // so the file's list still applies.
                std::stringstream items(value);
                std::string item;
                while (std::getline(items, item, ',')) {
                    if (!item.empty()) out[option.name].push_back(item);
                }
            } else {
                out[option.name].push_back(value);
            }
        }
    }
}

}  // namespace

std::string collectorUsage() {
    return "usage: gumdroprush-collector serve [--listen ADDR:PORT | --port N] [--db FILE | --postgres URL]\n"
           "                                   [--admin-listen ADDR:PORT|off] [--admin-token-file FILE]\n"
           "                                   [--admin-host NAME]... [--settings FILE] [--allow-origin ORIGIN]...\n"
           "                                   [--workers N] [--report-workers N] [--client-timeout-ms N]\n"
           "                                   [--max-connections N] [--drain-timeout-ms N]\n"
           "                                   [--max-uploads-per-hour N] [--max-records-per-hour N]\n"
           "                                   [--quiet] [--log-format text|json] [--config FILE]\n"
           "                                   [--reply TEXT] [--delay-ms N] [--save-bodies DIR]\n"
           "       gumdroprush-collector query [--db FILE | --postgres URL]\n"
           "       gumdroprush-collector report [--db FILE | --postgres URL] --out DIR [--from DAY] [--to DAY]\n"
           "       gumdroprush-collector --version | --help\n"
           "Settings may also come from a JSON file (--config FILE) and from GUMDROPRUSH_COLLECTOR_<NAME>\n"
           "variables; the admin token from --admin-token-file or GUMDROPRUSH_COLLECTOR_ADMIN_TOKEN.\n"
           "See docs/collector.md.\n";
}

// The command comes first and options follow it. Flags are read before the environment and the
// file, because the path of the file may come from either of the first two. options may already be
// partly filled when Usage is returned, so it is only meant for use after Run.
ParsedCommand parseCollectorOptions(int argc, char** argv, char** environment, CollectorOptions& options,
                                    std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    if (argc < 2) {
        *error = "no command";
        return ParsedCommand::Usage;
    }
    options.command = argv[1];
    if (options.command != "serve" && options.command != "query" && options.command != "report") {
        *error = "no command " + options.command;
        return ParsedCommand::Usage;
    }

    Source flags;
    std::string configPath;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            *error = "unexpected " + arg;
            return ParsedCommand::Usage;
        }
        std::string name = arg.substr(2);
        // These two are not in the table, so the check for a missing argument further down does
        // not cover them.
        if ((name == "config" || name == "port") && i + 1 >= argc) {
            *error = cli::needsValue(arg);
            return ParsedCommand::Usage;
        }
        if (name == "config") {
            configPath = argv[++i];
            continue;
        }
        if (name == "port") {
            std::string value = argv[++i];
            // This turns name into "listen", so --port and --listen share one list in the order
            // they were typed, and the last one applied wins.
            alias(name, value);
            flags[name].push_back(value);
            continue;
        }
        const Option* option = find(name);
        if (!option) {
            *error = cli::unknownOption(arg);
            return ParsedCommand::Usage;
        }
        if (option->kind == Kind::Flag) {
            flags[name].push_back("true");
            continue;
        }
        if (i + 1 >= argc) {
            *error = cli::needsValue(arg);
            return ParsedCommand::Usage;
        }
        flags[name].push_back(argv[++i]);
    }
    Source environmentValues, fileValues;
    std::string token, environmentConfig;
    fromEnvironment(environment, environmentValues, token, environmentConfig);
    // A --config flag beats the environment's config path; only one file is read.
    if (configPath.empty()) configPath = environmentConfig;
    if (!configPath.empty() && !fromFile(configPath, fileValues, error)) return ParsedCommand::Usage;

    // Each option from the most particular place that names it.
    if (!token.empty()) options.serve.adminToken = token;
    // The leading :: reaches the table function, which the parameter of the same name hides. The
    // environment's token was stored just before this loop, so a token file named in any of the
    // sources replaces it.
    for (const Option& option : ::options()) {
        const std::vector<std::string>* values = nullptr;
        // The first source that has the option supplies all of its values; lists are not merged.
        // With one --allow-origin on the command line, the origins in the environment and the file
        // are ignored.
        for (const Source* source : {&flags, &environmentValues, &fileValues}) {
            auto it = source->find(option.name);
            if (it != source->end()) {
                values = &it->second;
                break;
            }
        }
        if (!values) continue;
        // Values are applied in order, so for a plain option the last one stays and a repeated one
        // collects them all. An earlier value must still be valid even if a later one overrides
        // it.
        for (const std::string& value : *values) {
            if (!option.apply(options, value)) {
                *error = std::string("--") + option.name + ": " +
                         (std::strcmp(option.name, "admin-token-file") == 0 ? "cannot read a token from " + value
                                                                             : "not a value it takes: " + value);
                return ParsedCommand::Usage;
            }
        }
    }
    // This looks at the merged result, so a db in the file and a postgres flag clash as well.
    if (options.haveDb && !options.postgresUrl.empty()) {
        // One store at a time: both named is a mistake, not a choice to guess at.
        *error = "--db and --postgres together";
        return ParsedCommand::Usage;
    }
    if (options.command == "report" && options.outDir.empty()) {
        *error = "report needs --out DIR";
        return ParsedCommand::Usage;
    }
    // A collector on a port of the system's choosing (tests) takes its admin port the same way;
    // otherwise the admin port is the next one.
    if (!options.serve.adminChosen) {
        // Must follow the loop, since the main port may come from any source. 8765 gives 8766;
        // 65535 has no next port, so it falls back to 0.
        options.serve.adminPort = options.serve.port == 0 || options.serve.port == 65535 ? 0 : options.serve.port + 1;
    }
    return ParsedCommand::Run;
}

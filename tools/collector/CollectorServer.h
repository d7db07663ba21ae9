#pragma once
// The HTTP side of the collector: loopback only, one POST route at the configured path.
#include <functional>
#include <memory>
#include <string>

#include "tools/collector/CollectorConfig.h"
#include "tools/collector/RecordStore.h"

struct ServeOptions {
    int port = 0;                 // 0: any free port
    bool fixedReply = false;      // --reply: answer replyText, store nothing
    std::string replyText;
    int delayMs = 0;              // --delay-ms: wait before answering
    std::string saveBodiesDir;    // --save-bodies: every body received, as body-N.json
    std::size_t maxBodyBytes = 1024 * 1024;
};

class CollectorServer {
public:
    CollectorServer(const CollectorConfig& config, RecordStore& store, const ServeOptions& options,
                    std::function<void(const std::string&)> print);
    ~CollectorServer();

    // Binds 127.0.0.1; returns the port, or -1 when binding failed.
    int bind();
    // Serves until stop(); false when the listener failed.
    bool serve();
    // Thread-safe.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Control characters in text that came over the network would otherwise reach the terminal.
std::string printable(const std::string& text);

#pragma once
// The listening side of the collector: loopback only; every request goes to CollectorService.
#include <functional>
#include <memory>
#include <string>

#include "tools/collector/CollectorService.h"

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

#pragma once
// The listening side of the collector: the public listener for uploads and probes, the admin
// listener for operators, and the log line and counts for every request, all going to
// CollectorService.
#include <memory>
#include <string>

#include "tools/collector/CollectorService.h"

class CollectorServer {
public:
    CollectorServer(const CollectorConfig& config, RecordStore& store, const ServeOptions& options, RequestLog& log);
    ~CollectorServer();

    // Binds the public address and, unless it is off, the admin one. False (with the address
    // that failed in *error) when either cannot be bound.
    bool bind(std::string* error);
    int port() const;
    int adminPort() const;  // -1 without an admin listener
    // Serves until stop() or the end of a drain; false when the listener failed.
    bool serve();
    // Thread-safe. drain(): stop accepting, answer what is in flight, then end (SIGTERM).
    void drain();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

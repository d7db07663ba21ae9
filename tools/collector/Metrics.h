#pragma once
// What /metrics says, in the Prometheus text format: requests by route and status, their
// durations, records by queue and outcome, uploads refused by reason, reports served, and the
// store's database errors and retries. Counted in memory since the process started; any thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class RecordStore;

class Metrics {
public:
    // `route` is one of ours ("upload", "report", ...), never a path a client sent.
    void request(const std::string& route, int status, double seconds);
    // `outcome`: "stored", "duplicate", "set_aside" or "refused"; `queue` one the document may
    // carry (UploadCheck checks the names before anything is counted).
    void records(const std::string& queue, const std::string& outcome, std::size_t count);
    void refusedUpload(const std::string& reason);
    void reportServed();
    void connectionOpened();
    void connectionClosed();

    std::string render(const RecordStore* store) const;

private:
    static const std::vector<double>& buckets();

    struct Durations {
        std::vector<uint64_t> counts;  // one per bucket, not cumulative
        uint64_t total = 0;
        double sum = 0;
    };

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, uint64_t> requests_;
    std::map<std::string, Durations> durations_;
    std::map<std::pair<std::string, std::string>, uint64_t> records_;
    std::map<std::string, uint64_t> refusals_;
    uint64_t reports_ = 0;
    int64_t connections_ = 0;
};

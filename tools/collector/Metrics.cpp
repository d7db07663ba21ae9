/*
 * Counts what the collector does and writes the counts out in Prometheus' text format. The
 * recording methods each add to a map or number under one mutex, so any thread may call them;
 * render() reads everything under the same mutex. Durations are stored per bucket and only summed
 * up when rendered.
 */
#include "tools/collector/Metrics.h"

#include <cstdio>

#include "tools/collector/RecordStore.h"

namespace {

const char* const kPrefix = "gumdroprush_collector_";

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Goes once before a metric's samples. The name is given without the prefix, which is added here,
// while the sample lines add it themselves.
void header(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + kPrefix + name + " " + help + "\n# TYPE " + kPrefix + name + " " + type + "\n";
}

}  // namespace

const std::vector<double>& Metrics::buckets() {
    // From a stored launch (a few milliseconds) to a report on a large database.
    static const std::vector<double> bounds = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1,
                                               0.25,  0.5,    1,     2.5,  5,     10};
    // The bounds must stay in ascending order: request() stops at the first that fits, and
    // render() adds the buckets up from the smallest.
    return bounds;
}

void Metrics::request(const std::string& route, int status, double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_[{route, status}];
    Durations& d = durations_[route];
    // A route's first request sizes its buckets, one per bound; render() relies on that when it
    // indexes counts.
    if (d.counts.empty()) d.counts.assign(buckets().size(), 0);
    for (std::size_t i = 0; i < buckets().size(); ++i) {
        // Only the first bucket that fits is raised: 0.003 s passes over 0.001 and 0.0025 and
        // counts under 0.005. A request over 10 s fits none and shows only in the total.
        if (seconds <= buckets()[i]) {
            ++d.counts[i];
            break;
        }
    }
    ++d.total;
    d.sum += seconds;
}

void Metrics::records(const std::string& queue, const std::string& outcome, std::size_t count) {
    // Nothing to add, so no lock is taken and no series with a zero appears in the output.
    if (count == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    records_[{queue, outcome}] += count;
}

void Metrics::refusedUpload(const std::string& reason) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++refusals_[reason];
}

void Metrics::reportServed() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++reports_;
}

void Metrics::connectionOpened() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++connections_;
}

void Metrics::connectionClosed() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Must be called once for each connectionOpened(), or the gauge drifts for as long as the
    // process runs.
    --connections_;
}

std::string Metrics::render(const RecordStore* store) const {
    // Held to the end, so the figures belong to one moment, and requests being recorded wait
    // meanwhile. Calling a recording method from here would lock the mutex twice.
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    header(out, "requests_total", "counter", "Requests answered, by route and status.");
    for (const auto& [key, count] : requests_) {
        out += std::string(kPrefix) + "requests_total{route=\"" + key.first + "\",status=\"" +
               std::to_string(key.second) + "\"} " + std::to_string(count) + "\n";
    }
    header(out, "request_duration_seconds", "histogram", "From a request's head to its answer, by route.");
    for (const auto& [route, d] : durations_) {
        uint64_t cumulative = 0;
        const std::string name = std::string(kPrefix) + "request_duration_seconds";
        for (std::size_t i = 0; i < buckets().size(); ++i) {
            // The format wants each bucket to include the faster ones: stored counts of 0, 2, 1 go
            // out as 0, 2, 3.
            cumulative += d.counts[i];
            out += name + "_bucket{route=\"" + route + "\",le=\"" + number(buckets()[i]) + "\"} " +
                   std::to_string(cumulative) + "\n";
        }
        // Taken from the total, not the running sum, so that requests slower than the last bound
        // are included and it equals _count.
        out += name + "_bucket{route=\"" + route + "\",le=\"+Inf\"} " + std::to_string(d.total) + "\n";
        out += name + "_sum{route=\"" + route + "\"} " + number(d.sum) + "\n";
        out += name + "_count{route=\"" + route + "\"} " + std::to_string(d.total) + "\n";
    }
    header(out, "records_total", "counter",
           "Records received, by queue and outcome (stored, duplicate, set_aside, refused).");
    for (const auto& [key, count] : records_) {
        out += std::string(kPrefix) + "records_total{queue=\"" + key.first + "\",outcome=\"" + key.second + "\"} " +
               std::to_string(count) + "\n";
    }
    header(out, "uploads_refused_total", "counter", "Uploads refused, by reason.");
    for (const auto& [reason, count] : refusals_) {
        out += std::string(kPrefix) + "uploads_refused_total{reason=\"" + reason + "\"} " + std::to_string(count) +
               "\n";
    }
    header(out, "reports_served_total", "counter", "Report pages served.");
    out += std::string(kPrefix) + "reports_served_total " + std::to_string(reports_) + "\n";
    header(out, "connections_open", "gauge", "Client connections open now.");
    out += std::string(kPrefix) + "connections_open " + std::to_string(connections_) + "\n";
    // Without a store the database metrics are left out altogether, not reported as zero.
    if (store) {
        header(out, "database_errors_total", "counter", "Database statements that failed.");
        out += std::string(kPrefix) + "database_errors_total " + std::to_string(store->databaseErrors()) + "\n";
        header(out, "database_retries_total", "counter",
               "Database work tried again (a new connection, a transaction the server undid).");
        out += std::string(kPrefix) + "database_retries_total " + std::to_string(store->databaseRetries()) + "\n";
    }
    return out;
}

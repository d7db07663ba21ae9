#pragma once
// How much one installation may send: at most so many uploads and so many records within any
// hour (a bucket per installation that refills evenly over the hour). The game sends one
// upload a launch, so a real player stays far below; a forger sending under one installation's
// name is answered 429 past it and costs us nothing more than the check. Each collector keeps
// its own buckets: with N collectors behind a balancer an installation may send N times as much.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
public:
    // 0 for either: no limit of that kind.
    RateLimiter(int64_t uploadsPerHour, int64_t recordsPerHour);

    enum class Verdict { Admitted, OverUploads, OverRecords };
    // Takes one upload of `records` from the installation's buckets at `now` (seconds), or
    // nothing when it is over either limit. Any thread.
    Verdict admit(const std::string& installation, std::size_t records, double now);

    // Installations with buckets held (never more than kMaxInstallations).
    std::size_t tracked();

private:
    struct Bucket {
        double uploads;
        double records;
        double at;
    };
    void refill(Bucket& bucket, double now) const;
    void forgetFullBuckets(double now);

    // Past this many installations, buckets that have refilled completely are dropped (they
    // say nothing a fresh one would not); memory stays bounded whatever names are sent.
    static constexpr std::size_t kMaxInstallations = 200000;

    const double uploadsPerHour_;
    const double recordsPerHour_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

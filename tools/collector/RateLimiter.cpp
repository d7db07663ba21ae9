/*
 * Limits uploads and records per installation with token buckets that refill continuously up to
 * one hour's allowance. admit() finds or creates the bucket, refills it, then either refuses or
 * takes the tokens, all under one mutex. A limit of zero or less is not enforced.
 */
#include "tools/collector/RateLimiter.h"

#include <algorithm>

namespace {
constexpr double kHour = 3600.0;
}

RateLimiter::RateLimiter(int64_t uploadsPerHour, int64_t recordsPerHour)
    : uploadsPerHour_(static_cast<double>(uploadsPerHour)), recordsPerHour_(static_cast<double>(recordsPerHour)) {}

// At 60 uploads an hour, 90 seconds add 1.5 tokens, never beyond 60. A clock that steps back adds
// nothing.
void RateLimiter::refill(Bucket& bucket, double now) const {
    const double hours = std::max(0.0, now - bucket.at) / kHour;
    bucket.uploads = std::min(uploadsPerHour_, bucket.uploads + hours * uploadsPerHour_);
    bucket.records = std::min(recordsPerHour_, bucket.records + hours * recordsPerHour_);
    bucket.at = now;
}

// A full bucket equals a newly made one, so dropping it loses nothing. The caller must hold
// mutex_.
void RateLimiter::forgetFullBuckets(double now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        refill(it->second, now);
        const bool full = it->second.uploads >= uploadsPerHour_ && it->second.records >= recordsPerHour_;
        it = full ? buckets_.erase(it) : std::next(it);
    }
}

RateLimiter::Verdict RateLimiter::admit(const std::string& installation, std::size_t records, double now) {
    if (uploadsPerHour_ <= 0 && recordsPerHour_ <= 0) return Verdict::Admitted;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = buckets_.find(installation);
    if (it == buckets_.end()) {
        if (buckets_.size() >= kMaxInstallations) forgetFullBuckets(now);
        // Still full of installations that are all busy: the newcomer is let through
        // unlimited rather than growing the table.
        if (buckets_.size() >= kMaxInstallations) return Verdict::Admitted;
        it = buckets_.emplace(installation, Bucket{uploadsPerHour_, recordsPerHour_, now}).first;
    }
    Bucket& bucket = it->second;
    refill(bucket, now);
    // Both limits are checked before either is charged, so a refused upload costs no tokens.
    if (uploadsPerHour_ > 0 && bucket.uploads < 1.0) return Verdict::OverUploads;
    if (recordsPerHour_ > 0 && bucket.records < static_cast<double>(records)) return Verdict::OverRecords;
    if (uploadsPerHour_ > 0) bucket.uploads -= 1.0;
    if (recordsPerHour_ > 0) bucket.records -= static_cast<double>(records);
    return Verdict::Admitted;
}

std::size_t RateLimiter::tracked() {
    std::lock_guard<std::mutex> lock(mutex_);
    return buckets_.size();
}

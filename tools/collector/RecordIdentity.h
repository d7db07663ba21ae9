#pragma once
// What makes two stored things the same thing. A record is the same record when the same
// installation sent the same fields (its time among them): the game sends a record again
// whenever it did not read our "0", so a record's identity cannot depend on the upload that
// carried it. An upload is the same upload when its whole profile is the same (the same body
// sent twice, or through two collectors).
#include <string>
#include <vector>

#include "tools/collector/UploadCheck.h"

// The installation that sent an upload: its app, the kind of its identifier and the identifier.
std::string installationOf(const std::vector<std::string>& profile);

// The installation as a column value: 32 hex digits of its SHA-256 digest (the same digest
// a record key starts with).
std::string installationKey(const std::vector<std::string>& profile);

// Hex SHA-256 keys, the columns the unique constraints are on. A record's key is 64 bits of its
// installation's digest followed by 128 bits of its own.
std::string uploadKey(const std::vector<std::string>& profile);
std::string recordKey(const std::string& installation, const std::string& queue, const std::string& record);

// The keys of one installation's records, its part of each computed once.
class RecordKeys {
public:
    explicit RecordKeys(const std::string& installation);
    std::string key(const std::string& queue, const std::string& record) const;

private:
    std::string installation_;
    std::string prefix_;  // 64 bits of the installation's digest
};

#pragma once
// Creates the collector's tables in a SQLite file, and brings a file written by an older
// collector up to date (see the .cpp).
#include <sqlite3.h>

#include <string>

bool prepareSqliteSchema(sqlite3* db, std::string* error);

// The records' unique key, as the ON CONFLICT of their INSERT names it: the installation, the
// record's time and its key. The key alone would decide it (the installation and the time
// are the record's own), but ordered so, an installation's new records go after its earlier
// ones: a commit writes a few index pages per upload instead of about one per record, which
// at a million records was most of the writer's time. A record without a time counts as -1
// (a unique index takes every NULL as new).
extern const char* const kSqliteRecordIdentity;

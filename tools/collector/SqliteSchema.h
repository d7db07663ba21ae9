#pragma once
// Creates the collector's tables in a SQLite file, and brings a file written by an older
// collector up to date (see the .cpp).
#include <sqlite3.h>

#include <string>

bool prepareSqliteSchema(sqlite3* db, std::string* error);

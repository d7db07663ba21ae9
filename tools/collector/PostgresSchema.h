#pragma once
// Creates the collector's tables in a PostgreSQL database, under an advisory lock so that
// collectors starting together do not collide, and brings a database an older collector
// made up to date: the record column becomes jsonb, and every stored record gets its
// installation, its time and its verdict by the rules new uploads are checked with.
#include <libpq-fe.h>

#include <string>

bool preparePostgresSchema(PGconn* conn, std::string* error);

#pragma once
// A real PostgreSQL server of the test's own: a new cluster (initdb) in a private temporary
// folder, the server as a child process of the test listening only on a socket in that
// folder, gone with the folder when the test ends (and with the test, if the test dies).
// Run as root, the server runs as the "postgres" user (or "nobody"): it refuses root.
#include <sys/types.h>

#include <string>

class PostgresServer {
public:
    PostgresServer() = default;
    ~PostgresServer() { stop(); }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // False with the reason in error() when the server binaries are missing or it fails.
    // Tests need no durability and run without fsync; a benchmark asks for a durable server,
    // so that its commits cost what they cost in production.
    bool start(bool durable = false);
    void stop();
    // The server stopped as an operator restarting it would (a fast shutdown), its data and
    // folder kept; resume() starts it again on them. For what a client does meanwhile.
    void halt();
    bool resume();

    // A libpq URL for a new database of that name (created on first use).
    std::string url(const std::string& database);
    const std::string& error() const { return error_; }

    // The folder with initdb and postgres: $GR_POSTGRES_BIN, the folder of an initdb on the
    // PATH, or the newest /usr/lib/postgresql/<version>/bin; "" when none is installed.
    static std::string binaryFolder();

private:
    bool fail(const std::string& why);
    bool waitUntilReady();
    bool launch();

    std::string folder_;
    std::string bin_;
    bool durable_ = false;
    std::string error_;
    pid_t pid_ = -1;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

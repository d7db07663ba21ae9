#pragma once
// One store of each kind behind the same interface: a SQLite file in a private folder, and a
// database on a PostgreSQL server of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/PostgresServer.h"
#include "tests/support/UploadBodies.h"
#include "tools/collector/CollectorConfig.h"
#include "tools/collector/RecordStore.h"

class StoreFixture : public ::testing::TestWithParam<std::string> {
protected:
    // The server's clock while these tests store: every record they write lies before it.
    static constexpr int64_t kStoreClock = 1800000000 + 30 * 86400;

    void SetUp() override {
        // mkdtemp writes the final name into this array, so it has to be writable.
        char pattern[] = "/tmp/gr-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        ASSERT_TRUE(loadCollectorConfig("", config_, nullptr));
        store_ = open();
        ASSERT_NE(store_, nullptr);
    }

    void TearDown() override {
        // The store goes first, while its server still runs and its folder still exists.
        store_.reset();
        postgres_.stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    bool onPostgres() const { return GetParam() == "postgres"; }

    // Another handle on the same database, as a second collector process would have.
    std::unique_ptr<RecordStore> open(int connections = 4) {
        std::string error;
        std::unique_ptr<RecordStore> store;
        if (onPostgres()) {
            // An empty url_ also means that the server has not been started, so a second call
            // reuses the running server and its database.
            if (url_.empty()) {
                EXPECT_TRUE(postgres_.start()) << postgres_.error();
                url_ = postgres_.url("collection");
            }
            store = openPostgresStore(url_, connections, &error);
        } else {
            store = openSqliteStore(folder_ + "/collector.db", &error);
        }
        EXPECT_NE(store, nullptr) << error;
        return store;
    }

    CheckedUpload checked(const std::string& body) {
        CheckedUpload upload;
        std::string reason;
        EXPECT_EQ(checkUpload(body, config_, kStoreClock, upload, &reason), UploadVerdict::Accepted) << reason;
        return upload;
    }

    StoreOutcome put(RecordStore& store, const std::string& body) {
        StoreOutcome outcome;
        std::string error;
        EXPECT_TRUE(store.store(checked(body), 1800000000, outcome, &error)) << error;
        return outcome;
    }

    std::vector<std::string> describe(RecordStore& store) {
        std::vector<std::string> lines;
        std::string error;
        EXPECT_TRUE(describeStore(store, lines, &error)) << error;
        return lines;
    }

    std::string folder_;
    std::string url_;
    CollectorConfig config_;
    PostgresServer postgres_;
    std::unique_ptr<RecordStore> store_;
};

// What a deployment needs, as shipped in tools/collector/deploy: the systemd unit passes
// systemd-analyze verify and keeps its sandbox (its own user, nothing writable but its
// database folder); the nginx example passes nginx -t, and a real nginx from it, in a folder
// of the test's own, takes TLS uploads and hands them to a collector, and nothing else.
// Both tools come with scripts/deps.sh: a missing one fails the test.
#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/collector/CollectorFixture.h"
#include "tests/support/ProgramPath.h"

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string deployFile(const std::string& name) { return readText(GR_SOURCE_DIR "/tools/collector/deploy/" + name); }

// Replaces the one place `from` stands; false when it is not there exactly once.
bool replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

std::string program(const std::string& name) {
    std::string found = findOnPath(name);
    if (found.empty() && access(("/usr/sbin/" + name).c_str(), X_OK) == 0) found = "/usr/sbin/" + name;
    return found;
}

// A self-signed certificate for `name`, key and certificate as PEM files.
bool writeCertificate(const std::string& name, const std::string& keyPath, const std::string& certPath) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, key);
        X509_NAME* subject = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()),
                                   -1, -1, 0);
        X509_set_issuer_name(cert, subject);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, ("DNS:" + name).c_str());
        ok = san && X509_add_ext(cert, san, -1) && X509_sign(cert, key, EVP_sha256()) > 0;
        X509_EXTENSION_free(san);
    }
    FILE* keyFile = ok ? std::fopen(keyPath.c_str(), "wb") : nullptr;
    FILE* certFile = ok ? std::fopen(certPath.c_str(), "wb") : nullptr;
    ok = keyFile && certFile && PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr) &&
         PEM_write_X509(certFile, cert);
    if (keyFile) std::fclose(keyFile);
    if (certFile) std::fclose(certFile);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

struct Answer {
    long status = 0;
    std::string body;
};

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// One HTTPS request to `host` (resolved to 127.0.0.1:port), the certificate checked against `ca`.
Answer https(const std::string& host, int port, const std::string& ca, const std::string& path,
             const std::string* body = nullptr) {
    Answer answer;
    CURL* curl = curl_easy_init();
    curl_slist* resolve = curl_slist_append(nullptr, (host + ":" + std::to_string(port) + ":127.0.0.1").c_str());
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
    const std::string url = "https://" + host + ":" + std::to_string(port) + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    if (body) {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(resolve);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

}  // namespace

class DeploymentTest : public CollectorFixture {};

TEST_F(DeploymentTest, TheSystemdUnitVerifiesAndKeepsItsSandbox) {
    const std::string analyze = program("systemd-analyze");
    ASSERT_FALSE(analyze.empty()) << "systemd-analyze is missing: scripts/deps.sh installs Debian's systemd";
    std::string unit = deployFile("gumdroprush-collector.service");
    for (const char* line : {"DynamicUser=yes", "ProtectSystem=strict", "ProtectHome=yes", "NoNewPrivileges=yes",
                             "StateDirectory=gumdroprush-collector", "CapabilityBoundingSet=\n", "KillSignal=SIGTERM",
                             "TimeoutStopSec=30"}) {
        EXPECT_NE(unit.find(std::string("\n") + line), std::string::npos) << line;
    }
    // Its database is the one folder it may write: the state folder systemd makes for it.
    EXPECT_NE(unit.find("--db /var/lib/gumdroprush-collector/"), std::string::npos);
    EXPECT_EQ(unit.find("ReadWritePaths"), std::string::npos);
    // Verified with the program it would run, where this build has it.
    ASSERT_TRUE(replaceOnce(unit, "ExecStart=/usr/local/bin/gumdroprush-collector ",
                            "ExecStart=" + CollectorProcess::binary() + " "));
    const std::string path = folder_ + "/gumdroprush-collector.service";
    std::ofstream(path) << unit;
    const std::string said = runCommand("'" + analyze + "' verify '" + path + "' 2>&1; echo \"exit=$?\"");
    EXPECT_EQ(said, "exit=0\n") << "no error and no warning";
}

TEST_F(DeploymentTest, NginxFromTheExampleCarriesTlsUploadsToTheCollectorAndNothingElse) {
    const std::string nginx = program("nginx");
    ASSERT_FALSE(nginx.empty()) << "nginx is missing: scripts/deps.sh installs Debian's nginx";
    ASSERT_TRUE(collector_.start(db_));
    const std::string prefix = folder_ + "/nginx";
    std::filesystem::create_directories(prefix);
    const std::string host = "collector.test";
    ASSERT_TRUE(writeCertificate(host, prefix + "/tls.key", prefix + "/tls.pem"));
    const int port = CollectorProcess::closedPort();

    std::string site = deployFile("gumdroprush-collector.nginx.conf");
    ASSERT_TRUE(replaceOnce(site, "listen 443 ssl;", "listen 127.0.0.1:" + std::to_string(port) + " ssl;"));
    ASSERT_TRUE(replaceOnce(site, "server 127.0.0.1:8765;", "server 127.0.0.1:" + std::to_string(collector_.port()) + ";"));
    ASSERT_TRUE(replaceOnce(site, "server_name collector.example.com;", "server_name " + host + ";"));
    ASSERT_TRUE(replaceOnce(site, "/etc/ssl/certs/collector.example.com.pem", prefix + "/tls.pem"));
    ASSERT_TRUE(replaceOnce(site, "/etc/ssl/private/collector.example.com.key", prefix + "/tls.key"));
    std::ofstream(prefix + "/site.conf") << site;
    // The rest of a main configuration, everything in the test's folder.
    std::ofstream(prefix + "/nginx.conf")
        << "daemon off;\nworker_processes 1;\npid " << prefix << "/nginx.pid;\nerror_log " << prefix
        << "/error.log warn;\n" << (geteuid() == 0 ? "user root;\n" : "") << "events { worker_connections 64; }\n"
        << "http {\n  access_log " << prefix << "/access.log;\n  client_body_temp_path " << prefix
        << "/body;\n  proxy_temp_path " << prefix << "/proxy;\n  fastcgi_temp_path " << prefix
        << "/fastcgi;\n  uwsgi_temp_path " << prefix << "/uwsgi;\n  scgi_temp_path " << prefix
        << "/scgi;\n  include " << prefix << "/site.conf;\n}\n";
    const std::vector<std::string> args = {nginx, "-p", prefix + "/", "-e", prefix + "/error.log", "-c",
                                           prefix + "/nginx.conf"};
    std::string check = "'" + nginx + "'";
    for (std::size_t i = 1; i < args.size(); ++i) check += " '" + args[i] + "'";
    const std::string said = runCommand(check + " -t 2>&1; echo \"exit=$?\"");
    ASSERT_NE(said.find("test is successful"), std::string::npos) << said;
    ASSERT_NE(said.find("exit=0"), std::string::npos) << said;

    const pid_t server = spawnChild(args);
    ASSERT_GT(server, 0);
    const bool up = waitForListener(port);
    if (up) {
        const std::string ca = prefix + "/tls.pem";
        Json::Value queues;
        queues["game_start"].append(launchRecord(1790000000));
        const std::string body = uploadBody(FakeInstallation{"through-tls"}, 1790000001, queues);
        const Answer stored = https(host, port, ca, "/collect/", &body);
        EXPECT_EQ(stored.status, 200);
        EXPECT_EQ(stored.body, "0");
        EXPECT_EQ(https(host, port, ca, "/collect/", &body).body, "0") << "again, on a kept connection upstream";
        EXPECT_EQ(https(host, port, ca, "/health").body, "ok");
        EXPECT_EQ(https(host, port, ca, "/ready").body, "ready");
        EXPECT_EQ(https(host, port, ca, "/report").status, 404) << "operators' pages are never forwarded";
        EXPECT_EQ(https(host, port, ca, "/metrics").status, 404);
        const std::string tooLarge(2 * 1024 * 1024, 'x');
        EXPECT_EQ(https(host, port, ca, "/collect/", &tooLarge).status, 413);
        // nginx's request id reaches the collector's log, so one upload is followed through both.
        const std::string line = lineWith({"device_id=through-tls"});
        EXPECT_TRUE(std::regex_search(line, std::regex(" info [0-9a-f]{32} POST /collect/ 200 "))) << line;
    }
    stopChild(server, SIGQUIT, 10.0);
    EXPECT_TRUE(up) << readText(prefix + "/error.log");
    // Its workers went with it: nothing listens on its port any more.
    int stillOpen = connectLoopback(port);
    if (stillOpen >= 0) close(stillOpen);
    EXPECT_LT(stillOpen, 0);
    collector_.stop();
    EXPECT_EQ(count(CollectorProcess::query(db_), "start_time=1790000000"), 1);
}

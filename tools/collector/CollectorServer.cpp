#include "tools/collector/CollectorServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

std::string printable(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    return out;
}

struct CollectorServer::Impl {
    CollectorConfig config;
    RecordStore& store;
    ServeOptions options;
    std::function<void(const std::string&)> print;
    httplib::Server server;
    std::atomic<int> bodies{0};
    std::atomic<bool> stopping{false};

    Impl(const CollectorConfig& c, RecordStore& s, const ServeOptions& o, std::function<void(const std::string&)> p)
        : config(c), store(s), options(o), print(std::move(p)) {}

    void answer(httplib::Response& res, int status, const std::string& body) {
        res.status = status;
        res.set_content(body, "text/plain; charset=utf-8");
    }

    // Tests compare the bytes the game put on the wire with an independent writer.
    void saveBody(const std::string& body) {
        if (options.saveBodiesDir.empty()) return;
        std::string path = options.saveBodiesDir + "/body-" + std::to_string(++bodies) + ".json";
        std::ofstream out(path, std::ios::binary);
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        if (!out) print("cannot write " + path);
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        saveBody(req.body);
        // In small steps, so a stop does not wait for a slow answer to finish.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.delayMs);
        while (!stopping && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (stopping) return;
        if (options.fixedReply) {
            print("answered fixed reply to " + std::to_string(req.body.size()) + " bytes, stored nothing");
            answer(res, 200, options.replyText);
            return;
        }
        if (req.body.size() > options.maxBodyBytes) {
            print("refused: body of " + std::to_string(req.body.size()) + " bytes is over the limit");
            answer(res, 413, "1");
            return;
        }
        CheckedUpload upload;
        std::string reason;
        UploadVerdict verdict = checkUpload(req.body, config, upload, &reason);
        if (verdict != UploadVerdict::Accepted) {
            print("refused: " + reason);
            answer(res, verdict == UploadVerdict::BadSignature ? 403 : 400, "1");
            return;
        }
        int64_t id = 0;
        std::string error;
        int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
        if (!store.store(upload, now, &id, &error)) {
            print("not stored: " + error);
            answer(res, 500, "1");
            return;
        }
        std::size_t total = 0;
        std::string counts;
        for (const UploadQueue& queue : upload.queues) {
            total += queue.records.size();
            counts += " " + queue.name + "=" + std::to_string(queue.records.size());
        }
        print(printable("stored upload " + std::to_string(id) + " device_id=" + upload.value("device_id") +
                        " post_id=" + upload.value("post_id") + " records=" + std::to_string(total) + counts));
        for (const UploadQueue& queue : upload.queues) {
            for (std::size_t i = 0; i < queue.records.size(); ++i) {
                print(printable("  " + queue.name + " #" + std::to_string(i) + ": " + queue.records[i]));
            }
        }
        // Only now, with the transaction committed, may the game forget the records.
        answer(res, 200, "0");
    }
};

CollectorServer::CollectorServer(const CollectorConfig& config, RecordStore& store, const ServeOptions& options,
                                 std::function<void(const std::string&)> print)
    : impl_(std::make_unique<Impl>(config, store, options, std::move(print))) {
    Impl* impl = impl_.get();
    // One byte over the limit is enough to know the body is too long; the library answers
    // 413 itself for declared lengths above it.
    impl->server.set_payload_max_length(options.maxBodyBytes + 1);
    impl->server.Post(config.uploadPath, [impl](const httplib::Request& req, httplib::Response& res) {
        impl->handle(req, res);
    });
    impl->server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) res.set_content("1", "text/plain; charset=utf-8");
    });
}

CollectorServer::~CollectorServer() = default;

int CollectorServer::bind() {
    if (impl_->options.port == 0) return impl_->server.bind_to_any_port("127.0.0.1");
    return impl_->server.bind_to_port("127.0.0.1", impl_->options.port) ? impl_->options.port : -1;
}

bool CollectorServer::serve() { return impl_->server.listen_after_bind(); }

void CollectorServer::stop() {
    impl_->stopping = true;
    impl_->server.stop();
}

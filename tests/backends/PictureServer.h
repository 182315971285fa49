#pragma once
// Pictures served over HTTP on 127.0.0.1 at a free port: each path answers with a chosen status,
// body and content type; a path that leads elsewhere answers with a redirect.

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <mutex>
#include <string>

#include "tests/support/LoopbackHttp.h"

namespace arbook::test {

class PictureServer {
  public:
    PictureServer() {
        // One request a connection, so a client that outlives the server never holds it up.
        httplib::Server& server = http_.Server();
        server.set_keep_alive_max_count(1);
        server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard lock(mutex_);
            const auto found = answers_.find(request.path);
            if (found == answers_.end()) {
                response.status = 404;
                return;
            }
            const Answer& answer = found->second;
            response.status = answer.status;
            if (!answer.location.empty()) response.set_header("Location", answer.location);
            response.set_content(answer.body, answer.type);
        });
        EXPECT_GT(http_.Start(), 0);
    }
    ~PictureServer() { http_.Stop(); }
    PictureServer(const PictureServer&) = delete;
    PictureServer& operator=(const PictureServer&) = delete;

    std::string Url(const std::string& path) const { return http_.Origin() + path; }
    void Serve(const std::string& path, std::string body, std::string type = "image/png",
               int status = 200) {
        const std::lock_guard lock(mutex_);
        answers_[path] = {status, std::move(body), std::move(type), {}};
    }
    void Redirect(const std::string& path, const std::string& to) {
        const std::lock_guard lock(mutex_);
        answers_[path] = {302, {}, "text/plain", Url(to)};
    }

  private:
    struct Answer {
        int status;
        std::string body;
        std::string type;
        std::string location;
    };

    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    LoopbackHttp http_;
};

}  // namespace arbook::test

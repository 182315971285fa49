#pragma once
// A sign-in provider on 127.0.0.1 at a free port, and a browser that visits it. The provider's
// authorization endpoint sends the browser back to the redirect address it was given, with a
// code or an error; its token endpoint answers the code with an ID token built here, or with
// whatever a test chooses. Both keep what they were sent. The browser visits on a thread of its
// own, as a browser would, and follows the provider's redirect to the listener.

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backends/curl/CurlGlobal.h"
#include "backends/native-signin/OAuthClient.h"
#include "tests/engine/signin/Tokens.h"
#include "tests/support/LoopbackHttp.h"

namespace arbook::test {

// The tests' clock, fixed at kNow.
inline WallClock FixedClock() {
    return [] { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); };
}

inline int PortOf(const std::string& address) {
    const std::string origin = SplitAddress(address).first;
    return std::stoi(origin.substr(origin.rfind(':') + 1));
}

struct TokenReply {
    int status = 200;
    std::string body;
};

class AuthorizationServer {
  public:
    // Where the authorization endpoint sends the browser back to.
    enum class Redirect { Code, Denied, WrongState, Error };
    // The token endpoint's answer, given what the authorization endpoint was sent and the token
    // request.
    using Answerer = std::function<TokenReply(const httplib::Params& authorization,
                                              const httplib::Request& request)>;

    AuthorizationServer() {
        httplib::Server& server = http_.Server();
        server.set_keep_alive_max_count(1);
        server.Get("/auth", [this](const httplib::Request& request, httplib::Response& response) {
            Redirect redirect;
            {
                const std::lock_guard lock(mutex_);
                authorizations_.push_back(request.params);
                redirect = redirect_;
            }
            const std::string state = request.get_param_value("state");
            std::string query;
            switch (redirect) {
                case Redirect::Code:
                    query = "code=" + Escaped(kCode) + "&state=" + Escaped(state);
                    break;
                case Redirect::Denied:
                    query = "error=access_denied&state=" + Escaped(state);
                    break;
                case Redirect::WrongState:
                    query = "code=" + Escaped(kCode) + "&state=" + Escaped(state + "x");
                    break;
                case Redirect::Error:
                    query =
                        "error=invalid_scope&error_description=Some+requested+scopes+are+"
                        "invalid&state=" +
                        Escaped(state);
                    break;
            }
            response.status = 302;
            response.set_header("Location",
                                request.get_param_value("redirect_uri") + "?" + query + "&scope=" +
                                    Escaped(request.get_param_value("scope")) + "&authuser=0");
        });
        server.Post("/token", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            tokenRequests_.push_back(request.params);
            changed_.notify_all();
            changed_.wait(lock, [this] { return !held_; });
            const httplib::Params authorization =
                authorizations_.empty() ? httplib::Params{} : authorizations_.back();
            const Answerer answerer = answerer_;
            lock.unlock();
            const TokenReply reply = answerer(authorization, request);
            lock.lock();
            replies_.push_back(reply);
            lock.unlock();
            response.status = reply.status;
            response.set_content(reply.body, "application/json");
        });
        EXPECT_GT(http_.Start(), 0);
    }
    ~AuthorizationServer() {
        Release();
        http_.Stop();
    }
    AuthorizationServer(const AuthorizationServer&) = delete;
    AuthorizationServer& operator=(const AuthorizationServer&) = delete;

    std::string Origin() const { return http_.Origin(); }
    OAuthSettings Settings(std::chrono::seconds timeout = std::chrono::seconds(30)) const {
        return {Origin() + "/auth", Origin() + "/token", kIssuer, "", timeout, {}};
    }

    void SetRedirect(Redirect redirect) {
        const std::lock_guard lock(mutex_);
        redirect_ = redirect;
    }
    void SetAnswer(Answerer answerer) {
        const std::lock_guard lock(mutex_);
        answerer_ = std::move(answerer);
    }
    // Token answers wait until Release().
    void Hold() {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        {
            const std::lock_guard lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }
    // Waits for the token endpoint's first request; false when none came.
    bool AwaitTokenRequest() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [this] { return !tokenRequests_.empty(); });
    }

    std::vector<httplib::Params> Authorizations() const {
        const std::lock_guard lock(mutex_);
        return authorizations_;
    }
    std::vector<httplib::Params> TokenRequests() const {
        const std::lock_guard lock(mutex_);
        return tokenRequests_;
    }
    std::vector<TokenReply> Replies() const {
        const std::lock_guard lock(mutex_);
        return replies_;
    }

  private:
    static std::string Escaped(const std::string& value) {
        return httplib::detail::encode_query_param(value);
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Redirect redirect_ = Redirect::Code;
    Answerer answerer_ = [](const httplib::Params& authorization, const httplib::Request&) {
        return TokenReply{200, TokenBody(GoodClaims(Param(authorization, "nonce")))};
    };
    bool held_ = false;
    std::vector<httplib::Params> authorizations_;
    std::vector<httplib::Params> tokenRequests_;
    std::vector<TokenReply> replies_;
    // Last: its handlers use everything above.
    LoopbackHttp http_;
};

// What the browser saw of one visit.
struct Visit {
    int authorizationStatus = 0;
    std::string redirect;   // the Location it was sent to
    int faviconStatus = 0;  // when it asked for one
    int pageStatus = 0;     // 0 when the listener could not be reached
    std::string page;
};

struct Fetched {
    int status = 0;  // 0 when no response arrived
    std::string body;
    std::string location;  // where a redirect points, not followed
};

// A GET through libcurl, which leaves a Location header as the server wrote it.
inline Fetched Fetch(const std::string& address) {
    Fetched fetched;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION,
        +[](char* data, std::size_t size, std::size_t count, void* body) {
            static_cast<std::string*>(body)->append(data, size * count);
            return size * count;
        });
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &fetched.body);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 20L);
    if (curl_easy_perform(easy) == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        fetched.status = static_cast<int>(status);
        const char* location = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
        if (location != nullptr) fetched.location = location;
    }
    curl_easy_cleanup(easy);
    return fetched;
}

class TestBrowser {
  public:
    // Visit follows the provider's redirect, FaviconFirst asks for a favicon on the way, Ignore
    // never goes; CannotStart is a browser that cannot be started, FailsLater one that starts and
    // fails when the test says so.
    enum class Mode { Visit, FaviconFirst, Ignore, CannotStart, FailsLater };
    explicit TestBrowser(Mode mode = Mode::Visit) : mode_(mode) { InitCurlOnce(); }
    ~TestBrowser() { Join(); }
    TestBrowser(const TestBrowser&) = delete;
    TestBrowser& operator=(const TestBrowser&) = delete;

    Browser AsBrowser() {
        return [this](const std::string& address, OpenFailed failed) {
            return Open(address, std::move(failed));
        };
    }
    // The openings of a FailsLater browser end with a failure, told as a frame tells it: on this
    // thread, the one the sign-in is started on.
    void FailOpenings() {
        std::vector<OpenFailed> failing;
        {
            const std::lock_guard lock(mutex_);
            failing.swap(failing_);
        }
        for (const OpenFailed& failed : failing) failed();
    }
    std::vector<std::string> Addresses() const {
        const std::lock_guard lock(mutex_);
        return addresses_;
    }
    // Waits for every visit to end, then what each saw, in the order they were opened.
    std::vector<Visit> Visits() {
        Join();
        return visits_;
    }

  private:
    bool Open(const std::string& address, OpenFailed failed) {
        const std::lock_guard lock(mutex_);
        addresses_.push_back(address);
        if (mode_ == Mode::CannotStart) return false;
        if (mode_ == Mode::FailsLater) failing_.push_back(std::move(failed));
        if (mode_ == Mode::Ignore || mode_ == Mode::FailsLater) return true;
        visits_.emplace_back();
        threads_.emplace_back([this, address, at = visits_.size() - 1] {
            Visit visit = Go(address);
            const std::lock_guard inner(mutex_);
            visits_[at] = std::move(visit);
        });
        return true;
    }

    Visit Go(const std::string& address) const {
        Visit visit;
        const Fetched authorization = Fetch(address);
        visit.authorizationStatus = authorization.status;
        visit.redirect = authorization.location;
        if (visit.redirect.empty()) return visit;
        if (mode_ == Mode::FaviconFirst)
            visit.faviconStatus = Fetch(SplitAddress(visit.redirect).first + "/favicon.ico").status;
        const Fetched page = Fetch(visit.redirect);
        visit.pageStatus = page.status;
        visit.page = page.body;
        return visit;
    }

    void Join() {
        std::vector<std::thread> threads;
        {
            const std::lock_guard lock(mutex_);
            threads.swap(threads_);
        }
        for (std::thread& thread : threads) thread.join();
    }

    const Mode mode_;
    mutable std::mutex mutex_;
    std::vector<std::string> addresses_;
    std::vector<Visit> visits_;
    std::vector<std::thread> threads_;
    std::vector<OpenFailed> failing_;
};

}  // namespace arbook::test

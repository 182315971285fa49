/*
 * Runs an OAuth authorization-code sign-in with PKCE through the system browser. SignIn() checks
 * the settings, builds a Flow and opens the browser at the Flow's address; the caller gets a task
 * that ends later. Inside the Flow two threads meet under one mutex: the listener's thread stores
 * the redirect's query and waits, while the Flow's own thread trades the code for an ID token,
 * hands back the page to show and then ends the task. Destroying a Flow stops it and joins both
 * threads, so dropping flow_ is how a sign-in is given up.
 */
#include "backends/native-signin/OAuthClient.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "backends/curl/TokenExchange.h"
#include "backends/loopback/LoopbackRedirect.h"
#include "backends/openssl/Pkce.h"
#include "engine/signin/OAuthMessages.h"

namespace arbook {
namespace {

// 32 random bytes: a 43-character verifier, and 256 bits for the state and the nonce.
constexpr std::size_t kRandomBytes = 32;

constexpr const char* kBackToArbook = "You can close this tab and go back to arbook.";

// What a sign-in comes to, before it reaches the task and the browser.
struct Outcome {
    SignInTask::State state;
    // Filled only when the state is Completed.
    SignInUser user;
    // Set for a fault, and for a cancellation that came from the timeout; otherwise empty.
    std::string reason;
};

// Puts a fault's reason into the page as plain text, which the listener escapes. A cancellation's
// reason, such as the timeout, goes to the task alone.
RedirectPage PageFor(const Outcome& outcome) {
    switch (outcome.state) {
        case SignInTask::State::Completed:
            return {"Signed in", std::string("You are signed in. ") + kBackToArbook};
        case SignInTask::State::Faulted:
            return {"Sign-in failed",
                    "The sign-in failed: " + outcome.reason + ". " + kBackToArbook};
        default:
            return {"Sign-in cancelled",
                    std::string("The sign-in was cancelled. ") + kBackToArbook};
    }
}

// Whether a sign-in can start under this configuration and these settings; else why not.
Result<void> CheckStart(const SignInConfiguration* configuration, const OAuthSettings& settings) {
    // Comes first, because the checks after it dereference the pointer.
    if (configuration == nullptr) return Failure("no sign-in configuration is set");
    if (configuration->useGameSignIn)
        return Failure("game sign-in (useGameSignIn) is not available in the browser sign-in");
    if (configuration->webClientId.empty())
        return Failure("no web client ID is set in the sign-in configuration");
    if (auto endpoint = CheckEndpoint("authorization endpoint", settings.authorizationEndpoint);
        !endpoint)
        return endpoint;
    return CheckEndpoint("token endpoint", settings.tokenEndpoint);
}

}  // namespace

// Only reads the values: the endpoints are checked at each SignIn(), so a bad one shows up as a
// failed task. A timeout that does not parse is logged and leaves the default in place.
OAuthSettings OAuthSettings::From(const ConfigTable& config, Logger& log) {
    OAuthSettings settings;
    settings.authorizationEndpoint = config.Get("oauth-authorization-endpoint");
    settings.tokenEndpoint = config.Get("oauth-token-endpoint");
    settings.issuer = config.Get("oauth-issuer");
    settings.clientSecret = config.Get("oauth-client-secret");
    constexpr std::string_view kTimeout = "oauth-timeout-seconds";
    if (const auto seconds = config.GetWholeNumber(kTimeout)) {
        settings.timeout = std::chrono::seconds(*seconds);
    } else {
        log.Error("configuration: " + std::string(kTimeout) + " is \"" + config.Get(kTimeout) +
                  "\", expected " + DescribeKind(config.Kind(kTimeout)) + "; waiting " +
                  std::to_string(kDefaultTimeout.count()) + " seconds");
    }
    settings.limits = TransferLimits::From(config, log);
    return settings;
}

// One sign-in: the listener, the wait for the browser's answer and the exchange, on a thread of
// its own. The listener's thread hands the redirect's query over and waits for the page to show.
class OAuthClient::Flow {
  public:
    Flow(std::shared_ptr<SignInTask> task, const OAuthSettings& settings,
         const SignInConfiguration& configuration, WallClock clock)
        : task_(std::move(task)),
          settings_(settings),
          clientId_(configuration.webClientId),
          clock_(std::move(clock)),
          verifier_(RandomUrlSafe(kRandomBytes)),
          state_(RandomUrlSafe(kRandomBytes)),
          nonce_(RandomUrlSafe(kRandomBytes)),
          exchange_(settings.limits),
          listener_(state_, [this](std::string_view query) { return Answer(query); }),
          address_(AuthorizationAddress(
              {settings.authorizationEndpoint, clientId_, listener_.RedirectUri(),
               configuration.requestEmail ? "openid email profile" : "openid profile", state_,
               S256Challenge(verifier_), nonce_})),
          thread_([this] { Run(); }) {}

    // Run() sets the page on every path before it returns, so once this join is over the
    // listener's thread cannot still be waiting in Answer(), and the listener's destructor can
    // join it in turn.
    ~Flow() {
        Stop();
        thread_.join();
    }
    Flow(const Flow&) = delete;
    Flow& operator=(const Flow&) = delete;

    const std::shared_ptr<SignInTask>& Task() const { return task_; }
    const std::string& Address() const { return address_; }

    // From the main thread: the browser cannot show the sign-in page, so nobody can sign in on
    // it. The sign-in fails, unless it already ended.
    void BrowserFailed() {
        // The task fails before Stop() wakes Run(), which would otherwise cancel it first and lose
        // this reason.
        task_->Fail("the browser could not be opened at the sign-in page",
                    SignInTask::Fault::NoBrowser);
        Stop();
    }

    // From the main thread: the sign-in ends cancelled, unless it already ended.
    void Stop() {
        {
            // Set under the lock, so that Run() cannot check the flag, miss the change and then
            // sleep through the notification.
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        // Run() may be blocked in the token request, where the condition variable does not reach
        // it.
        exchange_.Abort();
    }

  private:
    // The listener's thread.
    RedirectPage Answer(std::string_view query) {
        std::unique_lock lock(mutex_);
        query_ = std::string(query);
        changed_.notify_all();
        // Has no timeout of its own and relies on Run() always setting a page. A redirect that
        // comes after Run() has finished finds the page there and returns at once.
        changed_.wait(lock, [this] { return page_.has_value(); });
        return *page_;
    }

    void Run() {
        std::unique_lock lock(mutex_);
        // Covers the wait for the browser only; the token exchange after it is not held to this
        // deadline.
        const auto deadline = std::chrono::steady_clock::now() + settings_.timeout;
        // Past the deadline, a browser that never came back: the user gave up on the page.
        const bool ended =
            changed_.wait_until(lock, deadline, [this] { return query_.has_value() || stopping_; });
        Outcome outcome{SignInTask::State::Canceled, {}, {}};
        // False only when the time ran out with neither a query nor a stop, so a query that
        // arrives right at the deadline still counts.
        if (!ended)
            outcome.reason = "timed out after " + std::to_string(settings_.timeout.count()) +
                             " s waiting for the browser's answer";
        if (query_ && !stopping_) {
            const std::string query = *query_;
            // The exchange runs unlocked, or Stop() would block on the mutex and never reach the
            // Abort() that ends it.
            lock.unlock();
            outcome = Conclude(query);
            lock.lock();
            // Stopped during the exchange, which then failed for that reason alone.
            if (stopping_) outcome = {SignInTask::State::Canceled, {}, {}};
        }
        // Built before the switch below, which moves the user and the reason out of the outcome.
        page_ = PageFor(outcome);
        lock.unlock();
        changed_.notify_all();
        // After a timeout or a stop no redirect has closed the port, so it is closed here.
        listener_.Stop();
        switch (outcome.state) {
            case SignInTask::State::Completed:
                task_->Complete(std::move(outcome.user));
                break;
            case SignInTask::State::Faulted:
                task_->Fail(std::move(outcome.reason));
                break;
            default:
                task_->Cancel(std::move(outcome.reason));
        }
    }

    // Turns the redirect's query into an outcome, on the Flow's thread and without the lock; the
    // members it reads are const, apart from the exchange and the listener.
    Outcome Conclude(const std::string& query) {
        const RedirectAnswer redirect =
            ReadRedirect(query, state_, {verifier_, settings_.clientSecret});
        // A denial counts as a cancellation, not a fault, and carries no reason.
        if (redirect.kind == RedirectAnswer::Kind::Denied)
            return {SignInTask::State::Canceled, {}, {}};
        // Every fault passes through here, because its reason reaches both the browser's page and
        // the task: the code, the verifier and the client secret are taken out first.
        const auto failed = [&](const std::string& reason) {
            return Outcome{
                SignInTask::State::Faulted,
                {},
                WithoutSecrets(reason, {redirect.code, verifier_, settings_.clientSecret})};
        };
        if (redirect.kind == RedirectAnswer::Kind::Failed) return failed(redirect.reason);

        // The redirect_uri must equal the one in the authorization request, so both come from the
        // listener. Values are escaped because a raw "&" or "+" would change the form's meaning.
        std::string body = "grant_type=authorization_code&code=" + PercentEncode(redirect.code) +
                           "&redirect_uri=" + PercentEncode(listener_.RedirectUri()) +
                           "&client_id=" + PercentEncode(clientId_) +
                           "&code_verifier=" + PercentEncode(verifier_);
        // A client without a secret sends no such field, rather than an empty one.
        if (!settings_.clientSecret.empty())
            body += "&client_secret=" + PercentEncode(settings_.clientSecret);
        const Result<HttpAnswer> http = exchange_.PostForm(settings_.tokenEndpoint, body);
        // Only a request that got no answer ends here; the HTTP status is handed to
        // ReadTokenResponse along with the body.
        if (!http) return failed("the token endpoint could not be reached: " + http.Error());
        const Result<std::string> token = ReadTokenResponse(
            http->status, http->body, {redirect.code, verifier_, settings_.clientSecret});
        if (!token) return failed(token.Error());
        // The nonce is the one sent in the authorization address, which ties the token to this
        // sign-in.
        Result<SignInUser> user = ReadIdToken(
            *token,
            {.clientId = clientId_, .issuer = settings_.issuer, .nonce = nonce_, .now = clock_()});
        if (!user) return failed(user.Error());
        return {SignInTask::State::Completed, *std::move(user), {}};
    }

    const std::shared_ptr<SignInTask> task_;
    const OAuthSettings settings_;
    const std::string clientId_;
    const WallClock clock_;
    const std::string verifier_;  // a secret
    const std::string state_;
    const std::string nonce_;

    // Guards query_, page_ and stopping_.
    std::mutex mutex_;
    // Shared by two waits, Run()'s for a query or a stop and Answer()'s for the page, hence
    // notify_all throughout.
    std::condition_variable changed_;
    std::optional<std::string> query_;
    std::optional<RedirectPage> page_;
    bool stopping_ = false;

    TokenExchange exchange_;
    // After what its handler uses (the lock, the query, the page), so that the listener stops
    // and its threads are joined before those go.
    LoopbackRedirect listener_;
    const std::string address_;
    // Last, so that Run() starts when every other member is built.
    std::thread thread_;
};

// An empty clock is replaced by the system's.
OAuthClient::OAuthClient(SignInService& service, OAuthSettings settings, Browser browser,
                         WallClock clock)
    : service_(service),
      settings_(std::move(settings)),
      browser_(std::move(browser)),
      clock_(clock ? std::move(clock) : [] { return std::chrono::system_clock::now(); }) {}

OAuthClient::~OAuthClient() = default;

// Problems at the start are reported through the returned task, which has then already failed.
// While a sign-in is pending, another call opens the browser again at the same address and returns
// the same task; its timeout is not renewed.
std::shared_ptr<SignInTask> OAuthClient::SignIn() {
    if (flow_ != nullptr && flow_->Task()->Status() == SignInTask::State::Pending) {
        const std::shared_ptr<SignInTask> task = flow_->Task();
        OpenBrowser();
        return task;
    }
    // Waits for the previous Flow's threads to end, and leaves flow_ null should the new one fail
    // to start.
    flow_.reset();
    auto task = std::make_shared<SignInTask>();
    const SignInConfiguration* configuration = service_.Configuration();
    if (const auto start = CheckStart(configuration, settings_); !start) {
        task->Fail(start.Error());
        return task;
    }
    try {
        // Throws when the listener gets no port or a thread cannot be started.
        flow_ = std::make_shared<Flow>(task, settings_, *configuration, clock_);
    } catch (const std::exception& error) {
        task->Fail(std::string("the sign-in could not start: ") + error.what());
        return task;
    }
    OpenBrowser();
    return task;
}

void OAuthClient::OpenBrowser() {
    // A browser that fails later is told in a later frame, when this sign-in may be gone.
    const std::weak_ptr<Flow> flow = flow_;
    // Holds the Flow weakly: a strong reference kept by the browser's callback would keep its port
    // and threads alive after SignOut().
    const auto failed = [flow] {
        if (const std::shared_ptr<Flow> live = flow.lock()) live->BrowserFailed();
    };
    if (!browser_(flow_->Address(), failed)) flow_->BrowserFailed();
}

// A sign-in still pending ends cancelled, and its threads are joined before this returns.
void OAuthClient::SignOut() {
    flow_.reset();
}

SignInPlatform::ClientFactory OAuthClients(OAuthSettings settings, Browser browser,
                                           WallClock clock) {
    // The factory keeps its own copies and copies them again for each client, so it can be called
    // more than once.
    return [settings = std::move(settings), browser = std::move(browser),
            clock = std::move(clock)](SignInPlatform& platform) {
        return std::make_unique<OAuthClient>(platform, settings, browser, clock);
    };
}

}  // namespace arbook

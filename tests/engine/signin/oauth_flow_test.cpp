// The browser sign-in against a provider on 127.0.0.1: what the provider is sent, how each of its
// answers ends the task, the listener's address and lifetime, pending sign-ins, and that no secret
// reaches any text.

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "backends/native-signin/OAuthClient.h"
#include "tests/backends/RunFrames.h"
#include "tests/engine/signin/AuthorizationServer.h"
#include "tests/support/HostileClients.h"

namespace arbook {
namespace {

using test::AuthorizationServer;
using test::Param;
using test::TestBrowser;
using State = SignInTask::State;

// The flags are positional. The last one is what the "game sign-in" case below turns on to be
// refused, so it stays false here, and requestEmail decides whether "email" is among the scopes
// asked for.
SignInConfiguration Configuration(bool requestEmail = true) {
    return {test::kClientId, true, requestEmail, false};
}

// A sign-in service with the browser sign-in as its client, and the main thread's queue.
struct Session {
    // AsBrowser() returns a function that holds a pointer to the TestBrowser, so the browser must
    // outlive the session. The tests declare the browser first, which destroys the session before
    // it.
    Session(OAuthSettings settings, TestBrowser& browser,
            std::optional<SignInConfiguration> configuration = Configuration())
        : Session(std::move(settings), browser.AsBrowser(), std::move(configuration)) {}
    // The clock stands still at kNow, so an ID token's exp is compared with the tests' time and
    // not the machine's: kNow + 3600 is still good, kNow - 3600 has expired, whenever the test
    // runs.
    Session(OAuthSettings settings, Browser browser,
            std::optional<SignInConfiguration> configuration = Configuration())
        : platform(OAuthClients(std::move(settings), std::move(browser), test::FixedClock())) {
        // With std::nullopt the platform is left without any configuration, which is a case of its
        // own and not the same as a configuration with empty fields.
        if (configuration)
            platform.SetConfiguration(std::make_shared<SignInConfiguration>(*configuration));
    }
    SignInClient& Client() { return platform.DefaultInstance(); }

    // Runs the queue, as the frame loop does, until the task's continuation ran; false when it
    // never did.
    bool RunUntilDone(const std::shared_ptr<SignInTask>& task) {
        // Shared with the continuation and not a local taken by reference: when the wait runs out,
        // this method returns while the continuation may still be queued, and it would then write
        // to a variable that is gone.
        auto done = std::make_shared<bool>(false);
        // The continuation is posted to the main thread's queue, so it runs only inside
        // RunPosted() below. It also arrives for a task that has already ended, which the sign-out
        // test relies on.
        task->ContinueWith([done](const auto&) { *done = true; }, platform.MainThread());
        return test::RunFramesUntil([this] { platform.RunPosted(); }, [&] { return *done; },
                                    std::chrono::seconds(30)) > 0;
    }

    SignInPlatform platform;
};

// Whether something accepts a TCP connection at the address.
bool Accepts(const std::string& ip, int port) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, ip.c_str(), &address.sin_addr);
    // A connection tells that somebody listens at the address, but not who. That is enough to show
    // that an outside address is refused while the listener is known to be open.
    const bool connected =
        ::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(sock);
    return connected;
}

// A socket listening at the port, as the kernel lists it in /proc/net/tcp and tcp6: its local
// address (hex, as the kernel stores it) and its inode.
struct Listener {
    std::string address;
    std::string inode;
};

// Finds listeners by reading the kernel's tables and not by connecting, so the listener under test
// sees no extra connection and the exact address it is bound to can be checked.
std::vector<Listener> ListenersAt(int port) {
    char portHex[8];
    // The tables write a port as four upper-case hex digits, so 8080 is looked for as "1F90" and
    // port 80 as "0050". Without the padding or the upper case the text comparison below would
    // miss it.
    std::snprintf(portHex, sizeof(portHex), "%04X", static_cast<unsigned>(port));
    std::vector<Listener> found;
    // Both tables are read because a socket listening on the IPv6 wildcard address may take IPv4
    // connections too, yet is listed only in tcp6. A table that cannot be opened simply adds
    // nothing.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            // The columns are split at white space, so the pairs joined by a colon, such as the
            // two queue sizes, count as one field each. Every field up to the inode has to be read
            // to keep the count right.
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                timeout >> inode;
            const std::size_t colon = local.find(':');
            // State 0A is LISTEN. Connections already accepted by a listener have the same local
            // port but another state, and must not count as listeners.
            if (state == "0A" && local.substr(colon + 1) == portHex)
                found.push_back({local.substr(0, colon), inode});
        }
    }
    return found;
}

// The local addresses of the sockets listening at the port.
std::set<std::string> ListeningAt(int port) {
    // Sockets bound to the same address fall together here. What matters to the caller is the
    // complete set, in which a second listener on a wider address would show.
    std::set<std::string> addresses;
    for (const Listener& listener : ListenersAt(port)) addresses.insert(listener.address);
    return addresses;
}

// Whether a socket of this very process listens at the port: the listener of a sign-in that has
// ended is closed, whatever another program, or another test run beside this one, has bound to
// the port since (a bare connect would reach that one too).
bool ListensHere(int port) {
    // The kernel's table does not name a process, but it gives each socket's inode, and
    // /proc/self/fd names the inodes this process holds. A listener is ours when its inode is in
    // both.
    std::set<std::string> inodes;
    for (const Listener& listener : ListenersAt(port)) inodes.insert(listener.inode);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        // Other threads open and close descriptors during this walk, so one may vanish between
        // being listed and being read. With the error code that gives an empty path, which matches
        // nothing, where the other overload would throw.
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        // A socket's link reads "socket:[12345]". The prefix is 8 characters, and prefix and
        // closing bracket together are 9, so of these 14 characters the 5 from position 8 are
        // taken: "12345".
        if (target.starts_with("socket:[") &&
            inodes.count(target.substr(8, target.size() - 9)) != 0)
            return true;
    }
    return false;
}

// This machine's IPv4 addresses outside 127.0.0.0/8.
std::vector<std::string> OtherLocalAddresses() {
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    // When the interfaces cannot be listed, or there are none besides loopback, the result is
    // empty and the caller's loop has no address to try.
    if (::getifaddrs(&list) != 0) return addresses;
    for (const ifaddrs* each = list; each != nullptr; each = each->ifa_next) {
        // An interface without an address is listed with a null ifa_addr, so that is tested before
        // the family is read. The cast below is valid only for AF_INET.
        if (each->ifa_addr == nullptr || each->ifa_addr->sa_family != AF_INET) continue;
        const auto* ip = reinterpret_cast<const sockaddr_in*>(each->ifa_addr);
        if ((ntohl(ip->sin_addr.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN];
        // inet_ntop returns the buffer it was given, and the vector builds a string of its own
        // from it before the buffer goes out of scope.
        addresses.emplace_back(::inet_ntop(AF_INET, &ip->sin_addr, text, sizeof(text)));
    }
    ::freeifaddrs(list);
    return addresses;
}

int ListenerPort(const std::string& authorizationAddress) {
    return test::PortOf(Param(test::QueryOf(authorizationAddress), "redirect_uri"));
}

// These are the characters that RFC 7636 allows in a code verifier. An empty text passes too, so
// the length is checked separately.
bool Unreserved(const std::string& text) {
    return text.find_first_not_of(
               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
               "0123456789-._~") == std::string::npos;
}

class OAuthFlowTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so no request is carried over from another
    // test. The tests that loop over cases and count requests make a server per case for the same
    // reason.
    AuthorizationServer provider;
};

TEST_F(OAuthFlowTest, SignsInWithTheUserOfTheCheckedIdToken) {
    TestBrowser browser;
    Session session(provider.Settings(), browser);
    const auto task = session.Client().SignIn();
    // The browser's thread may already be on its way, but the main thread's queue has not been run
    // since SignIn(), and the task is expected to be pending still.
    EXPECT_EQ(task->Status(), State::Pending);
    ASSERT_TRUE(session.RunUntilDone(task));

    ASSERT_EQ(task->Status(), State::Completed) << task->Exception();
    EXPECT_EQ(task->Result().displayName, u"Asha Rao");
    EXPECT_EQ(task->Result().email, u"asha@example.com");
    EXPECT_EQ(task->Result().imageUrl, "https://lh3.example/a/asha.png");
    // Visits() joins the browser's threads. The task can end before the browser has read the whole
    // page, so the page is looked at only after this.
    const auto visits = browser.Visits();
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].authorizationStatus, 302);
    EXPECT_EQ(visits[0].pageStatus, 200);
    EXPECT_NE(visits[0].page.find("You are signed in."), std::string::npos) << visits[0].page;
}

TEST_F(OAuthFlowTest, TheProviderIsSentAProofOfTheVerifierAndTheSecretOnlyWhenThereIsOne) {
    struct Case {
        const char* name;
        bool requestEmail;
        std::string secret;
        std::string scope;
    };
    const Case cases[] = {
        {"e-mail, no secret", true, "", "openid email profile"},
        {"no e-mail, a secret", false, test::kClientSecret, "openid profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AuthorizationServer server;
        TestBrowser browser;
        OAuthSettings settings = server.Settings();
        // Set for both cases: an empty secret is how the settings say that there is none, and the
        // last two checks of the loop tell the two apart.
        settings.clientSecret = c.secret;
        Session session(settings, browser, Configuration(c.requestEmail));
        const auto task = session.Client().SignIn();
        ASSERT_TRUE(session.RunUntilDone(task));
        EXPECT_EQ(task->Status(), State::Completed) << task->Exception();

        const auto authorizations = server.Authorizations();
        const auto tokens = server.TokenRequests();
        ASSERT_EQ(authorizations.size(), 1u);
        ASSERT_EQ(tokens.size(), 1u);
        const httplib::Params& asked = authorizations[0];
        const httplib::Params& exchanged = tokens[0];
        EXPECT_EQ(Param(asked, "response_type"), "code");
        EXPECT_EQ(Param(asked, "client_id"), test::kClientId);
        EXPECT_EQ(Param(asked, "scope"), c.scope);
        EXPECT_EQ(Param(asked, "code_challenge_method"), "S256");
        const std::string redirectUri = Param(asked, "redirect_uri");
        EXPECT_TRUE(redirectUri.starts_with("http://127.0.0.1:")) << redirectUri;
        EXPECT_TRUE(redirectUri.ends_with("/oauth2/callback")) << redirectUri;
        EXPECT_GE(Param(asked, "state").size(), 22u);  // 128 bits in base64url
        EXPECT_FALSE(Param(asked, "nonce").empty());

        EXPECT_EQ(Param(exchanged, "grant_type"), "authorization_code");
        EXPECT_EQ(Param(exchanged, "code"), test::kCode);
        // OAuth requires the redirect address of the token request to be the one the authorization
        // request named, so it is compared with that one, port included, and not with a pattern.
        EXPECT_EQ(Param(exchanged, "redirect_uri"), redirectUri);
        EXPECT_EQ(Param(exchanged, "client_id"), test::kClientId);
        const std::string verifier = Param(exchanged, "code_verifier");
        // RFC 7636 allows a verifier of 43 to 128 characters. The lower bound is what 32 random
        // bytes give in base64url without padding.
        EXPECT_GE(verifier.size(), 43u);
        EXPECT_LE(verifier.size(), 128u);
        EXPECT_TRUE(Unreserved(verifier)) << verifier;
        // This ties the two requests together: the first carried only the SHA-256 of the verifier,
        // the second carries the verifier itself. The digest is computed here with the tests' own
        // base64url.
        EXPECT_EQ(test::Sha256Base64Url(verifier), Param(asked, "code_challenge"));
        // Counted, because Param() gives an empty text both for a parameter that is absent and for
        // one sent empty. Without a secret the parameter must not be sent at all.
        EXPECT_EQ(exchanged.count("client_secret"), c.secret.empty() ? 0u : 1u);
        EXPECT_EQ(Param(exchanged, "client_secret"), c.secret);
    }
}

TEST_F(OAuthFlowTest, EachAnswerOfTheProviderEndsTheTaskItsWayWithoutASecretInAnyText) {
    using Redirect = AuthorizationServer::Redirect;
    using Answerer = AuthorizationServer::Answerer;
    // Starts from claims the client accepts, with the nonce of this very sign-in, and changes one
    // thing. The failure can then come only from the change under test and not from, say, a nonce
    // that never matched.
    const auto claims = [](auto change) -> Answerer {
        return [change](const httplib::Params& authorization, const httplib::Request&) {
            nlohmann::json good = test::GoodClaims(Param(authorization, "nonce"));
            change(good);
            return test::TokenReply{200, test::TokenBody(good)};
        };
    };
    const auto reply = [](int status, std::string body) -> Answerer {
        return [status, body](const httplib::Params&, const httplib::Request&) {
            return test::TokenReply{status, body};
        };
    };
    // For tokens that Jwt() cannot produce because it encodes whole JSON values: one with a
    // character outside the base64url alphabet, and one whose claims break off in the middle of a
    // string.
    const auto idToken = [](std::string token) -> Answerer {
        return [token](const httplib::Params&, const httplib::Request&) {
            return test::TokenReply{
                200,
                nlohmann::json{{"access_token", test::kAccessToken}, {"id_token", token}}.dump()};
        };
    };
    // An empty reason is found in any text, so the case of the user's refusal is decided by its
    // state and its page alone.
    struct Case {
        const char* name;
        Redirect redirect;
        Answerer answer;  // none: the provider's usual good answer
        State state;
        std::string reason;  // a part of the exception text
        std::string page;    // a part of the page the browser shows
    };
    const Case cases[] = {
        {"the user refuses", Redirect::Denied, {}, State::Canceled, "", "cancelled"},
        {"the provider's error",
         Redirect::Error,
         {},
         State::Faulted,
         "the sign-in was refused: invalid_scope (Some requested scopes are invalid)",
         "failed"},
        {"the token endpoint's error", Redirect::Code,
         reply(400, R"({"error": "invalid_grant", "error_description": "Bad Request"})"),
         State::Faulted, "refused the code: invalid_grant (Bad Request)", "invalid_grant"},
        {"an error that repeats the request's secrets", Redirect::Code,
         [](const httplib::Params&, const httplib::Request& request) {
             // The server can repeat the verifier only by taking it from the request, since it is
             // new for every sign-in. The expected reason stops right before the repeated values,
             // so it holds whatever the client puts in their place.
             const std::string repeated = Param(request.params, "code") + " with " +
                                          Param(request.params, "code_verifier") + " and " +
                                          Param(request.params, "client_secret");
             return test::TokenReply{400,
                                     nlohmann::json{{"error", "invalid_request"},
                                                    {"error_description", "cannot use " + repeated}}
                                         .dump()};
         },
         State::Faulted, "invalid_request (cannot use ", "invalid_request"},
        {"an error that repeats the verifier where the quote is cut", Redirect::Code,
         [](const httplib::Params&, const httplib::Request& request) {
             // The dots put the verifier at position 190 of the description. A quote cut at 200
             // characters or later, but inside the verifier, would hold its first ten characters
             // without the whole, and a search for the whole value alone would not see that.
             const std::string description =
                 std::string(190, '.') + Param(request.params, "code_verifier");
             return test::TokenReply{
                 400, nlohmann::json{{"error", "invalid_grant"}, {"error_description", description}}
                          .dump()};
         },
         State::Faulted, "invalid_grant (....", "invalid_grant"},
        {"an ID token for another audience besides the client", Redirect::Code,
         claims([](nlohmann::json& c) {
             // Two plain strings in braces make a JSON array, not an object. The client is one of
             // the two audiences, so a check that merely looks for it in the list would let this
             // token pass.
             c["aud"] = {"evil", test::kClientId};
         }),
         State::Faulted, "other audiences besides this client (aud)", "(aud)"},
        {"HTTP 500", Redirect::Code, reply(500, "<html>Internal error</html>"), State::Faulted,
         "the token endpoint answered HTTP 500", "HTTP 500"},
        {"no ID token", Redirect::Code,
         reply(200, nlohmann::json{{"access_token", test::kAccessToken}}.dump()), State::Faulted,
         "no ID token", "no ID token"},
        {"another audience", Redirect::Code,
         claims([](nlohmann::json& c) { c["aud"] = "someone-else.apps.googleusercontent.com"; }),
         State::Faulted, "(aud)", "(aud)"},
        {"another issuer", Redirect::Code,
         claims([](nlohmann::json& c) { c["iss"] = "https://accounts.example"; }), State::Faulted,
         "(iss)", "(iss)"},
        {"expired", Redirect::Code, claims([](nlohmann::json& c) { c["exp"] = test::kNow - 3600; }),
         State::Faulted, "has expired (exp)", "(exp)"},
        {"another nonce", Redirect::Code,
         claims([](nlohmann::json& c) { c["nonce"] = "n-0S6_WzA2Mj"; }), State::Faulted,
         "nonce does not match", "nonce"},
        {"broken base64", Redirect::Code, idToken(test::Base64Url("{}") + ".eyJpc3Mi*Oi.c2ln"),
         State::Faulted, "claims are not base64url", "base64url"},
        {"broken JSON", Redirect::Code,
         idToken(test::Base64Url("{}") + "." + test::Base64Url(R"({"iss": "https://acc)") +
                 ".c2ln"),
         State::Faulted, "claims are not a JSON object", "JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AuthorizationServer server;
        server.SetRedirect(c.redirect);
        // Without an answer of its own a case keeps the server's default one. Setting an empty
        // function would make the token endpoint throw when it is called.
        if (c.answer) server.SetAnswer(c.answer);
        TestBrowser browser;
        OAuthSettings settings = server.Settings();
        // Every case has a secret, so the case that repeats it has something to repeat and each
        // text can be searched for it.
        settings.clientSecret = test::kClientSecret;

        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Declared outside the block because it is examined after the session is gone. The
        // captured output is taken after the block for a like reason: what the session writes
        // while it is being destroyed is searched too.
        std::shared_ptr<SignInTask> task;
        {
            Session session(settings, browser);
            task = session.Client().SignIn();
            EXPECT_TRUE(session.RunUntilDone(task));
        }
        const std::string output =
            testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

        EXPECT_EQ(task->Status(), c.state) << task->Exception();
        EXPECT_NE(task->Exception().find(c.reason), std::string::npos) << task->Exception();
        // A refusal is the user's own: no reason of the client's.
        EXPECT_EQ(task->CancelReason(), "");
        const auto visits = browser.Visits();
        ASSERT_EQ(visits.size(), 1u);
        EXPECT_NE(visits[0].page.find(c.page), std::string::npos) << visits[0].page;

        std::vector<std::string> secrets = {test::kCode, test::kAccessToken, test::kClientSecret};
        // A refused authorization never reaches the token endpoint, so this list and the replies
        // are then empty and only the three fixed values are searched for.
        for (const auto& request : server.TokenRequests())
            secrets.push_back(Param(request, "code_verifier"));
        for (const auto& sent : server.Replies()) {
            // Parsing without exceptions: a body such as the HTML of the HTTP 500 case gives a
            // discarded value, which is no object and is passed over by the next test.
            const auto body = nlohmann::json::parse(sent.body, nullptr, false);
            if (body.is_object() && body.contains("id_token") && body["id_token"].is_string())
                secrets.push_back(body["id_token"]);
        }
        // Neither a secret nor its beginning, which a quote cut short could leave.
        for (const std::string& secret : secrets) {
            // An empty text is found everywhere, so an empty secret would make every search below
            // report a leak. It would also mean that a token request came without its verifier.
            ASSERT_FALSE(secret.empty());
            for (const std::string& text : {task->Exception(), visits[0].page, output})
                for (const std::string_view part :
                     {std::string_view(secret).substr(0, 10), std::string_view(secret)})
                    EXPECT_EQ(text.find(part), std::string::npos) << part << " in: " << text;
        }
    }
}

TEST_F(OAuthFlowTest, ATokenEndpointThatCannotBeReachedFailsTheSignIn) {
    TestBrowser browser;
    // Only the token endpoint is replaced. The authorization endpoint still works, so the browser
    // comes back with a code and the failure arises in the exchange, while a page is waiting to be
    // answered.
    OAuthSettings settings = provider.Settings();
    // Port 1 on loopback: nothing listens there, so the connection is refused at once.
    settings.tokenEndpoint = "http://127.0.0.1:1/token";
    Session session(settings, browser);
    const auto task = session.Client().SignIn();
    ASSERT_TRUE(session.RunUntilDone(task));
    EXPECT_EQ(task->Status(), State::Faulted);
    EXPECT_NE(task->Exception().find("the token endpoint could not be reached"), std::string::npos)
        << task->Exception();
    const auto visits = browser.Visits();
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_NE(visits[0].page.find("could not be reached"), std::string::npos) << visits[0].page;
}

TEST_F(OAuthFlowTest, TheListenerIsOnLoopbackOnlyAnswers404ToOtherPathsAndClosesAfterTheRedirect) {
    // This browser never visits, so the first sign-in stays pending and its listener open for as
    // long as the checks below need it.
    TestBrowser idle(TestBrowser::Mode::Ignore);
    Session waiting(provider.Settings(), idle);
    const auto pending = waiting.Client().SignIn();
    ASSERT_EQ(idle.Addresses().size(), 1u);
    const int waitingPort = ListenerPort(idle.Addresses()[0]);
    EXPECT_EQ(ListeningAt(waitingPort), std::set<std::string>{"0100007F"});
    for (const std::string& other : OtherLocalAddresses()) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(Accepts(other, waitingPort));
    }
    EXPECT_TRUE(Accepts("127.0.0.1", waitingPort));
    EXPECT_TRUE(ListensHere(waitingPort)) << "the listener is a socket of this process";

    // A second sign-in against the same provider while the first still waits, each with its own
    // listener. The favicon request reaches the listener before the redirect does, and its 404
    // must not end the sign-in.
    TestBrowser browser(TestBrowser::Mode::FaviconFirst);
    Session session(provider.Settings(), browser);
    const auto task = session.Client().SignIn();
    ASSERT_TRUE(session.RunUntilDone(task));
    EXPECT_EQ(task->Status(), State::Completed) << task->Exception();
    const auto visits = browser.Visits();
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].faviconStatus, 404);
    EXPECT_EQ(visits[0].pageStatus, 200);
    // The session is still alive here, so the listener was closed by the end of the sign-in and
    // not by the client's destruction.
    EXPECT_FALSE(ListensHere(ListenerPort(browser.Addresses()[0])));
}

TEST_F(OAuthFlowTest, ABrowserThatNeverComesBackIsCancelledAfterTheTimeout) {
    TestBrowser browser(TestBrowser::Mode::Ignore);
    // One second keeps the test short and is far below the 30 seconds RunUntilDone() waits, so the
    // sign-in's own timeout is what ends the task.
    Session session(provider.Settings(std::chrono::seconds(1)), browser);
    const auto task = session.Client().SignIn();
    ASSERT_TRUE(session.RunUntilDone(task));
    EXPECT_EQ(task->Status(), State::Canceled);
    EXPECT_EQ(task->CancelReason(), "timed out after 1 s waiting for the browser's answer");
    EXPECT_FALSE(ListensHere(ListenerPort(browser.Addresses()[0])));
    EXPECT_TRUE(provider.TokenRequests().empty());
}

TEST_F(OAuthFlowTest, ASignInWhilePendingReopensTheBrowserOnTheSameTaskUntilSignOutCancelsIt) {
    TestBrowser browser(TestBrowser::Mode::Ignore);
    Session session(provider.Settings(), browser);
    const auto first = session.Client().SignIn();
    const auto second = session.Client().SignIn();
    EXPECT_EQ(first, second);
    const auto addresses = browser.Addresses();
    ASSERT_EQ(addresses.size(), 2u);
    // The same address means the same port, state and nonce: the second call shows the pending
    // sign-in again and does not start another one beside it.
    EXPECT_EQ(addresses[0], addresses[1]);

    int continued = 0;
    // Registered before SignOut(), to show that the task is canceled at once while its
    // continuation still waits for the queue. RunUntilDone() then runs the queue, and the count
    // shows that it ran once.
    first->ContinueWith([&continued](const auto&) { ++continued; }, session.platform.MainThread());
    session.Client().SignOut();
    EXPECT_EQ(first->Status(), State::Canceled);
    EXPECT_EQ(first->CancelReason(), "");  // the app's own doing, no timeout
    ASSERT_TRUE(session.RunUntilDone(second));
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(ListensHere(ListenerPort(addresses[0])));

    // A new sign-in after that starts afresh, under a new state.
    const auto third = session.Client().SignIn();
    // The first task is still held here, so a new task cannot sit at its address, and different
    // pointers do mean different tasks.
    EXPECT_NE(third, first);
    EXPECT_EQ(third->Status(), State::Pending);
    ASSERT_EQ(browser.Addresses().size(), 3u);
    EXPECT_NE(Param(test::QueryOf(browser.Addresses()[2]), "state"),
              Param(test::QueryOf(addresses[0]), "state"));
}

TEST_F(OAuthFlowTest, DestroyingTheClientCancelsAPendingSignInWhereverItWaits) {
    struct Case {
        const char* name;
        bool exchanging;  // the token endpoint holds its answer; else the browser never comes back
    };
    for (const Case c : {Case{"for the browser", false}, Case{"for the token endpoint", true}}) {
        SCOPED_TRACE(c.name);
        AuthorizationServer server;
        // Held before the browser exists, since the token request may arrive any moment after
        // SignIn().
        if (c.exchanging) server.Hold();
        TestBrowser browser(c.exchanging ? TestBrowser::Mode::Visit : TestBrowser::Mode::Ignore);
        SignInPlatform platform({});
        platform.SetConfiguration(std::make_shared<SignInConfiguration>(Configuration()));
        // Made directly and not through DefaultInstance(), so that the client can be destroyed on
        // its own while its platform lives on.
        auto client = std::make_unique<OAuthClient>(platform, server.Settings(),
                                                    browser.AsBrowser(), test::FixedClock());
        const auto task = client->SignIn();
        if (c.exchanging) {
            // Without this wait the client might be destroyed while the browser is still on its
            // way, and both cases would test the same thing.
            ASSERT_TRUE(server.AwaitTokenRequest());
        }
        // The token endpoint is still holding its answer and is released only below, so a
        // destructor that waited for that answer would not get it in time. The task must be
        // canceled right after, without the queue being run.
        client.reset();
        EXPECT_EQ(task->Status(), State::Canceled);
        server.Release();
        if (c.exchanging) {
            // The browser was waiting at the listener for its page during the exchange. It must
            // still be given one that says the sign-in was cancelled, not a dropped connection.
            const auto visits = browser.Visits();
            ASSERT_EQ(visits.size(), 1u);
            EXPECT_NE(visits[0].page.find("cancelled"), std::string::npos) << visits[0].page;
        }
    }
}

TEST_F(OAuthFlowTest, AConfigurationTheClientCannotFollowFailsTheTaskWithoutABrowser) {
    struct Case {
        const char* name;
        std::optional<SignInConfiguration> configuration;
        std::string authorizationEndpoint;  // empty: the provider's
        std::string tokenEndpoint;
        std::string reason;
    };
    const Case cases[] = {
        {"no configuration", std::nullopt, "", "", "no sign-in configuration"},
        {"game sign-in", SignInConfiguration{test::kClientId, true, true, true}, "", "",
         "useGameSignIn"},
        {"no client ID", SignInConfiguration{"", true, true, false}, "", "", "no web client ID"},
        {"an authorization endpoint over http", Configuration(),
         "http://accounts.example/o/oauth2/v2/auth", "",
         "the authorization endpoint must be an https"},
        {"a token endpoint over http", Configuration(), "", "http://192.0.2.7/token",
         "the token endpoint must be an https"},
        {"a token endpoint that is no address", Configuration(), "", "token endpoint",
         "the token endpoint is not a web address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBrowser browser(TestBrowser::Mode::Ignore);
        OAuthSettings settings = provider.Settings();
        if (!c.authorizationEndpoint.empty())
            settings.authorizationEndpoint = c.authorizationEndpoint;
        if (!c.tokenEndpoint.empty()) settings.tokenEndpoint = c.tokenEndpoint;
        Session session(settings, browser, c.configuration);
        const auto task = session.Client().SignIn();
        // A configuration error is not thrown by SignIn(): it comes as a task that has failed, and
        // its continuation arrives through the queue like any other.
        ASSERT_TRUE(session.RunUntilDone(task));
        EXPECT_EQ(task->Status(), State::Faulted);
        EXPECT_NE(task->Exception().find(c.reason), std::string::npos) << task->Exception();
        // All of it is checked before the browser opens, the token endpoint included, although
        // that is needed only after the browser has come back.
        EXPECT_TRUE(browser.Addresses().empty());
    }
}

// A browser that, before its own visit, lets others at the listener: `before` runs with the
// listener's port and the redirect address the provider was asked to send the browser back to.
class CrowdedBrowser {
  public:
    using Before = std::function<void(int port, const std::string& redirectUri)>;
    explicit CrowdedBrowser(Before before) : before_(std::move(before)) {}
    // Destroying a std::thread that was not joined ends the program, and the thread uses the
    // members of this object, so it is joined even when a test leaves early.
    ~CrowdedBrowser() {
        if (thread_.joinable()) thread_.join();
    }
    Browser AsBrowser() {
        return [this](const std::string& address, OpenFailed /*failed*/) {
            // There is room for one thread, and assigning over a running one would end the
            // program, so this browser serves a single opening.
            thread_ = std::thread([this, address] {
                const std::string redirectUri = Param(test::QueryOf(address), "redirect_uri");
                // Runs to its end on the browser's thread before the real visit starts, so
                // whatever it sends or opens is at the listener ahead of the genuine redirect.
                before_(test::PortOf(redirectUri), redirectUri);
                const test::Fetched authorization = test::Fetch(address);
                page_ = test::Fetch(authorization.location);
            });
            return true;
        };
    }
    // Waits for the browser's visit to end; what it showed.
    test::Fetched Page() {
        // The page is written by the browser's thread without a lock, and the join is what makes
        // reading it here correct. A second call finds nothing to join and returns the same page.
        if (thread_.joinable()) thread_.join();
        return page_;
    }

  private:
    Before before_;
    test::Fetched page_;
    std::thread thread_;
};

// Sends one request to the listener as a raw socket writes it; the status it got, 0 for none.
int Send(int port, const std::string& request) {
    const std::string answer = test::Exchange(port, request);
    // "HTTP/1.1 " has 9 characters, so atoi starts at the status and stops at the space after it:
    // "HTTP/1.1 403 Forbidden" gives 403.
    return answer.starts_with("HTTP/1.1 ") ? std::atoi(answer.c_str() + 9) : 0;
}

TEST_F(OAuthFlowTest, RedirectsWithoutTheStateOrForAnotherHostAreTurnedAwayAndTheRealOneSignsIn) {
    // Filled on the browser's thread, so it is declared before the browser, whose destructor joins
    // that thread, and is read only after Page() has joined it.
    std::vector<int> statuses;
    CrowdedBrowser browser([&statuses](int port, const std::string&) {
        const std::string here = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
        for (const std::string& request : std::vector<std::string>{
                 // A page that found the port, through a name of its own.
                 "GET /oauth2/callback?state=attacker HTTP/1.1\r\nHost: evil.example\r\n\r\n",
                 "GET /oauth2/callback?code=x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                 "GET /oauth2/callback?code=x HTTP/1.1\r\n" + here + here + "\r\n",
                 "GET /oauth2/callback?code=x HTTP/1.1\r\n\r\n",
                 // Another local process, at the right address.
                 "GET /oauth2/callback?code=x&state=attacker HTTP/1.1\r\n" + here + "\r\n",
                 "GET /oauth2/callback?error=access_denied HTTP/1.1\r\n" + here + "\r\n",
             })
            statuses.push_back(Send(port, request));
    });
    Session session(provider.Settings(), browser.AsBrowser());
    const auto task = session.Client().SignIn();
    ASSERT_TRUE(session.RunUntilDone(task));
    // None of the requests before the real one may end the sign-in, not even the last, which
    // reports a refusal but carries no state.
    EXPECT_EQ(task->Status(), State::Completed) << task->Exception();
    const test::Fetched page = browser.Page();
    // In the order they were sent: four with a Host that is foreign, lacks the port, is given
    // twice or is missing get 403; the two with the right Host but a wrong or absent state get
    // 400.
    EXPECT_EQ(statuses, (std::vector<int>{403, 403, 403, 403, 400, 400}));
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("You are signed in."), std::string::npos);
}

TEST_F(OAuthFlowTest, TheRedirectIsServedWhileClientsStallAndNoneOfThemHoldsUpTheEnd) {
    struct Case {
        const char* name;
        int connections;
        std::string start;
    };
    const Case cases[] = {
        {"more tricklers than a pool of threads", 64, "GET /oauth2/callback HTTP/1.1\r\nX-A: "},
        {"hundreds of idle connections", 600, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These are used by reference on the browser's thread and the trickling thread, so they
        // are declared before the browser and outlive it.
        std::unique_ptr<test::Tricklers> tricklers;
        std::atomic<bool> over = false;
        std::atomic<int> rounds = 0;
        std::thread trickling;
        CrowdedBrowser browser([&](int port, const std::string&) {
            // All connections are opened before the browser's real visit, so the redirect has to
            // be served while they are already there.
            tricklers = std::make_unique<test::Tricklers>(port, c.connections, c.start);
            // Each byte long before a wait for the next runs out; for 40 s at most.
            trickling = std::thread([&] {
                while (!over && ++rounds < 2000) {
                    // The idle connections send nothing at all. Their loop only counts the rounds,
                    // so that the time limit applies to them as well.
                    if (!c.start.empty()) tricklers->Trickle();
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
        });
        {
            // The inner block makes the session's destruction part of the test: it has to finish
            // while the clients are still connected and stalling.
            Session session(provider.Settings(), browser.AsBrowser());
            const auto task = session.Client().SignIn();
            EXPECT_TRUE(session.RunUntilDone(task));
            EXPECT_EQ(task->Status(), State::Completed) << task->Exception();
        }
        // The session and its listener are gone while the clients still stall.
        over = true;
        trickling.join();
        // The loop ends either because the test set the flag or after 2000 rounds of 20 ms. Fewer
        // rounds show that the session was done while the clients still stalled, and not because
        // they had given up.
        EXPECT_LT(rounds, 2000);
        EXPECT_EQ(browser.Page().status, 200);
    }
}

TEST_F(OAuthFlowTest, HeadersWithoutEndAreRefusedBeforeTheyAreAllSent) {
    // 8 MiB, far more than headers need. It bounds the test if the listener keeps on reading.
    constexpr std::size_t kMost = 8 << 20;
    test::Flooded flooded;
    CrowdedBrowser browser([&flooded](int port, const std::string&) {
        // Each header line has 1007 bytes: 5 for the name, 1000 letters and 2 for the line end. No
        // line is too long by itself, and the empty line that would end the headers is not among
        // what is passed.
        flooded = test::Flood(
            port,
            "GET /oauth2/callback HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n",
            "X-A: " + std::string(1000, 'a') + "\r\n", kMost);
    });
    Session session(provider.Settings(), browser.AsBrowser());
    const auto task = session.Client().SignIn();
    ASSERT_TRUE(session.RunUntilDone(task));
    EXPECT_EQ(task->Status(), State::Completed) << task->Exception();
    // Less than the whole was sent, so the listener answered while the headers were still coming
    // and did not collect them first. Status 431 means that the header fields are too large.
    EXPECT_LT(flooded.sent, kMost);
    EXPECT_TRUE(flooded.answer.starts_with("HTTP/1.1 431 ")) << flooded.answer;
}

}  // namespace
}  // namespace arbook

// `arbook signin` through a browser that is a program, as the url-opener setting names one, and
// `arbook config` showing whether the client secret is set.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <sstream>

#include "app/Commands.h"
#include "tests/engine/signin/AuthorizationServer.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

using Redirect = test::AuthorizationServer::Redirect;

// A browser as a program: it visits the address and follows the provider's redirect to the
// listener, as xdg-open's browser would.
std::string WriteBrowser(const std::filesystem::path& folder) {
    // The program goes into the test's own data folder, so each case has a browser of its own.
    const auto program = folder / "browser";
    // `exec` lets curl replace the shell, `--location` carries the visit on from the provider to
    // the listener, and `--max-time 20` ends a visit that hangs. The quotes around `$1` keep the
    // address in one piece, `&` and all. The mode set afterwards gives the owner the execute bit,
    // without which the script could not be started by its path.
    test::WriteFile(program,
                    "#!/bin/sh\nexec curl --silent --location --max-time 20 --output /dev/null "
                    "\"$1\"\n");
    ::chmod(program.c_str(), 0700);
    return program.string();
}

// Runs the whole command in-process, once per case. The output is checked at its start and its end
// only, because the query of the printed address differs from run to run.
TEST(SignInCommand, PrintsWhoSignedInOrWhyNotAndNoSecret) {
    // `Browses` gets the curl script as its opener. The other two get the program `true`, which
    // exits with success and visits nothing; they differ in what ends the wait, the one-second
    // limit or the stop flag.
    enum class User { Browses, WalksAway, PressesCtrlC };
    struct Case {
        const char* name;
        Redirect redirect;
        User user;
        bool placeholder;  // the client ID left at its built-in placeholder
        int exitCode;
        std::string printed;
    };
    // Exit code 0 goes with a completed sign-in alone; a refusal, a stop and a timeout all give 1
    // and a line that starts with "cancelled".
    const Case cases[] = {
        {"signed in", Redirect::Code, User::Browses, false, 0,
         "signed in: Asha Rao <asha@example.com>\n"},
        {"refused by the user", Redirect::Denied, User::Browses, false, 1, "cancelled\n"},
        // Turned away with an error page: the sign-in goes on waiting for the right answer.
        {"another state", Redirect::WrongState, User::Browses, false, 1,
         "cancelled: timed out after 1 s waiting for the browser's answer\n"},
        {"stopped", Redirect::Code, User::PressesCtrlC, false, 1, "cancelled\n"},
        {"no answer in time", Redirect::Code, User::WalksAway, false, 1,
         "cancelled: timed out after 1 s waiting for the browser's answer\n"},
        {"the placeholder client ID", Redirect::Code, User::PressesCtrlC, true, 1, "cancelled\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder and the provider are new for each case, so settings and recorded token
        // requests do not carry over to the next one.
        test::TempFolder data;
        test::AuthorizationServer provider;
        provider.SetRedirect(c.redirect);
        // The command checks the ID token's expiry against the real clock.
        provider.SetAnswer([](const httplib::Params& authorization, const httplib::Request&) {
            // The nonce is copied from the authorization request of this very run: an ID token has
            // to repeat the nonce its client sent, so a fixed one would not do.
            nlohmann::json claims = test::GoodClaims(test::Param(authorization, "nonce"));
            claims["exp"] = std::time(nullptr) + 3600;
            return test::TokenReply{200, test::TokenBody(claims)};
        });
        RunOptions options;
        options.content = ARBOOK_CONTENT_DIR;
        options.data = data.Path();
        // The client secret is set in every case, so that the search for secrets further down has
        // something to find if the command prints it.
        options.settings = {
            "url-opener=" +
                (c.user == User::Browses ? WriteBrowser(data.Path()) : std::string("true")),
            "oauth-authorization-endpoint=" + provider.Origin() + "/auth",
            "oauth-token-endpoint=" + provider.Origin() + "/token",
            std::string("oauth-client-secret=") + test::kClientSecret,
        };
        // Leaving the setting out is what keeps the placeholder in force and brings up the warning
        // expected below.
        if (!c.placeholder)
            options.settings.push_back(std::string("oauth-web-client-id=") + test::kClientId);
        // Only the cases that must time out get the short limit. With `WrongState` the browser
        // does reach the listener, but its answer does not count, so that wait runs to the limit
        // too.
        if (c.user == User::WalksAway || c.redirect == Redirect::WrongState)
            options.settings.emplace_back("oauth-timeout-seconds=1");
        // For `PressesCtrlC` the flag is already up when the command starts, so the case needs no
        // second thread and no timing.
        std::atomic<bool> stop = c.user == User::PressesCtrlC;
        std::ostringstream out;
        EXPECT_EQ(RunSignIn(options, out, &stop), c.exitCode) << out.str();

        const std::string printed = out.str();
        // The warning has to come before the line with the address. In the other cases this is
        // empty, and the output must then begin with "signing in at" itself.
        const std::string warning =
            c.placeholder ? "warning: oauth-web-client-id is still the placeholder "
                            "arbook-placeholder.apps.googleusercontent.com: set the client ID you "
                            "registered (--set oauth-web-client-id=ID, or config.json in the data "
                            "folder)\n"
                          : "";
        EXPECT_TRUE(printed.starts_with(warning + "signing in at " + provider.Origin() + "/auth?"))
            << printed;
        EXPECT_TRUE(printed.ends_with(c.printed)) << printed;
        // The code, the token and the client secret are fixed test values, but the code verifier
        // is the client's own, so it is read back from the token requests. A run that never got
        // that far adds none. An empty entry would fail the check, since `find` reports an empty
        // string at position 0.
        std::vector<std::string> secrets = {test::kCode, test::kAccessToken, test::kClientSecret};
        for (const auto& request : provider.TokenRequests())
            secrets.push_back(test::Param(request, "code_verifier"));
        for (const std::string& secret : secrets)
            EXPECT_EQ(printed.find(secret), std::string::npos) << secret;
    }
}

// Name and address come from the token and so from outside: control characters in them must reach
// the terminal as visible escapes, not as bytes it obeys.
TEST(SignInCommand, PrintsTheNameAndAddressOfTheTokenWithNothingATerminalWouldActOn) {
    test::TempFolder data;
    test::AuthorizationServer provider;
    provider.SetAnswer([](const httplib::Params& authorization, const httplib::Request&) {
        nlohmann::json claims = test::GoodClaims(test::Param(authorization, "nonce"));
        claims["exp"] = std::time(nullptr) + 3600;
        // Holds a colour change, a window title sequence, a line break that fakes a second "signed
        // in" line, and U+009B, the one-character form of ESC [. The literal is split before `2J`
        // because a hex escape takes in every hex digit that follows, and `\x9B2` would not fit a
        // char.
        claims["name"] =
            "Asha\x1B[31m\x1B]0;owned\x07\nsigned in: Mallory\xC2\x9B"
            "2J";
        claims["email"] = "\xE2\x80\xAEmoc.elpmaxe@ahsa";
        return test::TokenReply{200, test::TokenBody(claims)};
    });
    RunOptions options;
    options.content = ARBOOK_CONTENT_DIR;
    options.data = data.Path();
    // No client secret is set here, and the sign-in must succeed without one.
    options.settings = {"url-opener=" + WriteBrowser(data.Path()),
                        "oauth-authorization-endpoint=" + provider.Origin() + "/auth",
                        "oauth-token-endpoint=" + provider.Origin() + "/token",
                        std::string("oauth-web-client-id=") + test::kClientId};
    std::atomic<bool> stop = false;
    std::ostringstream out;
    EXPECT_EQ(RunSignIn(options, out, &stop), 0) << out.str();
    // The leading line break shows that the real message starts a line of its own. The one inside
    // the name has become a backslash and an `n`, so the faked message stays in the middle of that
    // line.
    EXPECT_TRUE(out.str().ends_with(
        "\nsigned in: Asha\\u001b[31m\\u001b]0;owned\\u0007\\nsigned in: Mallory\\u009b2J "
        "<\\u202emoc.elpmaxe@ahsa>\n"))
        << out.str();
}

TEST(ConfigCommand, ShowsWhetherTheClientSecretIsSetNeverItsValue) {
    for (const bool set : {false, true}) {
        SCOPED_TRACE(set ? "set" : "not set");
        test::TempFolder data;
        RunOptions options;
        options.content = ARBOOK_CONTENT_DIR;
        options.data = data.Path();
        // In the first pass the settings stay empty, so the listing shows the built-in values.
        if (set) options.settings = {std::string("oauth-client-secret=") + test::kClientSecret};
        std::ostringstream out;
        EXPECT_EQ(ListConfiguration(options, out), 0);
        const std::string listed = out.str();
        EXPECT_NE(
            listed.find(set ? "oauth-client-secret = (set)" : "oauth-client-secret = (not set)"),
            std::string::npos)
            << listed;
        EXPECT_EQ(listed.find(test::kClientSecret), std::string::npos);
        // An ordinary setting is still listed with its value; neither pass sets this one, so 300
        // is the default.
        EXPECT_NE(listed.find("oauth-timeout-seconds = 300"), std::string::npos) << listed;
    }
}

}  // namespace
}  // namespace arbook

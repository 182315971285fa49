// arbook: the command line. Without a subcommand it opens the window on the bundled books, or,
// where there is no display, plays the bundled tour headless and prints its transcript.

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include <atomic>
#include <csignal>

#include "app/Commands.h"
#include "app/DesktopRun.h"
#include "app/Inbox.h"
#include "app/WebServer.h"
#include "engine/http/Outbox.h"

#ifndef ARBOOK_CONTENT_DIR
#error "ARBOOK_CONTENT_DIR names the bundled books"
#endif

namespace {
// Ctrl-C ends the inbox and the web server and cancels a sign-in, each with its own last words.
std::atomic<bool> stopRequested{false};
// Does nothing but store to the atomic, because a signal handler may interrupt code at any point,
// where locking, allocating or printing could deadlock. The commands that are handed
// &stopRequested do the actual ending.
extern "C" void RequestStop(int /*signal*/) {
    stopRequested = true;
}
}  // namespace

// Works in two stages: it binds every option to a local variable, then parses once and dispatches
// on which subcommand was given. CLI11 writes through references to these locals, so they must
// stay declared in this scope, ahead of the parse.
int main(int argc, char** argv) {
    using arbook::RunOptions;
    CLI::App app{
        "arbook: augmented-reality companion to three printed children's books, in English and "
        "Hindi.\nWithout a subcommand it plays the bundled tour and prints what happens."};
    // At most one subcommand may be given, so several of them can share one variable, such as
    // dataFolder or options.settings, without overwriting each other's value.
    app.require_subcommand(0, 1);

    RunOptions options;
    options.content = ARBOOK_CONTENT_DIR;
    std::string dataFolder;

    auto* run = app.add_subcommand(
        "run", "Run the app in a window; with --headless, play a script without a window");
    bool headless = false;
    std::string scriptFile;
    std::string screenshots;
    std::string size = "540x960";
    std::uint64_t seed = 0;
    run->add_flag("--headless", headless, "No window: play the script and print the transcript");
    run->add_option("--script", scriptFile,
                    "Script to play (headless default: standard input; window: a person plays)")
        ->check(CLI::ExistingFile);
    run->add_option("--screenshot", screenshots,
                    "Window: write DIR/NNNN.png whenever what the window shows changes");
    // CLI11 takes an empty string from a check as acceptance and anything else as the error to
    // show, so the parser's own message reaches the user. The check runs on a given value, not on
    // the default.
    run->add_option("--size", size, "Window: its size in pixels, WxH")
        ->check([](const std::string& text) { return arbook::ParseWindowSize(text).Error(); });
    std::string camera;
    const char* cameraHelp =
        "Window: the AR scenes' camera, N for the video device /dev/videoN or a video file "
        "(played once at its own frame rate from the first AR page on; its last picture stays); "
        "without it, a virtual page";
    // Must come after --headless is added, since get_option throws for a name not yet registered.
    // Giving both options to run is then a parse error.
    run->add_option("--camera", camera, cameraHelp)->excludes(run->get_option("--headless"));
    run->add_option("--content", options.content, "Content bundle folder (holds scenes.json)")
        ->check(CLI::ExistingDirectory);
    // Has no existence check, unlike --content, so a folder that is not there yet is accepted. An
    // empty string stands for "not given" further down.
    run->add_option("--data", dataFolder,
                    "Data folder for settings.json, arbook.log and the outbox (default: "
                    "$XDG_DATA_HOME/arbook)");
    // The pointer is kept to tell later whether the option was given at all: seed alone cannot
    // show that, as 0 is both its initial value and a valid seed.
    auto* seedOption = run->add_option("--seed", seed, "Make every random draw reproducible");
    run->add_option("--set", options.settings,
                    "Override a setting, key=value (repeatable; arbook config lists them)");

    auto* config = app.add_subcommand(
        "config",
        "List the settings: each one's value, where it comes from and any problem with it; exits "
        "non-zero on a problem");
    config->add_option("--content", options.content, "Content bundle whose config.json applies")
        ->check(CLI::ExistingDirectory);
    config->add_option("--data", dataFolder, "Data folder whose config.json applies");
    config->add_option("--set", options.settings, "Override a setting, key=value (repeatable)");

    auto* check =
        app.add_subcommand("check", "Validate a content bundle; exits non-zero on any problem");
    std::string checkFolder;
    check->add_option("DIR", checkFolder, "Bundle folder (default: the bundled books)")
        ->check(CLI::ExistingDirectory);

    app.add_option("--data", dataFolder, "Data folder for the tour (default: a new temporary one)");
    app.add_option("--camera", camera, cameraHelp);

    auto* types =
        app.add_subcommand("types", "List every component type with its fields and operations");

    auto* inbox = app.add_subcommand(
        "inbox",
        "Receive form posts on this machine and print each one (the bundled books post here)");
    // The default has to be set before capture_default_str, which copies the variable's current
    // value into the help text.
    int inboxPort = 8765;
    inbox->add_option("--port", inboxPort, "Port on 127.0.0.1 to listen on (0: any free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();

    auto* serve = app.add_subcommand(
        "serve",
        "Serve the browser edition and its books on this machine, to try them in a browser");
    int servePort = 8080;
    // Relative paths, so the defaults hold only when the command starts in the folder above both.
    // They are not checked while parsing; RunWebServer reports a missing folder and returns 1.
    arbook::WebFolders web{"build-web/site", "build/web-books"};
    serve->add_option("--port", servePort, "Port on 127.0.0.1 to listen on (0: any free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    serve->add_option("--site", web.site, "The browser edition's static files, served at /")
        ->capture_default_str();
    serve->add_option("--content", web.content, "The web bundle (tools/web-bundle), at /books/")
        ->capture_default_str();

    auto* signin = app.add_subcommand(
        "signin",
        "Sign in once through the system's browser and print who signed in (to check the "
        "oauth-* settings)");
    signin->add_option("--data", dataFolder, "Data folder whose config.json applies");
    signin->add_option("--set", options.settings, "Override a setting, key=value (repeatable)");

    auto* outbox = app.add_subcommand(
        "outbox", "List the form posts that wait for a server to take them, oldest first");
    outbox->add_option("--data", dataFolder, "Data folder whose outbox to list");

    run->add_flag(
        "--offline", options.offline,
        "No network: every web request fails in the next frame, and form posts wait in the "
        "outbox (reproducible runs)");

    // Returns from main on a parse error and also for --help, so nothing below runs with options
    // that failed their checks.
    CLI11_PARSE(app, argc, argv);
    arbook::PrepareProcess();

    // A first choice only: the tour replaces it with a scratch folder further down when no --data
    // was given.
    options.data =
        dataFolder.empty() ? arbook::DefaultDataFolder() : std::filesystem::path(dataFolder);
    // check has no --content of its own, so options.content still holds the bundled books here.
    if (*check)
        return arbook::CheckBundle(
            checkFolder.empty() ? options.content : std::filesystem::path(checkFolder), std::cout);
    if (*config) return arbook::ListConfiguration(options, std::cout);
    if (*outbox)
        return arbook::ListOutbox(options.data, arbook::SecondsSince1970(), std::cout, std::cerr);
    if (*inbox || *signin || *serve) {
        std::signal(SIGINT, RequestStop);
        std::signal(SIGTERM, RequestStop);
        if (*signin) return arbook::RunSignIn(options, std::cout, &stopRequested);
        if (*serve)
            return arbook::RunWebServer(web, "127.0.0.1", servePort, std::cout, &stopRequested);
        return arbook::RunInbox("127.0.0.1", inboxPort, std::cout, &stopRequested);
    }
    if (*types) {
        arbook::ListTypes(std::cout);
        return 0;
    }
    // Copied only when given: --seed 0 sets the seed to 0, while no --seed leaves options.seed
    // unset.
    if (*seedOption) options.seed = seed;
    const arbook::Result<void> display = arbook::DisplayAvailable();
    const bool window = !headless && display;
    // Reached only when a window was wanted and there is no display. The notice goes to standard
    // error, so the transcript on standard output stays free of it.
    if (!headless && !window) {
        std::cerr << "arbook: " << display.Error() << "; running headless";
        if (!camera.empty()) std::cerr << ", without the camera";
        std::cerr << "\n";
    }
    if (window) {
        arbook::WindowOptions shown;
        shown.script = scriptFile;
        shown.screenshots = screenshots;
        shown.camera = camera;
        // The option's check has refused any other form.
        if (const auto parsed = arbook::ParseWindowSize(size)) shown.size = *parsed;
        // A person's first look at the books starts from a first launch too.
        arbook::ScratchFolder scratch;
        // Only the tour without --data moves to the scratch folder; run keeps the data folder
        // chosen above. scratch is declared outside the if so that it lives until RunWindow has
        // returned.
        if (!*run && dataFolder.empty()) options.data = scratch.Path();
        return arbook::RunWindow(options, shown, argc, argv);
    }
    // Both branches return, so what follows is the tour alone.
    if (*run) {
        if (scriptFile.empty()) return arbook::RunHeadless(options, std::cin, std::cout);
        std::ifstream script(scriptFile);
        return arbook::RunHeadless(options, script, std::cout);
    }
    // The tour shows a first launch, so it plays on a data folder of its own unless one is given.
    // Its clicks follow the questions in the order the first seed draws them.
    std::ifstream tour(options.content / "tour.script");
    // --seed belongs to run, so the tour gets here without a seed and plays with 1.
    if (!options.seed) options.seed = 1;
    // options.data already holds the given folder, so no scratch folder is made.
    if (!dataFolder.empty()) return arbook::RunHeadless(options, tour, std::cout);
    arbook::ScratchFolder scratch;
    options.data = scratch.Path();
    return arbook::RunHeadless(options, tour, std::cout);
}

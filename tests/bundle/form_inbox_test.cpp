// The bundled books' forms, filled in as a family would and sent to the local form inbox over a
// real loopback connection: the registration on the login panel and the sixteen answers of a
// book's questions arrive as typed, Hindi included, in the order of their boxes.

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "app/Commands.h"
#include "app/Inbox.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

// The sixteen answers: Hindi, English, a sign that the form escapes, and empty boxes.
const char* const kAnswers[16] = {"मुझे हृदय वाला पन्ना सबसे अच्छा लगा",
                                  "The skull page",
                                  "",
                                  "हाँ",
                                  "पाँचवाँ उत्तर: फेफड़े",
                                  "5 + 5 = 10 & more",
                                  "",
                                  "",
                                  "कान की नली",
                                  "",
                                  "Yes",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "आख़िरी"};

TEST(FormInbox, TheRegistrationAndABooksSixteenAnswersArriveAsTyped) {
    std::ostringstream received;
    Inbox inbox(received);
    const Result<int> bound = inbox.Bind("127.0.0.1", 0);
    ASSERT_TRUE(bound) << bound.Error();
    const int port = *bound;
    std::thread serving([&] { inbox.Serve(); });

    std::string script =
        "frames 1\n"
        "click Canvas/ConsentPanel/ExploreButton\n"
        "type Canvas/LoginPanel/Name सीमा वर्मा\n"
        "type Canvas/LoginPanel/MobileNumber 9876543210\n"
        "type Canvas/LoginPanel/City नई दिल्ली\n"
        "click Canvas/LoginPanel/ProceedButton\n"
        "frames 1\n"
        "click Canvas/DefaultBook\n"
        "frames 1\n"
        "click Canvas/BookCButton\n"
        "frames 1\n";
    for (int i = 0; i < 16; ++i)
        if (*kAnswers[i] != '\0')
            script += "type Canvas/Questions/Question" + std::to_string(i + 1) + "/Answer " +
                      kAnswers[i] + "\n";
    script += "click Canvas/SendButton\nwait 1\n";

    const test::TempFolder data;
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    RunOptions options;
    options.content = ARBOOK_CONTENT_DIR;
    options.data = data.Path();
    options.seed = 1;
    options.settings = {"registration-endpoint=" + base + "/registration/formResponse",
                        "feedback-endpoint=" + base + "/feedback/formResponse"};
    std::istringstream in(script);
    std::ostringstream transcript;
    EXPECT_EQ(RunHeadless(options, in, transcript), 0) << transcript.str();
    inbox.Stop();
    serving.join();

    std::string expected =
        "POST /registration/formResponse\n"
        "  entry.1727867207 = सीमा वर्मा\n"
        "  entry.366137117 = 9876543210\n"
        "  entry.1220370527 = नई दिल्ली\n"
        "POST /feedback/formResponse\n";
    for (const char* answer : kAnswers)
        expected += std::string("  entry.849756448 = ") + answer + "\n";
    EXPECT_EQ(received.str(), expected) << transcript.str();
}

}  // namespace
}  // namespace arbook

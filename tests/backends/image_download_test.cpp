// Picture downloads over CurlHttp from a server on 127.0.0.1: decoded on success; every other
// outcome a failed download with an error text, and never a picture.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "backends/curl/CurlHttp.h"
#include "tests/backends/PictureServer.h"
#include "tests/backends/RunFrames.h"
#include "tests/support/Pictures.h"

namespace arbook {
namespace {

// Fetches pictures end to end: a local server offers them, Download starts a request and runs
// frames until it is done, and the tests look at the status, error and picture that come out.
// Members are destroyed in reverse order, so the client goes first, while the transcript and the
// stream behind it still exist.
class ImageDownloadTest : public ::testing::Test {
  protected:
    // EXPECT_GT does not leave the function, so the download is returned even when the frames ran
    // out before it was done, and the caller's checks then fail on it as well.
    std::shared_ptr<const ImageDownload> Download(const std::string& url) {
        auto download = http.DownloadImage(url);
        EXPECT_GT(test::RunFramesUntil([&] { http.DeliverCompleted(); },
                                       [&] { return download->Done(); }),
                  0)
            << url;
        return download;
    }

    test::PictureServer server;
    std::ostringstream lines;
    Transcript transcript{&lines};
    CurlHttp http{transcript};
};

TEST_F(ImageDownloadTest, APictureArrivesDecodedAlsoThroughARedirect) {
    server.Serve("/me.png", test::EncodePng(6, 4));
    server.Serve("/me.jpg", test::EncodeJpeg(8, 8), "image/jpeg");
    server.Redirect("/moved", "/me.png");
    for (const char* path : {"/me.png", "/me.jpg", "/moved"}) {
        const auto download = Download(server.Url(path));
        ASSERT_TRUE(download->Succeeded()) << path << ": " << download->Error();
        EXPECT_EQ(download->Status(), 200) << path;
        EXPECT_TRUE(download->Error().empty()) << path;
        // The widths tell the pictures apart: 8 for the JPEG, 6 for the PNG, so the redirect must
        // end at the PNG.
        EXPECT_EQ(download->Picture()->width, std::string(path) == "/me.jpg" ? 8 : 6) << path;
    }
    const std::string url = server.Url("/me.png");
    // Searched as one string, so the two lines must follow each other directly. The leading 0 is
    // the frame, which this test does not advance.
    EXPECT_NE(lines.str().find("0 http get " + url + "\n0 http done " + url + " 200\n"),
              std::string::npos)
        << lines.str();
}

TEST_F(ImageDownloadTest, EveryOtherOutcomeFailsWithAnErrorText) {
    server.Serve("/gone.png", "no such picture", "text/plain", 404);
    server.Serve("/page.png", "<html>sign in first</html>", "text/html");
    // A PNG signature is 8 bytes and the IHDR chunk 25, so 40 bytes end 7 bytes into the next
    // chunk: recognised as a PNG, but not decodable.
    server.Serve("/broken.png", test::EncodePng(6, 4).substr(0, 40));
    // 16u << 20 is 16777216 bytes, so this body is one byte over the bound.
    server.Serve("/huge.png", std::string((16u << 20) + 1, 'x'));
    const struct {
        std::string url;
        int status;
        std::string error;
    } cases[] = {
        {server.Url("/gone.png"), 404, "the server answered HTTP 404"},
        {server.Url("/page.png"), 200, "not a PNG or JPEG picture"},
        {server.Url("/broken.png"), 200, "broken PNG picture"},
        {server.Url("/huge.png"), 0, "the picture is larger than 16 MB"},
        {"http://127.0.0.1:1/closed.png", 0, "Failed to connect"},
        {"", 0, ""},
        {"file:///etc/passwd", 0, ""},
    };
    for (const auto& each : cases) {
        const auto download = Download(each.url);
        EXPECT_FALSE(download->Succeeded()) << each.url;
        EXPECT_FALSE(download->Picture()) << each.url;
        EXPECT_FALSE(download->Error().empty()) << each.url;
        EXPECT_NE(download->Error().find(each.error), std::string::npos)
            << each.url << ": " << download->Error();
        // Status 200 goes with an answer that arrived whole but held no usable picture; the
        // oversized one reports 0 although the server did answer.
        EXPECT_EQ(download->Status(), each.status) << each.url;
    }
}

}  // namespace
}  // namespace arbook

/*
 * Gathers the concrete backends and media decoders into the two tables the rest of the program
 * works with. NativeBackends hands out the file and sound backends themselves, and functions that
 * build the others once a log, transcript or configuration exists. Both tables share the one sound
 * reader that Sounds() keeps.
 */
#include "app/NativeBackends.h"

#include <utility>

#include "backends/curl/CurlHttp.h"
#include "backends/native-signin/OAuthClient.h"
#include "backends/pictures/PngJpegPictures.h"
#include "backends/posix/PosixFiles.h"
#include "backends/posix/PosixLogFile.h"
#include "backends/posix/SystemOpener.h"
#include "backends/sndfile/SndfileSounds.h"
#include "desktop/model/OrganModel.h"

namespace arbook {
namespace {

// Made on the first call and kept until the program ends, so references to it stay valid in both
// tables.
SndfileSounds& Sounds() {
    static SndfileSounds sounds;
    return sounds;
}

std::unique_ptr<HttpBackend> Network(Transcript& transcript, Outbox* outbox, Logger& log,
                                     const ConfigTable& config) {
    const TransferLimits limits = TransferLimits::From(config, log);
    if (outbox == nullptr) return std::make_unique<CurlHttp>(transcript, PostTiming{}, limits);
    return std::make_unique<CurlHttp>(transcript, *outbox, log, PostTiming{}, limits);
}

std::unique_ptr<AddressOpener> Opener(const std::string& program, Transcript& transcript,
                                      Logger& log) {
    return std::make_unique<SystemOpener>(program, transcript, log);
}

SignInPlatform::ClientFactory BrowserSignIn(const ConfigTable& config, Logger& log,
                                            AddressOpener& opener) {
    // The factory's callback holds the opener by reference, so the opener must outlive the factory
    // and the clients that keep the callback.
    return OAuthClients(OAuthSettings::From(config, log),
                        [&opener](const std::string& address, OpenFailed failed) {
                            return opener.Open(address, std::move(failed));
                        });
}

// The window's own model reader, so that `arbook check` refuses what the window would.
class GltfModels final : public ModelDecoder {
  public:
    // Reads the model in full and drops it; only the errors matter here.
    Result<void> Open(const std::filesystem::path& file) override {
        const Result<OrganModel> model = OrganModel::Read(file);
        if (!model) return Failure(model.Errors());
        return {};
    }
};

}  // namespace

Backends NativeBackends() {
    return {.files = SystemFiles(),
            .sounds = Sounds(),
            .openLog = PosixLogFile::Open,
            .network = Network,
            .opener = Opener,
            .browserSignIn = BrowserSignIn};
}

const MediaDecoders& NativeDecoders() {
    // Statics go in reverse order, so the readers outlast the table built from them.
    static PngJpegPictures pictures;
    static GltfModels models;
    static const MediaDecoders decoders{Sounds(), pictures, models};
    return decoders;
}

}  // namespace arbook

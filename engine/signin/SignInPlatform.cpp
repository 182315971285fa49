/*
 * Holds the configuration and makes the client at the first DefaultInstance(); replacing the
 * configuration later keeps that client, which finds the new one through Configuration().
 */
#include "engine/signin/SignInPlatform.h"

namespace arbook {

SignInPlatform::SignInPlatform(ClientFactory makeClient) : makeClient_(std::move(makeClient)) {}

void SignInPlatform::SetConfiguration(std::shared_ptr<SignInConfiguration> configuration) {
    configuration_ = std::move(configuration);
}

SignInClient& SignInPlatform::DefaultInstance() {
    if (client_ == nullptr) client_ = makeClient_(*this);
    return *client_;
}

}  // namespace arbook

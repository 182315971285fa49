#include "engine/http/PostQueue.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace arbook {
namespace {

bool Answered(int status) {
    return status >= 200 && status <= 299;
}

std::size_t CountWithoutCopy(const std::vector<WaitingPost>& posts) {
    return static_cast<std::size_t>(std::count_if(
        posts.begin(), posts.end(), [](const WaitingPost& post) { return post.file.empty(); }));
}

std::string Posts(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " post" : " posts");
}

}  // namespace

std::chrono::milliseconds RetryWait(const PostTiming& timing, int failures) {
    std::chrono::milliseconds wait = timing.firstRetry;
    // Doubling stops at the longest, so that no count of failures overflows the wait.
    for (int n = 1; n < failures && wait < timing.longestRetry; ++n) wait *= 2;
    return std::min(wait, timing.longestRetry);
}

PostQueue::PostQueue(Outbox* outbox, PostTiming timing, Clock clock)
    : outbox_(outbox), timing_(timing), clock_(std::move(clock)) {}

void PostQueue::Load() {
    if (outbox_ == nullptr) return;
    Result<std::vector<WaitingPost>> kept = outbox_->Load();
    problems_.insert(problems_.end(), kept.Errors().begin(), kept.Errors().end());
    if (kept)
        for (WaitingPost& post : *kept) waiting_.push_back(std::move(post));
}

PostQueue::Attempt PostQueue::Post(std::string url, std::string body) {
    WaitingPost post{{}, std::move(url), std::move(body), SecondsSince1970(), 1};
    if (outbox_ != nullptr)
        Added(outbox_->Add(post),
              "; the post goes out all the same, kept in memory until its copy can be written");
    return Begin(std::move(post));
}

void PostQueue::KeepUnsent(std::string url, std::string body) {
    if (outbox_ == nullptr) return;
    WaitingPost post{{}, std::move(url), std::move(body), SecondsSince1970(), 0};
    const Result<void> added = outbox_->Add(post);
    Added(added, "; the post is kept in memory until its copy can be written");
    if (!added) unsent_.push_back(std::move(post));
}

std::vector<PostQueue::Attempt> PostQueue::TakeDue(std::size_t most) {
    std::vector<Attempt> due;
    if (graceEnds_) return due;
    const TimePoint now = clock_();
    while (due.size() < most) {
        // The oldest post of the endpoint with the fewest attempts on their way; none beats an
        // endpoint with none, and the first one found has the oldest post.
        auto next = waiting_.end();
        std::size_t fewest = SIZE_MAX;
        for (auto post = waiting_.begin(); post != waiting_.end() && fewest > 0; ++post) {
            const Endpoint& endpoint = endpoints_[post->url];
            if (endpoint.due > now || !MayTakeOne(endpoint) || endpoint.onTheirWay >= fewest)
                continue;
            fewest = endpoint.onTheirWay;
            next = post;
        }
        if (next == waiting_.end()) break;
        WaitingPost post = std::move(*next);
        waiting_.erase(next);
        ++post.attempts;
        // A post without a copy had its line when the first copy failed.
        if (post.file.empty())
            (void)outbox_->Add(post);
        else
            Note(outbox_->Update(post), "; the post goes out all the same");
        due.push_back(Begin(std::move(post)));
    }
    return due;
}

void PostQueue::WriteCopies() {
    if (outbox_ == nullptr || WithoutCopy() == 0 || clock_() < copiesDue_) return;
    for (WaitingPost& post : waiting_)
        if (post.file.empty()) (void)outbox_->Add(post);
    for (WaitingPost& post : unsent_) (void)outbox_->Add(post);
    std::erase_if(unsent_, [](const WaitingPost& post) { return !post.file.empty(); });
    if (WithoutCopy() == 0) {
        copyFailures_ = 0;
        return;
    }
    ++copyFailures_;
    copiesDue_ = clock_() + RetryWait(timing_, copyFailures_);
}

void PostQueue::Settle(Attempt attempt, int status) {
    --onTheirWay_;
    if (outbox_ == nullptr) return;
    Endpoint& endpoint = endpoints_[attempt.post.url];
    --endpoint.onTheirWay;
    const TimePoint now = clock_();
    if (Answered(status)) {
        endpoint.failures = 0;
        endpoint.due = now;
        if (!attempt.post.file.empty())
            Note(outbox_->Remove(attempt.post), "; it may go out again");
        return;
    }
    // The first failure of a round counts; the others of the round wait with it.
    if (attempt.round_ == endpoint.round) {
        ++endpoint.failures;
        ++endpoint.round;
        endpoint.due = now + RetryWait(timing_, endpoint.failures);
    }
    waiting_.push_back(std::move(attempt.post));
}

void PostQueue::Reconnected() {
    const TimePoint now = clock_();
    for (auto& [url, endpoint] : endpoints_) endpoint.due = std::min(endpoint.due, now);
}

void PostQueue::Quit() {
    if (!graceEnds_) graceEnds_ = clock_() + timing_.grace;
}

bool PostQueue::MayStop() const {
    return graceEnds_ && (onTheirWay_ == 0 || clock_() >= *graceEnds_);
}

void PostQueue::Stop() {
    if (outbox_ == nullptr || WithoutCopy() == 0) return;
    copiesDue_ = TimePoint::min();
    WriteCopies();
    // By address, in the order of the addresses.
    std::map<std::string, std::size_t> lost;
    for (const std::vector<WaitingPost>* posts : {&waiting_, &unsent_})
        for (const WaitingPost& post : *posts)
            if (post.file.empty()) ++lost[post.url];
    if (lost.empty()) return;
    const bool one = WithoutCopy() == 1;
    std::string line = "outbox: " + Posts(WithoutCopy()) + (one ? " has" : " have") +
                       " no copy on disk and " + (one ? "is" : "are") + " lost with this run:";
    const char* separator = " ";
    for (const auto& [url, n] : lost) {
        line += separator + std::to_string(n) + " to " + url;
        separator = ", ";
    }
    problems_.push_back(std::move(line));
}

std::optional<std::chrono::milliseconds> PostQueue::Wait(std::size_t most) const {
    std::optional<TimePoint> next = graceEnds_;
    if (!graceEnds_) {
        // An endpoint that may take no more waits for an answer, not for a time; so does every
        // post when the transport can start no attempt.
        for (std::size_t i = 0; most > 0 && i < waiting_.size(); ++i) {
            const auto found = endpoints_.find(waiting_[i].url);
            if (found == endpoints_.end()) {
                next = TimePoint::min();
                break;
            }
            if (!MayTakeOne(found->second)) continue;
            if (!next || found->second.due < *next) next = found->second.due;
        }
        if (WithoutCopy() > 0 && (!next || copiesDue_ < *next)) next = copiesDue_;
    }
    if (!next) return std::nullopt;
    const TimePoint now = clock_();
    if (*next <= now) return std::chrono::milliseconds(0);
    return std::chrono::ceil<std::chrono::milliseconds>(*next - now);
}

std::size_t PostQueue::WithoutCopy() const {
    return CountWithoutCopy(waiting_) + unsent_.size();
}

std::vector<std::string> PostQueue::TakeProblems() {
    return std::exchange(problems_, {});
}

bool PostQueue::MayTakeOne(const Endpoint& endpoint) {
    return endpoint.failures == 0 || endpoint.onTheirWay == 0;
}

PostQueue::Attempt PostQueue::Begin(WaitingPost post) {
    Attempt attempt;
    if (outbox_ != nullptr) {
        Endpoint& endpoint = endpoints_[post.url];
        attempt.round_ = endpoint.round;
        ++endpoint.onTheirWay;
    }
    attempt.post = std::move(post);
    ++onTheirWay_;
    return attempt;
}

void PostQueue::Added(const Result<void>& added, std::string_view consequence) {
    Note(added, consequence);
    // The first copy that fails sets the copies' wait going; later ones wait with it.
    if (!added && copyFailures_ == 0) {
        copyFailures_ = 1;
        copiesDue_ = clock_() + RetryWait(timing_, 1);
    }
}

void PostQueue::Note(const Result<void>& done, std::string_view consequence) {
    for (const std::string& problem : done.Errors())
        problems_.push_back(problem + std::string(consequence));
}

}  // namespace arbook

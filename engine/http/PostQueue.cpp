#include "engine/http/PostQueue.h"

#include <algorithm>
#include <utility>

namespace arbook {
namespace {

bool Answered(int status) {
    return status >= 200 && status <= 299;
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
    if (outbox_ != nullptr) Note(outbox_->Add(post), "; the post goes out without a copy kept");
    return Begin(std::move(post));
}

void PostQueue::KeepUnsent(std::string url, std::string body) {
    if (outbox_ == nullptr) return;
    WaitingPost post{{}, std::move(url), std::move(body), SecondsSince1970(), 0};
    Note(outbox_->Add(post), "; the post is lost");
}

std::vector<PostQueue::Attempt> PostQueue::TakeDue() {
    std::vector<Attempt> due;
    if (graceEnds_) return due;
    const TimePoint now = clock_();
    std::vector<WaitingPost> later;
    for (WaitingPost& post : waiting_) {
        if (endpoints_[post.url].due > now) {
            later.push_back(std::move(post));
            continue;
        }
        ++post.attempts;
        if (!post.file.empty()) Note(outbox_->Update(post), "; the post goes out all the same");
        due.push_back(Begin(std::move(post)));
    }
    waiting_ = std::move(later);
    return due;
}

void PostQueue::Settle(Attempt attempt, int status) {
    --onTheirWay_;
    if (outbox_ == nullptr) return;
    Endpoint& endpoint = endpoints_[attempt.post.url];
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

void PostQueue::Quit() {
    if (!graceEnds_) graceEnds_ = clock_() + timing_.grace;
}

bool PostQueue::MayStop() const {
    return graceEnds_ && (onTheirWay_ == 0 || clock_() >= *graceEnds_);
}

std::optional<std::chrono::milliseconds> PostQueue::Wait() const {
    std::optional<TimePoint> next = graceEnds_;
    if (!graceEnds_) {
        for (const WaitingPost& post : waiting_) {
            const auto found = endpoints_.find(post.url);
            const TimePoint due = found == endpoints_.end() ? TimePoint::min() : found->second.due;
            if (!next || due < *next) next = due;
        }
    }
    if (!next) return std::nullopt;
    const TimePoint now = clock_();
    if (*next <= now) return std::chrono::milliseconds(0);
    return std::chrono::ceil<std::chrono::milliseconds>(*next - now);
}

std::vector<std::string> PostQueue::TakeProblems() {
    return std::exchange(problems_, {});
}

PostQueue::Attempt PostQueue::Begin(WaitingPost post) {
    Attempt attempt;
    if (outbox_ != nullptr) attempt.round_ = endpoints_[post.url].round;
    attempt.post = std::move(post);
    ++onTheirWay_;
    return attempt;
}

void PostQueue::Note(const Result<void>& done, std::string_view consequence) {
    for (const std::string& problem : done.Errors())
        problems_.push_back(problem + std::string(consequence));
}

}  // namespace arbook

#pragma once
// The policy for form posts that no server has taken yet, for every transport: what is kept, when
// a kept post goes out again, when it goes, and how long a quit waits. The queue sends nothing
// itself and has no thread: a transport (backends/curl/CurlHttp) sends what the queue hands it and
// tells it how each attempt ended; OfflineHttp, which never sends, only keeps posts through it.
//
// What it keeps. With an outbox, every post: a new post is written to the outbox (Outbox.h) before
// its first attempt goes out, and stays there until a server answers one of its attempts with a
// 2xx status. A post whose copy could not be written (a full disk) is kept all the same, in
// memory, for the rest of the run: it still goes out, and its copy is written again before each of
// its later attempts, and again whenever the copies are due (WriteCopies: after `firstRetry`, then
// twice as long after each try that failed, up to `longestRetry`), until one is written. A line
// for the log says so at the first failure; the later tries are silent. What still has no copy when
// the transport stops is lost with the run, and one line names how many posts and to which
// addresses, never their bodies. The posts earlier runs left in the outbox are kept from launch,
// and are due at once, before anything else. Without an outbox nothing is kept: each post goes out
// once, whatever its answer.
//
// When a post is due. A new post's first attempt goes out at once, whatever its endpoint's state,
// so that the request the app holds ends with that attempt. A kept post goes out again when its
// endpoint is due. The backoff state is per endpoint (a post's exact address): a failing endpoint
// holds back its own posts alone, never those to another address. After an endpoint's first failed
// round it waits `firstRetry`; each further failed round doubles the wait, up to `longestRetry`;
// any 2xx answer from it ends the backoff, and all its posts are due at once. A round is the
// attempts to an endpoint that began after its last counted failure: when several of them fail,
// the wait doubles once, not once for each. Anything but a 2xx answer is a failure: no answer at
// all, a redirect, a 4xx or a 5xx. While an endpoint fails it is tried with one post at a time:
// its other kept posts wait for that attempt's answer, so that a dead endpoint holds one
// connection, not one for each of its posts.
//
// Which of the due posts go. The transport says how many attempts it can start (TakeDue), so that
// a post's attempt is counted only when it really goes out. The endpoints take turns: the next
// post is the oldest of the endpoint with the fewest attempts on their way, so that one endpoint's
// backlog never holds back another's.
//
// Each attempt raises the post's count of attempts, and its copy in the outbox is written again
// before it goes out; a kept copy is rewritten at no other time (loading the outbox writes
// nothing). A post thus arrives at least once: an answer lost on its way back leaves the post in
// the outbox, and it goes out again.
//
// The clock. The queue reads the time from the steady clock it is given and from nothing else, so
// that a test can drive time with a clock of its own. (The time a post was made, kept in its file,
// is the system clock's: SecondsSince1970.)
//
// A quit. After Quit no kept post goes out again; the posts on their way get `grace` to arrive, no
// longer than the last of them takes (MayStop). What did not arrive stays in the outbox. Stop,
// once every attempt is settled, makes a last try at the copies not yet written.
//
// Problems with the outbox never stop a post: each is one line, collected until TakeProblems, for
// the transport to hand to the log. One thread at a time uses a queue (CurlHttp's worker, once it
// runs).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/http/Outbox.h"

namespace arbook {

// How long a post that failed waits before it goes out again, and how long a quit waits.
struct PostTiming {
    // The wait after an endpoint's first failed round; it doubles after each further one, up to
    // the longest.
    std::chrono::milliseconds firstRetry{2000};
    std::chrono::milliseconds longestRetry{std::chrono::minutes(5)};
    // How long a quit gives the posts on their way.
    std::chrono::milliseconds grace{2000};
};

// The wait after `failures` failed rounds in a row (1 or more): firstRetry, doubled failures - 1
// times, capped at longestRetry.
std::chrono::milliseconds RetryWait(const PostTiming& timing, int failures);

class PostQueue {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    // One send of one post: the transport sends `post.url` and `post.body` and hands the attempt
    // back to Settle when it is over.
    class Attempt {
      public:
        WaitingPost post;

      private:
        friend class PostQueue;
        std::uint64_t round_ = 0;  // its endpoint's round when it began
    };

    // Posts are kept in `outbox`; none are without one.
    explicit PostQueue(Outbox* outbox, PostTiming timing = {},
                       Clock clock = std::chrono::steady_clock::now);

    // Keeps the posts that earlier runs left in the outbox, oldest first, all due at once.
    void Load();
    // A post the app made, about to go out for the first time: kept first.
    Attempt Post(std::string url, std::string body);
    // A post the app made that will not go out in this run (the transport is offline, or stops):
    // kept in the outbox, with no attempt counted, for a later run.
    void KeepUnsent(std::string url, std::string body);
    // The kept posts that are due now, at most `most` of them, each with its attempt counted and
    // its copy written; none after Quit.
    std::vector<Attempt> TakeDue(std::size_t most = SIZE_MAX);
    // Writes the copies that could not be written so far, when they are due.
    void WriteCopies();
    // An attempt is over: `status` is the server's answer, 0 when none came. A 2xx answer removes
    // the post; anything else keeps it, and backs off its endpoint.
    void Settle(Attempt attempt, int status);

    // The network is back (the browser says it is online again): every endpoint's wait ends now,
    // and a failing one still takes one post at a time.
    void Reconnected();
    // The app quits: no kept post goes out again, and the grace begins.
    void Quit();
    // After Quit: no post is on its way any more, or the grace is over.
    bool MayStop() const;
    // The transport stops, with every attempt settled (one dropped counts as unanswered): a last
    // try at the copies not yet written, and one line for what is lost.
    void Stop();
    // How long the transport may sleep before there is something for it to do, when it may start
    // `most` more attempts: until the next kept post is due or the copies are, or after Quit until
    // the grace is over. None when nothing waits for a time.
    std::optional<std::chrono::milliseconds> Wait(std::size_t most = SIZE_MAX) const;

    // Attempts handed out and not yet settled.
    std::size_t OnTheirWay() const { return onTheirWay_; }
    // Kept posts waiting for their next attempt.
    std::size_t Waiting() const { return waiting_.size(); }
    // Kept posts, waiting or kept unsent, that have no copy in the outbox.
    std::size_t WithoutCopy() const;
    // Every problem with the outbox since the last call, one line each for the log, in order.
    std::vector<std::string> TakeProblems();

  private:
    struct Endpoint {
        int failures = 0;         // failed rounds in a row
        std::uint64_t round = 0;  // raised with each counted failure
        TimePoint due = TimePoint::min();
        std::size_t onTheirWay = 0;  // attempts to it not yet settled
    };

    // Whether an endpoint may take one more attempt now, its due time aside.
    static bool MayTakeOne(const Endpoint& endpoint);
    Attempt Begin(WaitingPost post);
    // A post's first copy was written, or the line that says why not; then the copies are tried
    // again when they are due.
    void Added(const Result<void>& added, std::string_view consequence);
    void Note(const Result<void>& done, std::string_view consequence);

    Outbox* outbox_;
    const PostTiming timing_;
    const Clock clock_;
    std::unordered_map<std::string, Endpoint> endpoints_;  // by address; never forgotten
    std::vector<WaitingPost> waiting_;                     // in the order they came to wait
    std::vector<WaitingPost> unsent_;  // kept unsent, with no copy in the outbox yet
    std::size_t onTheirWay_ = 0;
    // The copies not yet written: failed tries in a row, and when the next is due.
    int copyFailures_ = 0;
    TimePoint copiesDue_ = TimePoint::min();
    std::optional<TimePoint> graceEnds_;  // set by Quit
    std::vector<std::string> problems_;
};

}  // namespace arbook

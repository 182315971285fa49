#include "tracking/PageIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <random>

#include "tracking/PageFinder.h"

namespace arbook::tracking {
namespace {

constexpr int kMaxHammingDistance = 64;
constexpr float kRatio = 0.8f;
constexpr float kSameSpot = 4.0f;  // page-feature pixels: one spot seen in two simulated views

template <typename Row>
Row RowOf(const cv::Mat& descriptors, int r) {
    Row row;
    std::memcpy(row.data(), descriptors.ptr(r), sizeof(Row));
    return row;
}

template <typename Row>
unsigned KeyOf(const auto& bits, const Row& row) {
    unsigned key = 0;
    for (std::size_t b = 0; b < bits.size(); ++b) {
        const int bit = bits[b];
        key |= static_cast<unsigned>((row[static_cast<std::size_t>(bit / 64)] >> (bit % 64)) & 1u)
               << b;
    }
    return key;
}

template <typename Row>
[[gnu::always_inline]] inline int Distance(const Row& a, const Row& b) {
    int d = 0;
    for (std::size_t w = 0; w < a.size(); ++w) d += std::popcount(a[w] ^ b[w]);
    return d;
}

using Row = PageIndex::Row;
using Table = PageIndex::Table;

// The nearest three rows of each frame descriptor among those that share a table's bucket with it
// or one a bit away: a true match differs from the page's descriptor in a few dozen of its 256
// bits, so often in none or one of a key's.
[[gnu::always_inline]] inline void Search(const cv::Mat& queries, const std::vector<Row>& rows,
                                          const std::vector<Table>& tables,
                                          std::vector<Neighbours>& out) {
    // A row met again through another table or probe is measured once per frame feature.
    std::vector<int> seenBy(rows.size(), -1);
    for (int q = 0; q < queries.rows; ++q) {
        const Row query = RowOf<Row>(queries, q);
        std::array<int, kNeighbours> best;
        std::array<int, kNeighbours> at;
        best.fill(1 << 20);
        at.fill(-1);
        for (const Table& table : tables) {
            const unsigned key = KeyOf(table.bits, query);
            for (int flip = -1; flip < PageIndex::kKeyBits; ++flip) {
                const unsigned probe = flip < 0 ? key : key ^ (1u << flip);
                for (int i = table.start[probe]; i < table.start[probe + 1]; ++i) {
                    const int r = table.rows[static_cast<std::size_t>(i)];
                    if (seenBy[static_cast<std::size_t>(r)] == q) continue;
                    seenBy[static_cast<std::size_t>(r)] = q;
                    const int d = Distance(query, rows[static_cast<std::size_t>(r)]);
                    if (d >= best[kNeighbours - 1]) continue;
                    std::size_t slot = kNeighbours - 1;
                    while (slot > 0 && d < best[slot - 1]) {
                        best[slot] = best[slot - 1];
                        at[slot] = at[slot - 1];
                        --slot;
                    }
                    best[slot] = d;
                    at[slot] = r;
                }
            }
        }
        for (std::size_t k = 0; k < kNeighbours; ++k) {
            out[static_cast<std::size_t>(q)].index[k] = at[k];
            out[static_cast<std::size_t>(q)].distance[k] = best[k];
        }
    }
}

void SearchPlain(const cv::Mat& queries, const std::vector<Row>& rows,
                 const std::vector<Table>& tables, std::vector<Neighbours>& out) {
    Search(queries, rows, tables, out);
}

#if defined(__x86_64__)
// The processor's popcount, which Debian's default target leaves out: without it the search
// takes several times longer.
[[gnu::target("popcnt")]] void SearchPopcount(const cv::Mat& queries, const std::vector<Row>& rows,
                                              const std::vector<Table>& tables,
                                              std::vector<Neighbours>& out) {
    Search(queries, rows, tables, out);
}
#endif

}  // namespace

PageIndex::PageIndex() {
    // Fixed bits, so that the same pages always give the same index.
    std::mt19937 random(7);
    std::array<int, 256> order;
    for (int i = 0; i < 256; ++i) order[static_cast<std::size_t>(i)] = i;
    tables_.resize(kTables);
    for (Table& table : tables_) {
        std::shuffle(order.begin(), order.end(), random);
        std::copy_n(order.begin(), kKeyBits, table.bits.begin());
    }
    Rebuild();
}

void PageIndex::Add(std::size_t page, const std::vector<cv::Point2f>& points,
                    const cv::Mat& descriptors) {
    CV_Assert(descriptors.empty() || (descriptors.type() == CV_8U && descriptors.cols == 32));
    CV_Assert(static_cast<int>(points.size()) == descriptors.rows);
    for (int r = 0; r < descriptors.rows; ++r) {
        rows_.push_back(RowOf<Row>(descriptors, r));
        pageOf_.push_back(page);
        points_.push_back(points[static_cast<std::size_t>(r)]);
    }
    Rebuild();
}

void PageIndex::Rebuild() {
    constexpr std::size_t kKeys = std::size_t{1} << kKeyBits;
    for (Table& table : tables_) {
        table.start.assign(kKeys + 1, 0);
        std::vector<unsigned> keys(rows_.size());
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            keys[r] = KeyOf(table.bits, rows_[r]);
            ++table.start[keys[r] + 1];
        }
        for (std::size_t k = 0; k < kKeys; ++k) table.start[k + 1] += table.start[k];
        std::vector<int> next(table.start.begin(), table.start.end() - 1);
        table.rows.assign(rows_.size(), 0);
        for (std::size_t r = 0; r < rows_.size(); ++r)
            table.rows[static_cast<std::size_t>(next[keys[r]]++)] = static_cast<int>(r);
    }
}

std::vector<PageMatches> PageIndex::Match(const FrameFeatures& frame,
                                          const std::vector<bool>& sought,
                                          std::size_t minVotes) const {
    if (rows_.empty() || frame.descriptors.empty()) return {};
    CV_Assert(frame.descriptors.type() == CV_8U && frame.descriptors.cols == 32);
    std::vector<Neighbours> nearest(static_cast<std::size_t>(frame.descriptors.rows));
#if defined(__x86_64__)
    if (__builtin_cpu_supports("popcnt")) {
        SearchPopcount(frame.descriptors, rows_, tables_, nearest);
    } else {
        SearchPlain(frame.descriptors, rows_, tables_, nearest);
    }
#else
    SearchPlain(frame.descriptors, rows_, tables_, nearest);
#endif
    // The first other spot after neighbour k that rivals it: on the same page only, or on any.
    auto beatsRival = [&](const Neighbours& match, std::size_t k, bool samePageOnly) {
        const auto row = static_cast<std::size_t>(match.index[k]);
        for (std::size_t r = k + 1; r < kNeighbours && match.index[r] >= 0; ++r) {
            const auto other = static_cast<std::size_t>(match.index[r]);
            const bool samePage = pageOf_[other] == pageOf_[row];
            if (samePageOnly && !samePage) continue;
            // The same spot of the page seen in another simulated view is no rival.
            if (samePage && cv::norm(points_[other] - points_[row]) <= kSameSpot) continue;
            return static_cast<float>(match.distance[k]) <
                   kRatio * static_cast<float>(match.distance[r]);
        }
        return true;
    };
    std::map<std::size_t, PageMatches> byPage;
    for (std::size_t q = 0; q < nearest.size(); ++q) {
        const Neighbours& match = nearest[q];
        if (match.index[0] < 0 || match.distance[0] > kMaxHammingDistance) continue;
        // A vote for the nearest page when its spot beats every other spot, on any page.
        const std::size_t nearestPage = pageOf_[static_cast<std::size_t>(match.index[0])];
        if (nearestPage < sought.size() && sought[nearestPage] && beatsRival(match, 0, false)) {
            byPage[nearestPage].page = nearestPage;
            ++byPage[nearestPage].votes;
        }
        // A match on each of the two nearest pages whose spot beats the page's other spots.
        std::size_t pages = 0;
        std::size_t firstPage = 0;
        for (std::size_t k = 0; k < kNeighbours && match.index[k] >= 0 && pages < 2; ++k) {
            const auto row = static_cast<std::size_t>(match.index[k]);
            const std::size_t page = pageOf_[row];
            if (pages == 1 && page == firstPage) continue;
            firstPage = pages == 0 ? page : firstPage;
            ++pages;
            if (match.distance[k] > kMaxHammingDistance) break;
            if (page >= sought.size() || !sought[page] || !beatsRival(match, k, true)) continue;
            PageMatches& matches = byPage[page];
            matches.page = page;
            matches.onPage.push_back(points_[row]);
            matches.inFrame.push_back(frame.keypoints[q].pt);
        }
    }
    std::vector<PageMatches> candidates;
    for (auto& [page, matches] : byPage)
        if (matches.votes >= minVotes && matches.onPage.size() >= minVotes)
            candidates.push_back(std::move(matches));
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PageMatches& a, const PageMatches& b) { return a.votes > b.votes; });
    return candidates;
}

}  // namespace arbook::tracking

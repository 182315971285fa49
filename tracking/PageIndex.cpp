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
        int best[3] = {1 << 20, 1 << 20, 1 << 20};
        int at[3] = {-1, -1, -1};
        for (const Table& table : tables) {
            const unsigned key = KeyOf(table.bits, query);
            for (int flip = -1; flip < PageIndex::kKeyBits; ++flip) {
                const unsigned probe = flip < 0 ? key : key ^ (1u << flip);
                for (int i = table.start[probe]; i < table.start[probe + 1]; ++i) {
                    const int r = table.rows[static_cast<std::size_t>(i)];
                    if (seenBy[static_cast<std::size_t>(r)] == q) continue;
                    seenBy[static_cast<std::size_t>(r)] = q;
                    const int d = Distance(query, rows[static_cast<std::size_t>(r)]);
                    if (d >= best[2]) continue;
                    int slot = 2;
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
        for (std::size_t k = 0; k < 3; ++k) {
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
                                          std::size_t minMatches) const {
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
    std::map<std::size_t, PageMatches> byPage;
    for (std::size_t q = 0; q < nearest.size(); ++q) {
        const Neighbours& match = nearest[q];
        if (match.index[0] < 0 || match.distance[0] > kMaxHammingDistance) continue;
        const auto first = static_cast<std::size_t>(match.index[0]);
        const std::size_t page = pageOf_[first];
        if (page >= sought.size() || !sought[page]) continue;
        // The same spot of the page seen in another simulated view is no rival; any other spot,
        // on this page or another, is.
        bool distinct = true;
        for (std::size_t k = 1; k < match.index.size() && match.index[k] >= 0; ++k) {
            const auto other = static_cast<std::size_t>(match.index[k]);
            if (pageOf_[other] != page || cv::norm(points_[other] - points_[first]) > kSameSpot) {
                distinct = static_cast<float>(match.distance[0]) <
                           kRatio * static_cast<float>(match.distance[k]);
                break;
            }
        }
        if (!distinct) continue;
        PageMatches& matches = byPage[page];
        matches.page = page;
        matches.onPage.push_back(points_[first]);
        matches.inFrame.push_back(frame.keypoints[q].pt);
    }
    std::vector<PageMatches> candidates;
    for (auto& [page, matches] : byPage)
        if (matches.onPage.size() >= minMatches) candidates.push_back(std::move(matches));
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PageMatches& a, const PageMatches& b) {
                         return a.onPage.size() > b.onPage.size();
                     });
    return candidates;
}

}  // namespace arbook::tracking

/*
 * Compares each query descriptor with every row of the set by Hamming distance and keeps the three
 * closest. Both matrices are first copied into arrays of 64-bit words, which one shared search
 * loop then scans. That loop is built twice on x86-64, and the processor decides at run time which
 * build runs.
 */
#include "tracking/HammingMatch.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace arbook::tracking {
namespace {

constexpr int kWords = 4;  // 256-bit descriptors

struct Row {
    std::uint64_t word[kWords];
};

// Copies row by row through ptr(r), so a matrix with gaps between its rows works too; each row
// must hold at least 32 bytes, which NearestThree asserts.
std::vector<Row> Rows(const cv::Mat& descriptors) {
    std::vector<Row> rows(static_cast<std::size_t>(descriptors.rows));
    for (int r = 0; r < descriptors.rows; ++r)
        std::memcpy(&rows[static_cast<std::size_t>(r)], descriptors.ptr(r), sizeof(Row));
    return rows;
}

// Forced inline so that the loop is compiled under each caller's own target; out must already hold
// one entry per query.
[[gnu::always_inline]] inline void Search(const std::vector<Row>& queries,
                                          const std::vector<Row>& set,
                                          std::vector<Neighbours>& out) {
    for (std::size_t q = 0; q < queries.size(); ++q) {
        const Row& a = queries[q];
        // Above the largest possible distance, 256, so any row beats an empty slot; a slot left
        // unfilled reports this value with index -1.
        int best[3] = {1 << 20, 1 << 20, 1 << 20};
        int at[3] = {-1, -1, -1};
        for (std::size_t s = 0; s < set.size(); ++s) {
            const Row& b = set[s];
            int d = 0;
            for (int w = 0; w < kWords; ++w) d += std::popcount(a.word[w] ^ b.word[w]);
            // Strict comparisons leave the earlier row ahead on a tie.
            if (d >= best[2]) continue;
            const int index = static_cast<int>(s);
            // With best at 10, 20, 30, a distance of 15 gives 10, 15, 20.
            if (d < best[1]) {
                best[2] = best[1];
                at[2] = at[1];
                if (d < best[0]) {
                    best[1] = best[0];
                    at[1] = at[0];
                    best[0] = d;
                    at[0] = index;
                } else {
                    best[1] = d;
                    at[1] = index;
                }
            } else {
                best[2] = d;
                at[2] = index;
            }
        }
        for (int k = 0; k < 3; ++k) {
            out[q].index[static_cast<std::size_t>(k)] = at[k];
            out[q].distance[static_cast<std::size_t>(k)] = best[k];
        }
    }
}

void SearchPlain(const std::vector<Row>& queries, const std::vector<Row>& set,
                 std::vector<Neighbours>& out) {
    Search(queries, set, out);
}

#if defined(__x86_64__)
[[gnu::target("popcnt")]] void SearchPopcount(const std::vector<Row>& queries,
                                              const std::vector<Row>& set,
                                              std::vector<Neighbours>& out) {
    Search(queries, set, out);
}
#endif

}  // namespace

std::vector<Neighbours> NearestThree(const cv::Mat& queries, const cv::Mat& set) {
    CV_Assert(queries.empty() || (queries.type() == CV_8U && queries.cols == 32));
    CV_Assert(set.empty() || (set.type() == CV_8U && set.cols == 32));
    std::vector<Neighbours> out(static_cast<std::size_t>(queries.rows));
    const std::vector<Row> a = Rows(queries);
    const std::vector<Row> b = Rows(set);
#if defined(__x86_64__)
    // The popcnt build would fault on a processor lacking that instruction.
    if (__builtin_cpu_supports("popcnt")) {
        SearchPopcount(a, b, out);
        return out;
    }
#endif
    SearchPlain(a, b, out);
    return out;
}

}  // namespace arbook::tracking

#pragma once

// One index over the features of every registered page, so that a frame's features are matched
// once however many pages there are: each frame feature finds its nearest page features through
// hash tables of descriptor bits, and the pages its unambiguous matches fall on are the
// candidates, most matches first, each checked by its own geometry afterwards.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace arbook::tracking {

struct FrameFeatures;

// A frame descriptor's nearest rows of the index, nearest first (-1 where fewer were met): enough
// to hold the best spot of two pages, each seen in a few simulated views, and a rival on each.
constexpr std::size_t kNeighbours = 6;
struct Neighbours {
    std::array<int, kNeighbours> index = {-1, -1, -1, -1, -1, -1};
    std::array<int, kNeighbours> distance = {};
};

// The frame's features matched to spots of one page.
struct PageMatches {
    std::size_t page = 0;
    // Features whose spot on this page is like no other spot on any page: what ranks the pages.
    std::size_t votes = 0;
    std::vector<cv::Point2f> onPage;   // in the page's own feature coordinates
    std::vector<cv::Point2f> inFrame;  // frame pixels
};

class PageIndex {
  public:
    PageIndex();

    // Adds a page's features: a point and a 32-byte descriptor row each.
    void Add(std::size_t page, const std::vector<cv::Point2f>& points, const cv::Mat& descriptors);

    // The pages the frame's features match, those with at least minVotes votes, most first; only
    // pages whose entry in sought is true. A frame feature votes for its nearest page when its
    // spot there is like no other spot on any page. For the geometry that checks a page, a
    // feature counts as matched on each of its two nearest pages when its spot beats the page's
    // own other spots: pages of one book share a layout and the style of their art, so a spot
    // much like one on another page still belongs to the page shown.
    std::vector<PageMatches> Match(const FrameFeatures& frame, const std::vector<bool>& sought,
                                   std::size_t minVotes) const;

    std::size_t Size() const { return rows_.size(); }

    // The hash tables, for the search in PageIndex.cpp.
    static constexpr int kTables = 8;
    static constexpr int kKeyBits = 14;
    using Row = std::array<std::uint64_t, 4>;  // a 256-bit descriptor

    struct Table {
        std::array<int, kKeyBits> bits;  // which descriptor bits make the key
        std::vector<int> start;          // per key, where its rows begin in rows; one past the last
        std::vector<int> rows;
    };

  private:
    void Rebuild();

    std::vector<Row> rows_;
    std::vector<std::size_t> pageOf_;
    std::vector<cv::Point2f> points_;
    std::vector<Table> tables_;
};

}  // namespace arbook::tracking

#include "desktop/window/KeyFocus.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

#include "core/Widgets.h"

namespace arbook {
namespace {

using Kind = FocusTarget::Kind;

// The row of each rectangle: in order of their middles from the top, a rectangle whose middle
// lies within the height of its row's first one joins that row, so that controls a little out
// of line still read as one row.
std::vector<int> Rows(const std::vector<QRectF>& rects) {
    std::vector<std::size_t> byMiddle(rects.size());
    std::iota(byMiddle.begin(), byMiddle.end(), 0);
    std::stable_sort(byMiddle.begin(), byMiddle.end(), [&](std::size_t a, std::size_t b) {
        return rects[a].center().y() < rects[b].center().y();
    });
    std::vector<int> rows(rects.size());
    int row = -1;
    double rowBottom = 0;
    for (const std::size_t i : byMiddle) {
        if (row < 0 || rects[i].center().y() > rowBottom) {
            ++row;
            rowBottom = rects[i].bottom();
        }
        rows[i] = row;
    }
    return rows;
}

// The order in which rectangles read: row by row, left to right; ties keep the order given.
std::vector<std::size_t> InReadingOrder(const std::vector<QRectF>& rects,
                                        const std::vector<int>& within) {
    const std::vector<int> rows = Rows(rects);
    std::vector<std::size_t> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tuple(rows[a], rects[a].left(), within[a]) <
               std::tuple(rows[b], rects[b].left(), within[b]);
    });
    return order;
}

bool Contains(const Hit& hit, QPointF point) {
    return hit.shape.isEmpty() ? hit.rect.contains(point)
                               : hit.shape.containsPoint(point, Qt::OddEvenFill);
}

const Hit* ListHit(const DrawnFrame& frame, const Object* list) {
    for (const Hit& hit : frame.hits)
        if (hit.kind == Hit::Kind::List && hit.list == list) return &hit;
    return nullptr;
}

// Whether a press on the control would reach it: nothing lies over its middle. An item of a list
// that has scrolled out of view is in reach while its list is.
bool InReach(const DrawnFrame& frame, const SoundControls& sound, const CanvasFit& fit,
             const Hit& hit) {
    const QPointF middle =
        hit.shape.isEmpty() ? hit.rect.center() : hit.shape.boundingRect().center();
    if (!hit.rect.isEmpty() && HitAt(frame, sound, fit, middle) == &hit) return true;
    if (hit.list == nullptr) return false;
    const Hit* list = ListHit(frame, hit.list);
    if (list == nullptr) return false;
    const Hit* top = HitAt(frame, sound, fit, list->rect.center());
    return top != nullptr && top->list == hit.list;
}

}  // namespace

bool FocusTarget::Same(const FocusTarget& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
        case Kind::Button:
            return button.Get() != nullptr && button == other.button;
        case Kind::Field:
            return field.Get() != nullptr && field == other.field;
        case Kind::Print:
            return print.Get() != nullptr && print == other.print;
        case Kind::PageControl:
        case Kind::NextPage:
            return true;
        case Kind::Sound:
            return sound == other.sound;
    }
    return false;
}

const Hit* HitAt(const DrawnFrame& frame, const SoundControls& sound, const CanvasFit& fit,
                 QPointF point) {
    if (sound.Covers(point, fit)) return nullptr;
    for (auto hit = frame.hits.rbegin(); hit != frame.hits.rend(); ++hit) {
        if (!Contains(*hit, point)) continue;
        if (hit->kind != Hit::Kind::Print) return &*hit;
        // The press areas of printed buttons side by side overlap: the nearest one takes it.
        const auto away = [point](const Hit& print) {
            const QPointF d = print.rect.center() - point;
            return QPointF::dotProduct(d, d);
        };
        const Hit* nearest = &*hit;
        for (const Hit& other : frame.hits)
            if (other.kind == Hit::Kind::Print && Contains(other, point) &&
                away(other) < away(*nearest))
                nearest = &other;
        return nearest;
    }
    return nullptr;
}

std::vector<FocusTarget> ReadingOrder(const DrawnFrame& frame, const SoundControls& sound,
                                      const CanvasFit& fit) {
    std::vector<FocusTarget> targets;
    // Where each one reads on the canvas (its list's or its page's place for what is in one),
    // and its place within that list or page.
    std::vector<QRectF> places;
    std::vector<int> within;
    std::vector<QRectF> printed;  // a printed button's place on its page
    std::map<const ImageTarget*, std::vector<std::size_t>> pages;

    for (const Hit& hit : frame.hits) {
        FocusTarget target;
        switch (hit.kind) {
            case Hit::Kind::Button:
                if (!hit.button.Get()->IsInteractable()) continue;
                target.kind = Kind::Button;
                target.button = hit.button;
                break;
            case Hit::Kind::Field:
                target.kind = Kind::Field;
                target.field = hit.field;
                break;
            case Hit::Kind::Print:
                target.kind = Kind::Print;
                target.print = hit.print;
                break;
            case Hit::Kind::PageControl:
            case Hit::Kind::NextPage:
                target.kind =
                    hit.kind == Hit::Kind::PageControl ? Kind::PageControl : Kind::NextPage;
                target.page = hit.target;
                break;
            case Hit::Kind::List:
            case Hit::Kind::Cover:
                continue;
        }
        if (!InReach(frame, sound, fit, hit)) continue;
        target.rect = hit.rect;
        target.whole = hit.whole;
        target.list = hit.list;
        QRectF place = hit.whole;
        int order = 0;
        if (const Hit* list = hit.list != nullptr ? ListHit(frame, hit.list) : nullptr) {
            target.listRect = list->rect;
            place = list->rect;
            order = static_cast<int>(targets.size());  // a list's items are drawn in its order
        }
        if (target.kind == Kind::Print) pages[hit.target.Get()].push_back(targets.size());
        targets.push_back(target);
        places.push_back(place);
        within.push_back(order);
        printed.push_back(hit.onPage);
    }

    // A page's printed buttons read in the page's rows, where the first of them is.
    for (const auto& entry : pages) {
        const std::vector<std::size_t>& prints = entry.second;
        std::vector<QRectF> onPage;
        QRectF place;
        for (const std::size_t i : prints) {
            place = place.united(places[i]);
            onPage.push_back(printed[i]);
        }
        const std::vector<std::size_t> order =
            InReadingOrder(onPage, std::vector<int>(onPage.size()));
        for (std::size_t rank = 0; rank < order.size(); ++rank) {
            places[prints[order[rank]]] = place;
            within[prints[order[rank]]] = static_cast<int>(rank);
        }
    }

    for (const SoundControls::Control control : SoundControls::AllControls) {
        if (!sound.Shows(control)) continue;
        FocusTarget target;
        target.kind = Kind::Sound;
        target.sound = control;
        const WindowRect r = ToWindow(SoundControls::Rect(control), fit);
        target.rect = target.whole = QRectF(r.left, r.top, r.width, r.height);
        targets.push_back(target);
        places.push_back(target.rect);
        within.push_back(0);
        printed.emplace_back();
    }

    std::vector<FocusTarget> ordered;
    for (const std::size_t i : InReadingOrder(places, within)) ordered.push_back(targets[i]);
    return ordered;
}

}  // namespace arbook

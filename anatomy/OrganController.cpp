/*
 * Turns organ tables into index-based rules and plays those rules back on scene objects.
 * OrganRulesCatalogue runs each configuration through Resolve, which rejects a table that does not
 * add up, and Describe publishes the fields and operations under the configuration's names. Start,
 * Stop and both button events end in Apply, which carries out a single row. A controller holds its
 * rules by reference, so they must outlive it.
 */
#include "anatomy/OrganController.h"

#include <algorithm>
#include <stdexcept>

namespace arbook {
namespace {

// The match is exact, including case, and the first of two equal names wins. The where text only
// serves the error message.
std::size_t IndexOf(std::span<const std::string_view> names, std::string_view name,
                    const std::string& where) {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        throw std::logic_error(where + ": no field \"" + std::string(name) + "\"");
    return static_cast<std::size_t>(found - names.begin());
}

// Any run of spaces separates words, which lets the tables align their columns. For example, "on
// off -" with a count of 3 gives On, Off, Untouched; with a count of 4 it throws.
std::vector<OrganRules::Cell> ReadCells(std::string_view cells, std::size_t count,
                                        const std::string& where) {
    std::vector<OrganRules::Cell> read;
    while (!cells.empty()) {
        const std::size_t begin = cells.find_first_not_of(' ');
        if (begin == std::string_view::npos) break;
        // After the last word find returns npos; clamping it to the size keeps remove_prefix below
        // from running past the end.
        const std::size_t end = std::min(cells.find(' ', begin), cells.size());
        const std::string_view word = cells.substr(begin, end - begin);
        cells.remove_prefix(end);
        if (word == "on")
            read.push_back(OrganRules::Cell::On);
        else if (word == "off")
            read.push_back(OrganRules::Cell::Off);
        else if (word == "-")
            read.push_back(OrganRules::Cell::Untouched);
        else
            throw std::logic_error(where + ": unknown cell \"" + std::string(word) + "\"");
    }
    if (read.size() != count)
        throw std::logic_error(where + ": " + std::to_string(read.size()) + " cells for " +
                               std::to_string(count) + " pieces");
    return read;
}

}  // namespace

// A single row counter walks the table, so the order of the rows is itself checked. Buttons with
// handlers 3 to 6 require Start at row 0, Press 3 at 1, Release 3 at 2 and so on, with Stop at row
// 9.
OrganRules OrganRules::Resolve(const OrganConfiguration& organ) {
    OrganRules rules;
    rules.name = std::string(organ.className);
    rules.pieces = organ.pieces.size();
    rules.buttonFields = organ.buttonFields.size();
    rules.narrations = organ.narrations.size();
    const auto expectEvent = [&](std::size_t row, const std::string& event) {
        if (row >= organ.rows.size() || organ.rows[row].event != event)
            throw std::logic_error(rules.name + ": row " + std::to_string(row) + " should be " +
                                   event);
        const OrganRow& source = organ.rows[row];
        const std::string where = rules.name + " " + event;
        Row resolved{ReadCells(source.cells, rules.pieces, where), -1};
        if (!source.plays.empty())
            resolved.plays = static_cast<int>(IndexOf(organ.narrations, source.plays, where));
        rules.rows.push_back(std::move(resolved));
        return row;
    };

    std::size_t row = 0;
    rules.start = expectEvent(row++, "Start");
    for (const OrganButton& button : organ.buttons) {
        const std::string k = std::to_string(button.handler);
        const std::size_t field = IndexOf(organ.buttonFields, button.button, rules.name);
        // The index is dropped on purpose: this call only checks that the name exists, since what
        // plays comes from the rows.
        IndexOf(organ.narrations, button.narration, rules.name);
        const std::size_t press = expectEvent(row++, "Press " + k);
        const std::size_t release = expectEvent(row++, "Release " + k);
        rules.buttons.push_back({button.handler, field, press, release});
    }
    rules.stop = expectEvent(row++, "Stop");
    if (row != organ.rows.size()) throw std::logic_error(rules.name + ": rows after Stop");
    if (organ.buttonFields.size() != organ.buttons.size())
        throw std::logic_error(rules.name + ": every declared button needs a handler");
    return rules;
}

// The vectors get their full size here because Describe and the resolved rows address their
// elements by index.
OrganController::OrganController(const OrganRules& rules)
    : rules_(rules),
      pieces(rules.pieces),
      buttons(rules.buttonFields),
      narrations(rules.narrations) {}

void OrganController::Describe(const OrganConfiguration& organ, const OrganRules& rules,
                               TypeBuilder<OrganController>& type) {
    for (std::size_t i = 0; i < organ.pieces.size(); ++i)
        type.ElementField(std::string(organ.pieces[i]), &OrganController::pieces, i);
    for (std::size_t i = 0; i < organ.buttonFields.size(); ++i)
        type.ElementField(std::string(organ.buttonFields[i]), &OrganController::buttons, i);
    for (std::size_t i = 0; i < organ.narrations.size(); ++i)
        type.ElementField(std::string(organ.narrations[i]), &OrganController::narrations, i);

    type.Op("Start", &OrganController::Start);
    for (std::size_t b = 0; b < rules.buttons.size(); ++b) {
        const std::string k = std::to_string(rules.buttons[b].handler);
        // The name carries the handler number, while the lambda captures the position in
        // rules.buttons. If the first button has handler 3, OnButtonPressed3 calls
        // OnButtonPressed(0).
        type.Op("OnButtonPressed" + k, [b](OrganController& self) { self.OnButtonPressed(b); });
        type.Op("OnButtonReleased" + k, [b](OrganController& self) { self.OnButtonReleased(b); });
    }
    type.Op("Stop", &OrganController::Stop);
}

void OrganController::Start() {
    Apply(rules_.rows[rules_.start]);
    // The handlers hold a weak reference: a button may outlive its controller.
    for (std::size_t b = 0; b < rules_.buttons.size(); ++b)
        buttons[rules_.buttons[b].field]->AddPressHandler(
            [self = Ref<OrganController>(this), b](VirtualButton&) {
                if (OrganController* live = self.Get()) live->OnButtonPressed(b);
            });
    for (std::size_t b = 0; b < rules_.buttons.size(); ++b)
        buttons[rules_.buttons[b].field]->AddReleaseHandler(
            [self = Ref<OrganController>(this), b](VirtualButton&) {
                if (OrganController* live = self.Get()) live->OnButtonReleased(b);
            });
}

void OrganController::Apply(const OrganRules::Row& row) {
    // Pieces first, then narrations; no row touches one twice.
    for (std::size_t i = 0; i < row.pieces.size(); ++i) {
        if (row.pieces[i] == OrganRules::Cell::On)
            pieces[i]->Show();
        else if (row.pieces[i] == OrganRules::Cell::Off)
            pieces[i]->Hide();
    }
    // Narrations that are not chosen get a Stop whether or not they were playing. With plays at -1
    // no index matches, so the row silences them all.
    for (std::size_t i = 0; i < narrations.size(); ++i) {
        if (static_cast<int>(i) == row.plays)
            narrations[i]->Play();
        else
            narrations[i]->Stop();
    }
}

const std::vector<OrganRules>& OrganRulesCatalogue() {
    // Resolved on the first call. If a table throws, the static stays uninitialised and the next
    // call tries again; once built it never changes, so references into it stay valid.
    static const std::vector<OrganRules> catalogue = [] {
        std::vector<OrganRules> resolved;
        for (const OrganConfiguration& organ : OrganCatalogue())
            resolved.push_back(OrganRules::Resolve(organ));
        return resolved;
    }();
    return catalogue;
}

}  // namespace arbook

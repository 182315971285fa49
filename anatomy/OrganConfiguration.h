#pragma once
// An organ configuration: everything that makes one organ controller differ from another, written
// as a table. Rows come in the order Start, Press k and Release k for each button in handler
// order, Stop. A row's cells hold one word per piece, in the pieces' order: "on" shows the piece,
// "off" hides it, "-" leaves it. Plays names the one narration the row plays ("" for none); every
// other narration of the organ stops.

#include <span>
#include <string_view>

namespace arbook {

struct OrganButton {
    int handler;  // k of OnButtonPressed<k> / OnButtonReleased<k>
    std::string_view button;
    std::string_view narration;
};

struct OrganRow {
    std::string_view event;
    std::string_view cells;
    std::string_view plays;
};

struct OrganConfiguration {
    std::string_view className;
    std::span<const std::string_view> pieces;        // declaration order
    std::span<const std::string_view> buttonFields;  // declaration order
    std::span<const OrganButton> buttons;            // registration order
    std::span<const std::string_view> narrations;    // declaration order, the main one last
    std::span<const OrganRow> rows;
};

// Every organ controller, in catalogue order.
std::span<const OrganConfiguration> OrganCatalogue();

}  // namespace arbook

/*
 * Checks the text that ListTypes writes about the component types: the block of lines under a
 * type's name, and the order of the types.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/Commands.h"

namespace arbook {
namespace {

TEST(Types, ListsEachTypeInNameOrderWithFieldsAndOperations) {
    std::ostringstream out;
    ListTypes(out);
    const std::string listing = out.str();
    // The block is searched for as one piece, so its fields and operations must follow each other
    // in just this order with nothing in between.
    EXPECT_NE(listing.find("type ConsentManager\n"
                           "  field consentPanel ref<Object>\n"
                           "  field loginPanel ref<Object>\n"
                           "  op Start\n"
                           "  op OnExploreButtonClicked\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("type Button\n"
                           "  field interactable bool\n"
                           "  field image ref<Image>\n"
                           "  field onClick list<binding>\n"),
              std::string::npos)
        << listing;
    // Blocks that start earlier in the listing have smaller positions.
    EXPECT_LT(listing.find("type Button"), listing.find("type ConsentManager"));
    EXPECT_LT(listing.find("type Label"), listing.find("type SceneLoader"));
}

}  // namespace
}  // namespace arbook

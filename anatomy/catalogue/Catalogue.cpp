/*
 * Gathers the thirteen organ configurations into one array and returns a span over it; the array
 * is static because the span must outlive the call.
 */
#include <array>

#include "anatomy/catalogue/Organs.h"

namespace arbook {

std::span<const OrganConfiguration> OrganCatalogue() {
    static const std::array catalogue{
        organs::kBrain,          organs::kEar,           organs::kSkull,   organs::kThroat,
        organs::kHeart,          organs::kKidney,        organs::kLungs,   organs::kStomach,
        organs::kMuscularSystem, organs::kNervousSystem, organs::kRibcage, organs::kSkeleton,
        organs::kSpinalCord,
    };
    return catalogue;
}

}  // namespace arbook

#include <array>

#include "anatomy/catalogue/Organs.h"

namespace arbook {

std::span<const OrganConfiguration> OrganCatalogue() {
    static const std::array catalogue{
        organs::kSkull,
    };
    return catalogue;
}

}  // namespace arbook

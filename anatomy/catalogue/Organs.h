#pragma once
// The organ configurations, one file each; the catalogue lists them.

#include <iterator>

#include "anatomy/OrganConfiguration.h"

namespace arbook::organs {

extern const OrganConfiguration kSkull;

}  // namespace arbook::organs

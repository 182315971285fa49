/*
 * Gives the organ constants external linkage, so that other files can refer to them. A const at
 * namespace scope is otherwise private to its file, so a file that defines one must include this
 * header first.
 */
#pragma once
// The organ configurations, one file each; the catalogue lists them.

#include <iterator>

#include "anatomy/OrganConfiguration.h"

namespace arbook::organs {

extern const OrganConfiguration kBrain;
extern const OrganConfiguration kEar;
extern const OrganConfiguration kSkull;
extern const OrganConfiguration kThroat;
extern const OrganConfiguration kHeart;
extern const OrganConfiguration kKidney;
extern const OrganConfiguration kLungs;
extern const OrganConfiguration kStomach;
extern const OrganConfiguration kMuscularSystem;
extern const OrganConfiguration kNervousSystem;
extern const OrganConfiguration kRibcage;
extern const OrganConfiguration kSkeleton;
extern const OrganConfiguration kSpinalCord;

}  // namespace arbook::organs

#pragma once
// The component types the engine itself provides to scene data.

#include "core/ComponentRegistry.h"

namespace arbook {

void RegisterEngineTypes(ComponentRegistry& registry);

}  // namespace arbook

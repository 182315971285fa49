#pragma once
// The component types the engine itself provides to scene data.

#include "engine/core/ComponentRegistry.h"

namespace arbook {

void RegisterEngineTypes(ComponentRegistry& registry);

}  // namespace arbook

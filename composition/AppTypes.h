#pragma once
// Every component type the app's scenes can name: the engine's widgets and the app's components.

#include "core/ComponentRegistry.h"

namespace arbook {

void RegisterAppTypes(ComponentRegistry& registry);

}  // namespace arbook

#pragma once
// Writes an organ as glTF 2.0 text, on one line, with its buffer embedded: one node and one mesh
// per piece, named as the piece, one material per colour. Positions and normals are rounded to a
// fine grid so that the files come out byte for byte the same on every machine.

#include <string>

#include "tools/models/Organ.h"

namespace arbook::models {

std::string GltfText(const Organ& organ);

}  // namespace arbook::models

// The one translation unit that compiles tinygltf's reader and writer.
#include <fstream>  // its file writers need it, but it includes it only with its own file access

#define TINYGLTF_IMPLEMENTATION
#include "desktop/model/TinyGltf.h"

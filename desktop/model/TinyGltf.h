#pragma once
// tinygltf as this project builds it: no image decoding (organ models carry colours, not
// textures, and stb_image is not made for files from outside) and no file access of its own (the
// model reader supplies one that stays in the model's folder). Every file that names tinygltf
// includes it through here, since these switches change the layout of its classes.

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

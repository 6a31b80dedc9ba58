// The browser build has no libstb or libtinygltf to link: their implementations, compiled once
// (tinygltf brings stb_image and stb_image_write in itself).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

// Writes every organ model of the bundle into a folder:
//     make-models content/books/models
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/models/GltfWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-models FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code code;
    // Taking an error code keeps this call from throwing. The code is not read, because a folder
    // that could not be made shows up below as a file that cannot be written.
    std::filesystem::create_directories(folder, code);
    for (const arbook::models::Organ& organ : arbook::models::Organs()) {
        const std::filesystem::path file = folder / (organ.name + ".gltf");
        const std::string text = arbook::models::GltfText(organ);
        std::ofstream out(file, std::ios::binary);
        // Small texts can sit in the stream's buffer, so a full disk may only show when it is
        // flushed.
        if (!out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
            std::cerr << "make-models: cannot write " << file.string() << "\n";
            return 1;
        }
        std::cout << file.string() << " " << text.size() << " bytes\n";
    }
    return 0;
}

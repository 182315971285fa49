// The bundle's organ models: made by the generator as committed, and made of the pieces their
// organ controllers show and hide, each piece in colours of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "anatomy/OrganConfiguration.h"
#include "tests/desktop/model/PageCanvas.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> GltfFiles(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".gltf") names.insert(entry.path().filename().string());
    return names;
}

// The eye has no controller: its model's pieces are named after its narrations.
const std::vector<std::string_view> kEyePieces = {"Pupil",      "Lens",   "Cornea", "Iris",
                                                  "OpticNerve", "Retina", "Eye"};

struct OrganPieces {
    std::string_view organ;
    std::vector<std::string_view> pieces;
};

std::vector<OrganPieces> EveryOrgan() {
    std::vector<OrganPieces> organs;
    for (const OrganConfiguration& organ : OrganCatalogue())
        organs.push_back({organ.className, {organ.pieces.begin(), organ.pieces.end()}});
    organs.push_back({"Eye", kEyePieces});
    return organs;
}

TEST(ModelFiles, TheGeneratorMakesTheCommittedFilesAgain) {
    const test::TempFolder made;
    const std::string command =
        "'" + std::string(ARBOOK_MAKE_MODELS) + "' '" + made.Path().string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const fs::path committed = fs::path(ARBOOK_CONTENT_DIR) / "models";
    ASSERT_EQ(GltfFiles(made.Path()), GltfFiles(committed));
    for (const std::string& name : GltfFiles(committed)) {
        SCOPED_TRACE(name);
        // A difference means the generator changed without its output being committed:
        // run make-models content/books/models.
        EXPECT_TRUE(Bytes(made.Path() / name) == Bytes(committed / name));
    }
}

TEST(ModelFiles, EachOrganHasTheControllersPiecesInTheirOwnColours) {
    const std::vector<OrganPieces> organs = EveryOrgan();
    ASSERT_EQ(organs.size(), 14u);
    for (const OrganPieces& organ : organs) {
        SCOPED_TRACE(organ.organ);
        EXPECT_LT(fs::file_size(test::ModelFile(organ.organ)), 200u * 1024);
        const OrganModel model = test::LoadModel(organ.organ);
        EXPECT_EQ(test::PieceNames(model), organ.pieces);

        std::vector<std::set<std::array<float, 3>>> colours;
        for (const ModelPiece& piece : model.Pieces()) {
            SCOPED_TRACE(piece.name);
            EXPECT_FALSE(piece.primitives.empty());
            std::set<std::array<float, 3>> own;
            for (const ModelPrimitive& primitive : piece.primitives) {
                own.insert({primitive.baseColor.r, primitive.baseColor.g, primitive.baseColor.b});
                EXPECT_FALSE(primitive.indices.empty());
            }
            for (const auto& other : colours)
                for (const auto& colour : own) EXPECT_EQ(other.count(colour), 0u);
            colours.push_back(own);
        }
        // The model stands on its page, within the page's middle.
        EXPECT_NEAR(model.BoundsMin().y, 0.0f, 0.002f);
        EXPECT_LE(model.BoundsMax().y, 0.951f);
        EXPECT_GE(model.BoundsMin().x, -0.33f);
        EXPECT_LE(model.BoundsMax().x, 0.33f);
    }
}

}  // namespace
}  // namespace arbook

// The bundle's organ models: made by the generator as committed, and made of the pieces their
// organ controllers show and hide, each piece in colours of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <glm/geometric.hpp>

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

// The book Dino's own models, made of the pieces of the controllers that show them.
struct OwnModel {
    std::string_view model;
    std::string_view controller;
};
constexpr OwnModel kDinoModels[] = {
    {"DinoSkeleton", "Skeleton"},
    {"DinoSkull", "Skull"},
};

// A piece that holds others and has no mesh of its own: the kidney pair, whose scene object
// holds each kidney.
struct Holder {
    std::string_view organ;
    std::string_view piece;
};
constexpr Holder kHolders[] = {{"Kidney", "kidney"}};

// The controller's pieces that the model draws.
std::vector<std::string_view> Drawn(const OrganConfiguration& organ) {
    std::vector<std::string_view> drawn;
    for (const std::string_view piece : organ.pieces)
        if (std::none_of(std::begin(kHolders), std::end(kHolders), [&](const Holder& holder) {
                return holder.organ == organ.className && holder.piece == piece;
            }))
            drawn.push_back(piece);
    return drawn;
}

std::vector<OrganPieces> EveryOrgan() {
    std::vector<OrganPieces> organs;
    for (const OrganConfiguration& organ : OrganCatalogue())
        organs.push_back({organ.className, Drawn(organ)});
    organs.push_back({"Eye", kEyePieces});
    for (const OwnModel& own : kDinoModels)
        for (const OrganConfiguration& organ : OrganCatalogue())
            if (organ.className == own.controller) organs.push_back({own.model, Drawn(organ)});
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
    ASSERT_EQ(organs.size(), 16u);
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

// Only the eye's cornea is clear, blended over the iris and pupil behind it.
TEST(ModelFiles, OnlyTheCorneaIsClear) {
    for (const OrganPieces& organ : EveryOrgan()) {
        SCOPED_TRACE(organ.organ);
        const OrganModel model = test::LoadModel(organ.organ);
        for (const ModelPiece& piece : model.Pieces()) {
            SCOPED_TRACE(piece.name);
            const bool clear = organ.organ == "Eye" && piece.name == "Cornea";
            for (const ModelPrimitive& primitive : piece.primitives) {
                EXPECT_EQ(primitive.blended, clear);
                if (clear) {
                    EXPECT_GT(primitive.baseColor.a, 0.2f);
                    EXPECT_LT(primitive.baseColor.a, 0.6f);
                } else {
                    EXPECT_EQ(primitive.baseColor.a, 1.0f);
                }
            }
        }
    }
}

glm::vec3 Middle(const ModelPiece& piece) {
    return (piece.boundsMin + piece.boundsMax) / 2.0f;
}

// The finger bones are on the hands, not the feet: by the palm's bones, well above the page.
TEST(ModelFiles, TheFingerBonesAreOnTheHands) {
    for (const std::string_view skeleton : {"Skeleton", "DinoSkeleton"}) {
        SCOPED_TRACE(skeleton);
        const OrganModel model = test::LoadModel(skeleton);
        const float height = model.BoundsMax().y - model.BoundsMin().y;
        for (const std::string_view side : {"Left", "Right"}) {
            const ModelPiece* fingers = model.Find(std::string(side) + "Phalanges");
            const ModelPiece* palm = model.Find(std::string(side) + "HandFingers");
            ASSERT_TRUE(fingers && palm);
            EXPECT_LT(glm::distance(Middle(*fingers), Middle(*palm)), 0.04f);
            EXPECT_GT(fingers->boundsMin.y, 0.2f * height);
        }
    }
}

// Dino's skeleton is long, with its tail far behind its hips, and his skull long and low.
TEST(ModelFiles, DinosAreLongAndLow) {
    const OrganModel skeleton = test::LoadModel("DinoSkeleton");
    const ModelPiece* backbone = skeleton.Find("SP");
    ASSERT_NE(backbone, nullptr);
    const float height = skeleton.BoundsMax().y - skeleton.BoundsMin().y;
    EXPECT_GT(backbone->boundsMax.x - backbone->boundsMin.x, 1.4f * height);
    for (const std::string_view name : {"DinoSkull", "Skull"}) {
        SCOPED_TRACE(name);
        const OrganModel skull = test::LoadModel(name);
        const glm::vec3 size = skull.BoundsMax() - skull.BoundsMin();
        const bool longAndLow = std::max(size.x, size.z) > 1.8f * size.y;
        EXPECT_EQ(longAndLow, name == "DinoSkull");
    }
}

// What the narrations say of the organs' two sides: the left lung a little smaller than the
// right, to make room for the heart; the right kidney a little lower than the left.
TEST(ModelFiles, TheTwoSidesAreAsTheNarrationsSay) {
    const OrganModel lungs = test::LoadModel("Lungs");
    const ModelPiece* left = lungs.Find("LeftLung");
    const ModelPiece* right = lungs.Find("RightLung");
    ASSERT_TRUE(left && right);
    const glm::vec3 leftSize = left->boundsMax - left->boundsMin;
    const glm::vec3 rightSize = right->boundsMax - right->boundsMin;
    EXPECT_LT(leftSize.x * leftSize.y * leftSize.z, 0.9f * rightSize.x * rightSize.y * rightSize.z);

    // Each kidney is a piece, the left one at +x.
    const OrganModel kidney = test::LoadModel("Kidney");
    const ModelPiece* leftBean = kidney.Find("LeftKidney");
    const ModelPiece* rightBean = kidney.Find("RightKidney");
    ASSERT_TRUE(leftBean && rightBean);
    const auto middle = [](const ModelPiece& bean) {
        return (bean.boundsMin + bean.boundsMax) / 2.0f;
    };
    const glm::vec3 leftKidney = middle(*leftBean);
    const glm::vec3 rightKidney = middle(*rightBean);
    EXPECT_GT(leftKidney.x, 0.0f);
    EXPECT_LT(rightKidney.x, 0.0f);
    EXPECT_GT(leftKidney.y - rightKidney.y, 0.02f);
}

}  // namespace
}  // namespace arbook

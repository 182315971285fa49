// Draws every organ model of a folder standing on a blank virtual page, one PNG each and all of
// them side by side in all.png, to look at them while shaping them:
//     preview-models content/books/models /tmp/previews [WIDTH HEIGHT]
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

#include "desktop/model/OrganModel.h"
#include "desktop/renderer/OffscreenCanvas.h"
#include "desktop/renderer/PageRenderer.h"

// Loads each .gltf model of the first folder in sorted order, draws it through one shared
// off-screen canvas and renderer, saves the picture under the model's file stem and pastes it at
// half size into a sheet five tiles wide. A model that fails to load or a picture that cannot be
// written is counted and the run goes on, so one bad file does not hide the others. The exit code
// is 2 for wrong arguments, 1 for a failed set-up or any counted failure, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: preview-models MODELS OUTPUT [WIDTH HEIGHT]\n";
        return 2;
    }
    // Qt picks its platform plugin while QGuiApplication is constructed, so the default must be
    // set before that; a value the caller has set stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int width = argc == 5 ? std::atoi(argv[3]) : 540;
    const int height = argc == 5 ? std::atoi(argv[4]) : 960;
    auto made = arbook::OffscreenCanvas::Create(width, height);
    if (!made) {
        std::cerr << "preview-models: " << made.Error() << "\n";
        return 1;
    }
    const std::unique_ptr<arbook::OffscreenCanvas> canvas = *std::move(made);
    canvas->Bind();
    auto built = arbook::PageRenderer::Create();
    if (!built) {
        std::cerr << "preview-models: " << built.Error() << "\n";
        return 1;
    }
    const std::unique_ptr<arbook::PageRenderer> renderer = *std::move(built);
    const std::filesystem::path output = argv[2];
    std::filesystem::create_directories(output);
    int failures = 0;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.path().extension() == ".gltf") files.push_back(entry.path());
    // A directory iterator gives its entries in no fixed order; sorting keeps each model's tile in
    // the same place from run to run.
    std::sort(files.begin(), files.end());
    constexpr int kColumns = 5;
    // Rounds up, so a part-filled last row still gets its space: 11 models give (11 + 4) / 5 = 3
    // rows.
    const int rows = (static_cast<int>(files.size()) + kColumns - 1) / kColumns;
    QImage sheet(kColumns * width / 2, rows * height / 2, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (std::size_t index = 0; index < files.size(); ++index) {
        const std::filesystem::path& file = files[index];
        const auto loaded = arbook::OrganModel::Load(file);
        if (!loaded) {
            std::cerr << loaded.Error() << "\n";
            ++failures;
            // The index still moves on, so a model that did not load leaves its tile white.
            continue;
        }
        std::vector<std::string_view> pieces;
        for (const arbook::ModelPiece& piece : loaded->Pieces()) pieces.push_back(piece.name);
        renderer->SetModel(*loaded);
        canvas->Bind();
        renderer->Draw({width, height, renderer->VirtualCamera(width, height), {}, pieces, true});
        canvas->Finish();
        const QImage image = canvas->Read();
        const std::filesystem::path picture = output / (file.stem().string() + ".png");
        if (!image.save(QString::fromStdString(picture.string()))) {
            std::cerr << "preview-models: cannot write " << picture.string() << "\n";
            ++failures;
        }
        // At the default size, index 7 falls in column 2, row 1, and its 270 by 480 tile starts at
        // (540, 480).
        const int column = static_cast<int>(index) % kColumns;
        const int row = static_cast<int>(index) / kColumns;
        painter.drawImage(QRect(column * width / 2, row * height / 2, width / 2, height / 2),
                          image);
        painter.drawText(column * width / 2 + 8, row * height / 2 + 20,
                         QString::fromStdString(file.stem().string()));
    }
    painter.end();
    if (!sheet.save(QString::fromStdString((output / "all.png").string()))) ++failures;
    return failures == 0 ? 0 : 1;
}

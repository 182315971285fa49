#pragma once
// The virtual page in 3D: the page picture with the organ's model standing on it, drawn by the
// page renderer into an offscreen OpenGL canvas of the page's size and laid into the window's
// picture, with the printed buttons over it. On a camera's picture the model alone is drawn, on
// a clear canvas of the part of the picture shown, and laid over it. Where no OpenGL context can be
// had, the flat page view draws instead, after one line in the log.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QTransform>

#include "desktop/model/OrganModel.h"
#include "desktop/window/PageView.h"

namespace arbook {

class Logger;
class OffscreenCanvas;
class PageRenderer;

class ModelPageView final : public PageView {
  public:
    ModelPageView(std::filesystem::path bundle, Logger& log);
    ~ModelPageView() override;
    ModelPageView(const ModelPageView&) = delete;
    ModelPageView& operator=(const ModelPageView&) = delete;

    void Draw(QPainter& painter, const QRectF& page, const PageDrawing& drawing) override;
    QTransform PageToWindow(const QRectF& page) const override;
    // Whether pages are drawn in 3D (false once the renderer could not start).
    bool InThreeD() const { return !failed_; }

  private:
    bool Ready(int width, int height);
    // The model at a bundle path, read once; none when it was refused (logged once).
    const OrganModel* ModelAt(const std::string& path);
    void Release();

    std::filesystem::path bundle_;
    Logger& log_;
    FlatPageView flat_;
    std::unique_ptr<OffscreenCanvas> canvas_;
    std::unique_ptr<PageRenderer> renderer_;
    bool failed_ = false;
    std::map<std::string, std::optional<OrganModel>> models_;
    std::string shownModel_;
    qint64 shownPicture_ = 0;
    // What the last drawing showed: while nothing of it changes (a page at rest), the picture is
    // laid again instead of drawn again.
    struct Shown {
        int width = 0, height = 0;
        qint64 picture = 0;
        std::string model;
        Quat orientation;
        std::vector<std::string> pieces;
        bool onCamera = false;
        glm::mat4 view{0.0f}, projection{0.0f};
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown last_;
    QImage lastImage_;
    // The page as the virtual camera last saw it: from the page to the canvas's pixels.
    std::optional<QTransform> pageToCanvas_;
};

}  // namespace arbook

#pragma once
// The virtual page in 3D: the page picture with the organ's model standing on it, drawn by the
// page renderer into an offscreen OpenGL canvas of the page's size and laid into the window's
// picture, with the printed buttons over it. On a camera's picture the model alone is drawn, on
// a clear canvas of the part of the picture shown, and laid over it. Where no OpenGL context can be
// had, the flat page view draws instead, after one line in the log.

#include <cstdint>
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
    // What a page showed when it was last drawn: while nothing of it changes (a page at rest),
    // its picture is laid again instead of drawn again.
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
    // Each page picture drawn keeps a renderer of its own, its picture and model uploaded once:
    // pages found together are drawn in turn at every frame, and would otherwise upload their
    // pictures (megabytes each) again each time.
    struct PageState {
        std::unique_ptr<PageRenderer> renderer;
        std::string model;
        Shown last;
        QImage image;
        // The page as the virtual camera last saw it: from the page to the canvas's pixels.
        std::optional<QTransform> pageToCanvas;
        std::uint64_t drawn = 0;  // the draw it was last drawn in, counting them all
    };
    static constexpr std::size_t kKeptPages = 3;

    bool Ready(int width, int height);
    // The page's state, made for its picture at its first drawing; none when no renderer can be
    // had (logged once, and the flat view draws from then on).
    PageState* StateFor(const QImage& picture);
    // The model at a bundle path, read once; none when it was refused (logged once).
    const OrganModel* ModelAt(const std::string& path);
    void Release();

    std::filesystem::path bundle_;
    Logger& log_;
    FlatPageView flat_;
    std::unique_ptr<OffscreenCanvas> canvas_;
    bool failed_ = false;
    std::map<std::string, std::optional<OrganModel>> models_;
    std::map<qint64, PageState> pages_;
    const PageState* current_ = nullptr;  // the page drawn last
    std::uint64_t draws_ = 0;
};

}  // namespace arbook

#pragma once
// Draws the page of an AR scene with its organ model standing on it, into the OpenGL context that
// is current: the page picture as a quad, a soft shadow, and the model's visible pieces lit by a
// key light, an ambient light and a rim. GL objects are made once, when the page or the model is
// given, and reused every frame.
//
// World space: the page lies in y = 0, one unit wide, its top edge towards -z; the model's origin
// stands at the page's centre. The renderer must be destroyed while its context is current.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "core/Picture.h"
#include "core/Result.h"
#include "core/Values.h"
#include "desktop/model/OrganModel.h"
#include "desktop/renderer/PageCamera.h"

class QOpenGLExtraFunctions;

namespace arbook {

struct PageFrame {
    int width = 0;  // the viewport, in pixels from the lower-left corner of the framebuffer
    int height = 0;
    PageCamera camera;
    Quat orientation;  // the model's turn, as its scene object holds it
    // The pieces to draw, by name; any other piece is hidden.
    std::span<const std::string_view> visiblePieces;
    // Off where a camera image already shows the printed page: only the model is drawn over it.
    bool drawPage = true;
};

class PageRenderer {
  public:
    // Compiles the shaders in the current context; refused with one line when they fail.
    static Result<std::unique_ptr<PageRenderer>> Create();
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    // The printed page: its picture fills the page, whose depth follows the picture's shape.
    void SetPage(const Texture& picture);
    void SetModel(const OrganModel& model);

    // The fixed three-quarter view of the virtual page, from the front right and above, that
    // frames the page and the model at any turn about its upright axis.
    PageCamera VirtualCamera(int width, int height) const;

    void Draw(const PageFrame& frame);

  private:
    struct Program;
    struct Primitive {
        std::string piece;
        std::size_t firstIndex;
        int indexCount;
        glm::vec4 baseColor;
        float roughness;
        bool doubleSided;
        bool blended;
    };
    struct PieceBox {
        std::string piece;
        glm::vec3 min, max;
    };

    explicit PageRenderer(QOpenGLExtraFunctions& gl);
    Result<void> Build();
    bool CachePage(int width, int height, const glm::mat4& viewProjection);
    void ClearDepthAroundModel(const PageFrame& frame, const glm::mat4& viewProjection);
    void DrawPage(const glm::mat4& viewProjection);
    void DrawShadow(const glm::mat4& viewProjection, const glm::mat4& turn,
                    std::span<const std::string_view> visible);
    void DrawModel(const PageFrame& frame, const glm::mat4& turn);
    void DrawPrimitives(const PageFrame& frame, bool blended);

    QOpenGLExtraFunctions& gl_;
    std::unique_ptr<Program> lit_, page_, shadow_;
    unsigned quadArray_ = 0, quadBuffer_ = 0;
    unsigned pageTexture_ = 0;
    float pageDepth_ = 1.414f;  // page height over width: A4 until a picture is given
    unsigned modelArray_ = 0, modelVertices_ = 0, modelIndices_ = 0;
    std::vector<Primitive> primitives_;
    std::vector<PieceBox> boxes_;  // for the shadow
    float modelRadius_ = 0.0f;     // farthest reach from the upright axis
    float modelReach_ = 0.0f;      // and from the origin
    float modelTop_ = 0.0f;
    // The page on the desk as the camera last saw it.
    unsigned cacheFramebuffer_ = 0, cacheColor_ = 0;
    int cacheWidth_ = 0, cacheHeight_ = 0;
    bool cacheValid_ = false;
    glm::mat4 cacheViewProjection_{0.0f};
};

}  // namespace arbook

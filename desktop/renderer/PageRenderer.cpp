/*
 * Draws a page lying in y = 0, the shadow of a turned model on it and the model itself into
 * whatever framebuffer is bound. The uploads of picture and model also leave measures (page depth,
 * model radius, reach and top) from which the camera, the depth clear and the page's quad are
 * worked out. A frame goes page, shadow, depth clear, model, because page and shadow are laid down
 * without a depth test. The page is kept in a texture and copied while picture, size and camera
 * stay the same. The context current at creation has to be current for the drawing too.
 */
#include "desktop/renderer/PageRenderer.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace arbook {
namespace {

// GLSL for desktop GL 3.3 and for GLES 3 (phones), told apart by the first lines only. What lies
// under the page is clipped away on the desktop; GLES 3.0 has no clip distances, so there it is
// discarded, which costs a GPU little but would keep a software renderer from testing depth
// before shading.
constexpr const char* kDesktopHeader = "#version 330 core\n#define CLIP_BELOW_PAGE 1\n";
// GLSL ES gives fragment shaders no default precision for float, so the header sets one before any
// declaration uses it.
constexpr const char* kEsHeader =
    "#version 300 es\nprecision highp float;\n#define CLIP_BELOW_PAGE 0\n";

// Normals are turned by the model matrix itself, without an inverse transpose. That holds because
// Draw passes a pure rotation; a matrix with uneven scale would tilt them.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 viewProjection;
uniform mat4 model;
out vec3 worldPosition;
out vec3 worldNormal;
void main() {
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = mat3(model) * normal;
    gl_Position = viewProjection * world;
#if CLIP_BELOW_PAGE
    gl_ClipDistance[0] = world.y;
#endif
}
)";

// Lit in linear light and written as (nearly) sRGB, with the base colour's alpha for a clear piece.
// The key light comes from the upper left front; the ambient light is bluish from above and warm
// from the page below; the rim outlines each piece against the page so that neighbouring pieces
// read apart.
constexpr const char* kLitFragment = R"(
in vec3 worldPosition;
in vec3 worldNormal;
uniform vec3 eye;
uniform vec3 baseColor;
uniform float roughness;
uniform float alpha;
out vec4 color;
const vec3 keyDirection = vec3(-0.4197, 0.7995, 0.4297);  // unit length
const vec3 keyColor = vec3(1.00, 0.96, 0.90);
const vec3 sky = vec3(0.42, 0.46, 0.55);
const vec3 ground = vec3(0.30, 0.26, 0.22);
const vec3 rimColor = vec3(0.90, 0.95, 1.00);
void main() {
    // Under the page the model is out of sight, as a real page would hide it.
#if !CLIP_BELOW_PAGE
    if (worldPosition.y < 0.0) discard;
#endif
    vec3 n = normalize(worldNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(eye - worldPosition);
    vec3 l = keyDirection;
    float wrapped = max((dot(n, l) + 0.25) / 1.25, 0.0);
    vec3 ambient = mix(ground, sky, 0.5 + 0.5 * n.y);
    float facing = max(dot(n, v), 0.0);
    float edge = 1.0 - facing;
    float rim = edge * edge * edge;
    // Blinn-Phong between a broad and a tight highlight, by squaring rather than pow().
    float s2 = max(dot(n, normalize(l + v)), 0.0);
    s2 *= s2;
    float s8 = s2 * s2;
    s8 *= s8;
    float s32 = s8 * s8;
    s32 *= s32;
    float specular = mix(s32, s8, roughness) * (1.0 - roughness) * 0.45;
    vec3 linear = baseColor * (ambient + keyColor * wrapped * 0.85) + rimColor * rim * 0.28
                  + keyColor * specular;
    // A square root stands in for sRGB's curve: close, and far cheaper on a software renderer.
    color = vec4(sqrt(clamp(linear, 0.0, 1.0)), alpha);
}
)";

// Serves both the page and the shadow. The area is (x, z) of one corner, then (x, z) of the
// opposite one, so corner (0, 0) lands on area.xy. The same corner is handed on as `place`: the
// page reads it as a texture coordinate, which puts the picture's first row at the -z edge, and
// the shadow measures its ellipse with it.
constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec2 corner;
uniform mat4 viewProjection;
uniform vec4 area;
uniform float height;
out vec2 place;
void main() {
    place = corner;
    vec2 xz = mix(area.xy, area.zw, corner);
    gl_Position = viewProjection * vec4(xz.x, height, xz.y, 1.0);
}
)";

// The picture is drawn as printed: it already is in sRGB.
constexpr const char* kPageFragment = R"(
in vec2 place;
uniform sampler2D picture;
out vec4 color;
void main() {
    color = vec4(texture(picture, place).rgb, 1.0);
}
)";

// A soft dark ellipse where the model meets the page.
constexpr const char* kShadowFragment = R"(
in vec2 place;
out vec4 color;
void main() {
    float d = length(place * 2.0 - 1.0);
    color = vec4(0.0, 0.0, 0.0, 0.32 * (1.0 - smoothstep(0.35, 1.0, d)));
}
)";

// The desk around the page.
constexpr float kBackground[] = {0.80f, 0.76f, 0.70f, 1.0f};

// glm's constructor takes w first, so the order here matters.
glm::quat ToGlm(const Quat& q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}

// An empty list shows nothing, and a listed name that no piece has is simply not matched.
bool Visible(std::span<const std::string_view> visible, std::string_view piece) {
    return std::find(visible.begin(), visible.end(), piece) != visible.end();
}

}  // namespace

// One pair of shaders linked into a GL program, which it owns. It keeps a reference to the
// context's functions, so it has to be destroyed before the context and while that is current.
struct PageRenderer::Program {
    QOpenGLExtraFunctions& gl;
    GLuint id = 0;

    explicit Program(QOpenGLExtraFunctions& functions) : gl(functions) {}
    // GL ignores an id of 0, so a program whose shaders did not compile can be destroyed as well.
    ~Program() { gl.glDeleteProgram(id); }

    // Gives -1 for a name the linked program does not use, and GL ignores a value set at -1.
    GLint Uniform(const char* name) const { return gl.glGetUniformLocation(id, name); }

    // Compiles one shader for the kind of context that is current. On success the caller owns the
    // shader; on failure it is deleted here, and the error carries the first line of the
    // compiler's log.
    Result<GLuint> Stage(GLenum kind, const char* source) {
        const bool es = QOpenGLContext::currentContext()->isOpenGLES();
        // The header is a string of its own and comes first, since #version has to precede
        // everything else in the source.
        const char* sources[] = {es ? kEsHeader : kDesktopHeader, source};
        const GLuint shader = gl.glCreateShader(kind);
        gl.glShaderSource(shader, 2, sources, nullptr);
        gl.glCompileShader(shader);
        GLint compiled = 0;
        gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled == 0) {
            std::array<char, 512> log{};
            gl.glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
            std::string text(log.data());
            gl.glDeleteShader(shader);
            return Failure(std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                           " shader does not compile: " + text.substr(0, text.find('\n')));
        }
        return shader;
    }

    // Called once per program: it overwrites id without deleting an earlier one.
    Result<void> Link(const char* vertex, const char* fragment) {
        const Result<GLuint> v = Stage(GL_VERTEX_SHADER, vertex);
        if (!v) return Failure(v.Errors());
        const Result<GLuint> f = Stage(GL_FRAGMENT_SHADER, fragment);
        if (!f) {
            // The vertex shader has compiled by now and belongs to this method, so it must be
            // given back before leaving.
            gl.glDeleteShader(*v);
            return Failure(f.Errors());
        }
        id = gl.glCreateProgram();
        gl.glAttachShader(id, *v);
        gl.glAttachShader(id, *f);
        gl.glLinkProgram(id);
        // Attached shaders are merely marked here; GL frees them when the program goes. Doing it
        // before the link check covers both outcomes, and the program itself is left to the
        // destructor if linking fails.
        gl.glDeleteShader(*v);
        gl.glDeleteShader(*f);
        GLint linked = 0;
        gl.glGetProgramiv(id, GL_LINK_STATUS, &linked);
        if (linked == 0) {
            std::array<char, 512> log{};
            gl.glGetProgramInfoLog(id, static_cast<GLsizei>(log.size()), nullptr, log.data());
            const std::string text(log.data());
            return Failure("shaders do not link: " + text.substr(0, text.find('\n')));
        }
        return {};
    }
};

// The renderer keeps a reference to functions that belong to the context, so the context has to
// outlive it.
Result<std::unique_ptr<PageRenderer>> PageRenderer::Create() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr) return Failure("page renderer: no current OpenGL context");
    std::unique_ptr<PageRenderer> renderer(new PageRenderer(*context->extraFunctions()));
    if (const Result<void> built = renderer->Build(); !built)
        return Failure("page renderer: " + built.Error());
    return renderer;
}

PageRenderer::PageRenderer(QOpenGLExtraFunctions& gl) : gl_(gl) {}

// Needs the context current, also for the three programs, which are destroyed as members after
// this body. Objects never made have the id 0, which the glDelete calls skip.
PageRenderer::~PageRenderer() {
    gl_.glDeleteFramebuffers(1, &cacheFramebuffer_);
    gl_.glDeleteTextures(1, &cacheColor_);
    gl_.glDeleteTextures(1, &pageTexture_);
    const GLuint arrays[] = {quadArray_, modelArray_};
    gl_.glDeleteVertexArrays(2, arrays);
    const GLuint buffers[] = {quadBuffer_, modelVertices_, modelIndices_};
    gl_.glDeleteBuffers(3, buffers);
}

// Shaders are linked one after another and the first failure ends the chain, so the error is about
// the first program that did not link.
Result<void> PageRenderer::Build() {
    lit_ = std::make_unique<Program>(gl_);
    page_ = std::make_unique<Program>(gl_);
    shadow_ = std::make_unique<Program>(gl_);
    Result<void> linked = lit_->Link(kLitVertex, kLitFragment);
    if (linked) linked = page_->Link(kQuadVertex, kPageFragment);
    if (linked) linked = shadow_->Link(kQuadVertex, kShadowFragment);
    if (!linked) return linked;

    // One unit square, stretched by each quad's uniforms onto the page or the shadow's area.
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    // The corners are in strip order: the first three make one triangle and the last three the
    // other. The vertex array remembers the buffer bound when the attribute pointer is set, so
    // drawing a quad later needs just the array.
    gl_.glGenVertexArrays(1, &quadArray_);
    gl_.glGenBuffers(1, &quadBuffer_);
    gl_.glBindVertexArray(quadArray_);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    gl_.glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl_.glEnableVertexAttribArray(0);
    gl_.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl_.glBindVertexArray(0);

    // Until a picture comes, the page is plain paper of A4's shape (5 by 7 is close enough).
    SetPage(Texture{5, 7, std::vector<std::uint8_t>(5 * 7 * 4, 247)});
    return {};
}

// A picture without a positive size, or whose bytes do not match it, is ignored and the earlier
// one stays. The expected size is multiplied in size_t so that large sides do not overflow int: 5
// by 7 gives 5 * 7 * 4 = 140 bytes.
void PageRenderer::SetPage(const Texture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() !=
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
        return;
    if (pageTexture_ == 0) gl_.glGenTextures(1, &pageTexture_);
    gl_.glBindTexture(GL_TEXTURE_2D, pageTexture_);
    // Rows are packed without gaps. An alignment of 8 left by other code would make GL expect 24
    // bytes for a row of 5 pixels instead of 20 and shear the picture.
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, picture.rgba.data());
    // The minifying filter below reads mipmaps, so they have to be rebuilt with each new picture;
    // without them the texture would be incomplete and sample as black.
    gl_.glGenerateMipmap(GL_TEXTURE_2D);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The page is one unit wide, so its depth is height over width: 5 by 7 gives 1.4. A new
    // picture can thus change the page's shape, and the cached drawing is dropped with it.
    pageDepth_ = static_cast<float>(picture.height) / static_cast<float>(picture.width);
    cacheValid_ = false;
}

// Replaces the whole model: the primitives of all pieces are joined into one vertex and one index
// buffer, and each primitive keeps its range of indices there along with its material. The boxes
// and measures are those of the unturned model; Draw applies the orientation.
void PageRenderer::SetModel(const OrganModel& model) {
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;
    primitives_.clear();
    boxes_.clear();
    modelRadius_ = 0.0f;
    modelReach_ = 0.0f;
    modelTop_ = model.BoundsMax().y;
    for (const ModelPiece& piece : model.Pieces()) {
        boxes_.push_back({piece.name, piece.boundsMin, piece.boundsMax});
        for (const ModelPrimitive& primitive : piece.primitives) {
            // Indices count from their own primitive's first vertex, so they are shifted by the
            // vertices already joined: after a primitive of 100 vertices, the next one's index 3
            // becomes 103.
            const auto base = static_cast<std::uint32_t>(vertices.size());
            primitives_.push_back({piece.name, indices.size(),
                                   static_cast<int>(primitive.indices.size()), primitive.baseColor,
                                   primitive.roughness, primitive.doubleSided, primitive.blended});
            for (const ModelVertex& vertex : primitive.vertices) {
                vertices.push_back(vertex);
                // The radius is the distance from the upright axis and the reach that from the
                // origin: a vertex at (0.3, 0.4, 0) gives 0.3 and 0.5. A turn about y keeps the
                // radius, and any turn about the origin keeps the reach.
                modelRadius_ =
                    std::max(modelRadius_, std::hypot(vertex.position.x, vertex.position.z));
                modelReach_ = std::max(modelReach_, glm::length(vertex.position));
            }
            for (std::uint32_t index : primitive.indices) indices.push_back(base + index);
        }
    }
    // The GL objects are made for the first model and refilled for later ones. DrawModel takes an
    // array of 0 to mean that no model was set.
    if (modelArray_ == 0) {
        gl_.glGenVertexArrays(1, &modelArray_);
        gl_.glGenBuffers(1, &modelVertices_);
        gl_.glGenBuffers(1, &modelIndices_);
    }
    gl_.glBindVertexArray(modelArray_);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, modelVertices_);
    gl_.glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(vertices.size() * sizeof(ModelVertex)),
                     vertices.data(), GL_STATIC_DRAW);
    // The index buffer's binding is stored in the vertex array, so this has to happen while
    // modelArray_ is bound, and the array is unbound before other code can bind another index
    // buffer.
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, modelIndices_);
    gl_.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    gl_.glEnableVertexAttribArray(0);
    // Attributes 0 and 1 match the locations in the lit vertex shader; stride and offsets come
    // from ModelVertex, so a field added there needs no change here.
    gl_.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                              reinterpret_cast<const void*>(offsetof(ModelVertex, position)));
    gl_.glEnableVertexAttribArray(1);
    gl_.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                              reinterpret_cast<const void*>(offsetof(ModelVertex, normal)));
    gl_.glBindVertexArray(0);
}

// Works out a camera that shows the whole page and model at this size. It depends on the picture's
// shape and the model's measures, so a camera asked for before SetPage or SetModel may no longer
// fit afterwards.
PageCamera PageRenderer::VirtualCamera(int width, int height) const {
    // Sizes below 1 count as 1, so that a window without area does not lead to a division by zero.
    const float aspect =
        static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    constexpr float kFieldOfView = glm::radians(30.0f);
    const glm::mat4 projection = glm::perspective(kFieldOfView, aspect, 0.05f, 50.0f);

    // What must be in view: the page, and the model's upright cylinder at any turn.
    const float reach = std::max(modelRadius_, 0.05f);
    // A flat or absent model still gets a small cylinder, 0.05 in radius and height.
    const float top = std::max(modelTop_, 0.05f);
    std::vector<glm::vec3> points;
    for (float x : {-0.5f, 0.5f})
        for (float z : {-pageDepth_ / 2, pageDepth_ / 2}) points.push_back({x, 0, z});
    for (int k = 0; k < 8; ++k) {
        const float angle = glm::radians(45.0f * static_cast<float>(k));
        for (float y : {0.0f, top})
            points.push_back({reach * std::cos(angle), y, reach * std::sin(angle)});
    }
    // From the front, a little to the right, and from above: as a child holds a phone over the
    // book in its lap.
    const glm::vec3 direction =
        glm::normalize(glm::vec3(std::sin(glm::radians(12.0f)), std::tan(glm::radians(40.0f)),
                                 std::cos(glm::radians(12.0f))));
    // The direction's horizontal part has length 1 before it is normalised, so the camera looks
    // down from exactly 40 degrees, 12 degrees round to the right.
    const auto viewFrom = [&](glm::vec3 target, float distance) {
        return glm::lookAt(target + direction * distance, target, {0, 1, 0});
    };
    // The nearest distance at which everything is in view, and where its picture's middle lies.
    const auto fit = [&](glm::vec3 target, glm::vec2& middle) {
        // Halves the range between a distance that fails and one that fits. The first try is 20.1;
        // if all is in view there, the next is 10.15. The result is farEnough, which stays at 40
        // if no try fits.
        float tooClose = 0.2f, farEnough = 40.0f;
        for (int step = 0; step < 40; ++step) {
            const float distance = (tooClose + farEnough) / 2;
            const glm::mat4 viewProjection = projection * viewFrom(target, distance);
            bool inside = true;
            for (const glm::vec3& p : points) {
                const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
                // Comparing with w avoids a division and rejects points behind the eye, whose w is
                // not positive. The limit of 0.94 leaves 3% of the picture free on each side.
                inside = inside && clip.w > 0 && std::abs(clip.x) <= 0.94f * clip.w &&
                         std::abs(clip.y) <= 0.94f * clip.w;
            }
            (inside ? farEnough : tooClose) = distance;
        }
        glm::vec2 low(1e9f), high(-1e9f);
        const glm::mat4 viewProjection = projection * viewFrom(target, farEnough);
        for (const glm::vec3& p : points) {
            const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
            low = glm::min(low, glm::vec2(clip) / clip.w);
            high = glm::max(high, glm::vec2(clip) / clip.w);
        }
        middle = (low + high) / 2.0f;
        return farEnough;
    };
    // Aimed at the middle of what it shows, so that the margins are even.
    glm::vec3 target(0.0f, top * 0.4f, 0.0f);
    float distance = 1.0f;
    // Moving the target changes the distance that fits, and the distance changes how far to move,
    // so the two are refined in turn.
    for (int round = 0; round < 4; ++round) {
        glm::vec2 middle;
        distance = fit(target, middle);
        const glm::mat4 view = viewFrom(target, distance);
        // glm stores columns first, so these pick the view matrix's first two rows, which are the
        // camera's right and up in world space.
        const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
        const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
        // Turns the offset from the picture's units into world units at the target's distance: at
        // distance 2, half the height is 2 * tan(15°) = 0.54, so a middle 0.1 too high lifts the
        // target by 0.054.
        const float halfHeight = distance * std::tan(kFieldOfView / 2);
        target += right * middle.x * halfHeight * aspect + up * middle.y * halfHeight;
    }
    return {viewFrom(target, distance), projection};
}

// Draws into the framebuffer bound by the caller, which is bound again on return. Without drawPage
// the colours already there are kept and the model goes over them.
void PageRenderer::Draw(const PageFrame& frame) {
    GLint target = 0, samples = 0;
    gl_.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    gl_.glGetIntegerv(GL_SAMPLES, &samples);
    // CachePage draws with this viewport as well, so it has to be set first. The switches are set
    // too rather than assumed: a scissor box left on would cut the clear, and blending would mix
    // the page with old colours.
    gl_.glViewport(0, 0, frame.width, frame.height);
    gl_.glDisable(GL_SCISSOR_TEST);
    gl_.glDisable(GL_CULL_FACE);
    gl_.glDisable(GL_BLEND);
    gl_.glDisable(GL_DEPTH_TEST);
    const glm::mat4 viewProjection = frame.camera.projection * frame.camera.view;
    // The cast gives a pure rotation for a unit quaternion only, hence the normalising.
    const glm::mat4 turn = glm::mat4_cast(glm::normalize(ToGlm(frame.orientation)));
    if (frame.drawPage) {
        // The page and the desk stay as they are from frame to frame: drawn once, then copied.
        // A multisampled target takes no copy of a plain picture, so there they are drawn.
        if (samples == 0 && CachePage(frame.width, frame.height, viewProjection)) {
            gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, cacheFramebuffer_);
            gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
            // Both rectangles have the same size, so this copies pixel for pixel. Afterwards
            // reading and drawing are both set back to the caller's framebuffer.
            gl_.glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height,
                                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
            gl_.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        } else {
            gl_.glClearColor(kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
            gl_.glClear(GL_COLOR_BUFFER_BIT);
            DrawPage(viewProjection);
        }
        // The shadow follows the orientation and the visible pieces, so it is drawn afresh over
        // the copied page and is not part of the cache.
        DrawShadow(viewProjection, turn, frame.visiblePieces);
    }
    // Page and shadow were drawn with the depth test off and so wrote no depth; the model is
    // tested against itself alone, and its part under the page is cut in the shaders' way.
    ClearDepthAroundModel(frame, viewProjection);
    gl_.glEnable(GL_DEPTH_TEST);
    gl_.glDepthFunc(GL_LESS);
    gl_.glDepthMask(GL_TRUE);
    DrawModel(frame, turn);
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glBindVertexArray(0);
    gl_.glUseProgram(0);
}

// Brings the stored page up to date and returns whether it can be copied. On false the caller
// draws the page directly, so the caller's framebuffer is bound again in either case.
bool PageRenderer::CachePage(int width, int height, const glm::mat4& viewProjection) {
    if (cacheFramebuffer_ == 0) {
        gl_.glGenFramebuffers(1, &cacheFramebuffer_);
        gl_.glGenTextures(1, &cacheColor_);
    }
    GLint target = 0;
    gl_.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, cacheFramebuffer_);
    // A new size gives the texture new storage with undefined contents, so the page has to be
    // drawn again even if the camera is the same.
    if (width != cacheWidth_ || height != cacheHeight_) {
        gl_.glBindTexture(GL_TEXTURE_2D, cacheColor_);
        gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
        gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cacheColor_,
                                   0);
        cacheWidth_ = width;
        cacheHeight_ = height;
        cacheValid_ = false;
    }
    const bool complete = gl_.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The matrices are compared exactly, so the slightest camera movement redraws the page.
    if (complete && (!cacheValid_ || cacheViewProjection_ != viewProjection)) {
        gl_.glClearColor(kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
        gl_.glClear(GL_COLOR_BUFFER_BIT);
        DrawPage(viewProjection);
        cacheValid_ = true;
        cacheViewProjection_ = viewProjection;
    }
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    return complete;
}

void PageRenderer::ClearDepthAroundModel(const PageFrame& frame, const glm::mat4& viewProjection) {
    // Only where the model can be, at any turn: the box round the sphere that holds it.
    glm::vec2 low(1.0f), high(-1.0f);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec4 p((corner & 1) ? modelReach_ : -modelReach_,
                          (corner & 2) ? modelReach_ : -modelReach_,
                          (corner & 4) ? modelReach_ : -modelReach_, 1.0f);
        const glm::vec4 clip = viewProjection * p;
        // A corner level with or behind the eye has no usable place on the screen, as dividing by
        // its w would mirror it. The whole target is cleared then.
        if (clip.w <= 0) {
            low = glm::vec2(-1.0f);
            high = glm::vec2(1.0f);
            break;
        }
        low = glm::min(low, glm::vec2(clip) / clip.w);
        high = glm::max(high, glm::vec2(clip) / clip.w);
    }
    low = glm::clamp(low, -1.0f, 1.0f);
    high = glm::clamp(high, -1.0f, 1.0f);
    // Nothing to clear: the box lies beside the screen, or there is no model and all corners fall
    // on one point.
    if (low.x >= high.x || low.y >= high.y) return;
    const auto pixel = [](float ndc, int size) {
        return static_cast<GLint>(std::floor((ndc * 0.5f + 0.5f) * static_cast<float>(size)));
    };
    const GLint x = pixel(low.x, frame.width), y = pixel(low.y, frame.height);
    gl_.glEnable(GL_SCISSOR_TEST);
    // The 2 added pixels make up for rounding down at both ends: from -0.5 to 0.5 on a width of
    // 800 gives 200 to 600, so 402 columns are cleared.
    gl_.glScissor(x, y, pixel(high.x, frame.width) - x + 2, pixel(high.y, frame.height) - y + 2);
    // glClear obeys the depth mask, so a mask left off would keep the old depths.
    gl_.glDepthMask(GL_TRUE);
    gl_.glClear(GL_DEPTH_BUFFER_BIT);
    gl_.glDisable(GL_SCISSOR_TEST);
}

// Serves both the cache and the direct drawing, so it leaves framebuffer, viewport and clearing to
// its caller.
void PageRenderer::DrawPage(const glm::mat4& viewProjection) {
    gl_.glUseProgram(page_->id);
    gl_.glUniformMatrix4fv(page_->Uniform("viewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
    gl_.glUniform4f(page_->Uniform("area"), -0.5f, -pageDepth_ / 2, 0.5f, pageDepth_ / 2);
    gl_.glUniform1f(page_->Uniform("height"), 0.0f);
    gl_.glActiveTexture(GL_TEXTURE0);
    gl_.glBindTexture(GL_TEXTURE_2D, pageTexture_);
    gl_.glUniform1i(page_->Uniform("picture"), 0);
    gl_.glBindVertexArray(quadArray_);
    gl_.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void PageRenderer::DrawShadow(const glm::mat4& viewProjection, const glm::mat4& turn,
                              std::span<const std::string_view> visible) {
    // The footprint of the visible pieces' boxes as they are turned, widened a little.
    glm::vec2 low(1e9f), high(-1e9f);
    for (const PieceBox& box : boxes_) {
        if (!Visible(visible, box.piece)) continue;
        // The three bits of the number choose the sides: corner 5 is binary 101, so it takes the
        // greatest x, the least y and the greatest z. Turning all eight corners bounds the piece
        // whatever the orientation.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p((corner & 1) ? box.max.x : box.min.x,
                              (corner & 2) ? box.max.y : box.min.y,
                              (corner & 4) ? box.max.z : box.min.z);
            const glm::vec3 turned = glm::vec3(turn * glm::vec4(p, 1.0f));
            low = glm::min(low, glm::vec2(turned.x, turned.z));
            high = glm::max(high, glm::vec2(turned.x, turned.z));
        }
    }
    // With no visible piece the start values are still the wrong way round, and no shadow is
    // drawn.
    if (low.x > high.x) return;
    // A footprint 0.5 wide is widened by 0.5 * 0.12 + 0.02 = 0.08 on each side, to 0.66. The fixed
    // part keeps a shadow under a very thin piece.
    const glm::vec2 margin = (high - low) * 0.12f + 0.02f;
    low -= margin;
    high += margin;
    gl_.glUseProgram(shadow_->id);
    gl_.glUniformMatrix4fv(shadow_->Uniform("viewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
    gl_.glUniform4f(shadow_->Uniform("area"), low.x, low.y, high.x, high.y);
    gl_.glUniform1f(shadow_->Uniform("height"), 0.0f);
    gl_.glEnable(GL_BLEND);
    gl_.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl_.glBindVertexArray(quadArray_);
    gl_.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl_.glDisable(GL_BLEND);
}

void PageRenderer::DrawModel(const PageFrame& frame, const glm::mat4& turn) {
    if (modelArray_ == 0) return;
    // The last column of the inverse view matrix is the camera's place in the world, which the
    // highlights and the rim need.
    const glm::vec3 eye = glm::vec3(glm::inverse(frame.camera.view)[3]);
    gl_.glUseProgram(lit_->id);
    gl_.glUniformMatrix4fv(lit_->Uniform("viewProjection"), 1, GL_FALSE,
                           glm::value_ptr(frame.camera.projection * frame.camera.view));
    gl_.glUniformMatrix4fv(lit_->Uniform("model"), 1, GL_FALSE, glm::value_ptr(turn));
    gl_.glUniform3fv(lit_->Uniform("eye"), 1, glm::value_ptr(eye));
    const bool clips = !QOpenGLContext::currentContext()->isOpenGLES();
    // The desktop shader's clip distance has an effect only while this is on. It goes off again at
    // the end, because the quad shaders write no clip distance.
    if (clips) gl_.glEnable(GL_CLIP_DISTANCE0);
    gl_.glBindVertexArray(modelArray_);
    DrawPrimitives(frame, false);
    // Clear pieces after the opaque ones, over them: blended, and hiding nothing drawn after them.
    // The framebuffer's own alpha stays as it was.
    gl_.glEnable(GL_BLEND);
    gl_.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    gl_.glDepthMask(GL_FALSE);
    DrawPrimitives(frame, true);
    gl_.glDepthMask(GL_TRUE);
    gl_.glDisable(GL_BLEND);
    // Culling is as the last primitive left it, so it is switched off for whatever is drawn next.
    gl_.glDisable(GL_CULL_FACE);
    if (clips) gl_.glDisable(GL_CLIP_DISTANCE0);
}

// Draws the visible primitives of one kind, opaque or blended, in the model's order. DrawModel has
// to have bound the lit program and the model's array.
void PageRenderer::DrawPrimitives(const PageFrame& frame, bool blended) {
    const GLint colorAt = lit_->Uniform("baseColor");
    const GLint roughnessAt = lit_->Uniform("roughness");
    const GLint alphaAt = lit_->Uniform("alpha");
    for (const Primitive& primitive : primitives_) {
        if (primitive.blended != blended || !Visible(frame.visiblePieces, primitive.piece))
            continue;
        // Double-sided primitives keep their back faces, and the fragment shader flips the normal
        // there so that they are lit too.
        if (primitive.doubleSided) {
            gl_.glDisable(GL_CULL_FACE);
        } else {
            gl_.glEnable(GL_CULL_FACE);
            gl_.glCullFace(GL_BACK);
        }
        gl_.glUniform3f(colorAt, primitive.baseColor.r, primitive.baseColor.g,
                        primitive.baseColor.b);
        gl_.glUniform1f(roughnessAt, primitive.roughness);
        gl_.glUniform1f(alphaAt, primitive.baseColor.a);
        // GL wants the start as a byte offset into the index buffer: first index 300 becomes 300 *
        // 4 = 1200.
        gl_.glDrawElements(
            GL_TRIANGLES, primitive.indexCount, GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(primitive.firstIndex * sizeof(std::uint32_t)));
    }
}

}  // namespace arbook

#include "desktop/renderer/OffscreenCanvas.h"

#include <QOpenGLFunctions>
#include <QSysInfo>

#include <string>

namespace arbook {

Result<std::unique_ptr<OffscreenCanvas>> OffscreenCanvas::Create(int width, int height) {
    std::unique_ptr<OffscreenCanvas> canvas(new OffscreenCanvas(width, height));
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    canvas->context_.setFormat(format);
    if (!canvas->context_.create())
        return Failure("offscreen canvas: no OpenGL context (is there a display?)");
    canvas->surface_.setFormat(canvas->context_.format());
    canvas->surface_.create();
    if (!canvas->context_.makeCurrent(&canvas->surface_))
        return Failure("offscreen canvas: the OpenGL context cannot be made current");
    canvas->framebuffer_ =
        std::make_unique<QOpenGLFramebufferObject>(width, height, QOpenGLFramebufferObject::Depth);
    if (!canvas->framebuffer_->isValid())
        return Failure("offscreen canvas: no framebuffer of " + std::to_string(width) + "x" +
                       std::to_string(height));
    return canvas;
}

OffscreenCanvas::~OffscreenCanvas() {
    // The framebuffer goes while its context is current.
    if (context_.isValid()) context_.makeCurrent(&surface_);
    framebuffer_.reset();
    context_.doneCurrent();
}

void OffscreenCanvas::Bind() {
    context_.makeCurrent(&surface_);
    framebuffer_->bind();
}

void OffscreenCanvas::Finish() {
    context_.functions()->glFinish();
}

QImage OffscreenCanvas::Read() {
    // Read straight into the layout a painter lays without converting (BGRA bytes are ARGB32 in
    // a little-endian word): Qt's own read gives RGBA, which the window's painter converted whole
    // at every frame, on a pool of threads, one for every core, woken each time.
    if (context_.isOpenGLES() || QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return framebuffer_->toImage();
    QImage image(width_, height_, QImage::Format_ARGB32_Premultiplied);
    framebuffer_->bind();
    QOpenGLFunctions& gl = *context_.functions();
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, image.bits());
    // OpenGL's rows go from the bottom up.
    image.mirror(false, true);
    return image;
}

}  // namespace arbook

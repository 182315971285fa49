/*
 * Opens an OpenGL 3.3 core context on an offscreen surface and gives it a framebuffer with a depth
 * buffer, each step needing the one before. A caller binds the canvas, draws, then reads the
 * image; neither Finish nor Read makes the context current, so Bind has to come first.
 */
#include "desktop/renderer/OffscreenCanvas.h"

#include <QOpenGLFunctions>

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
    // The surface takes the format the context really got, which may differ from the one asked
    // for; makeCurrent needs the two to be compatible.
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
    return framebuffer_->toImage();
}

}  // namespace arbook

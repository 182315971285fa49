#pragma once
// An OpenGL context with a framebuffer of its own and no window, for drawing a page where nobody
// looks: screenshots, tests and benchmarks. Needs a QGuiApplication; on a machine without a
// screen, the offscreen platform on a virtual X display gives Mesa's software renderer.

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <memory>

#include "core/Result.h"

namespace arbook {

class OffscreenCanvas {
  public:
    // Refused with one line when no context can be made.
    static Result<std::unique_ptr<OffscreenCanvas>> Create(int width, int height);
    ~OffscreenCanvas();

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Makes the context current with the framebuffer bound: draw now.
    void Bind();
    // Waits for the drawing to finish.
    void Finish();
    // What was drawn, top row first.
    QImage Read();

  private:
    OffscreenCanvas(int width, int height) : width_(width), height_(height) {}

    int width_, height_;
    QOffscreenSurface surface_;
    QOpenGLContext context_;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer_;
};

}  // namespace arbook

#include "desktop/camera/CameraFeed.h"

#include <dlfcn.h>

#include <cstdlib>

#ifndef ARBOOK_CAMERA_MODULE
#error "ARBOOK_CAMERA_MODULE names the camera's module"
#endif

namespace arbook {

std::filesystem::path CameraFeed::Module() {
    // A program moved away from its build, or a test, names another.
    const char* named = std::getenv("ARBOOK_CAMERA_MODULE");
    return named != nullptr && *named != '\0' ? named : ARBOOK_CAMERA_MODULE;
}

Result<std::unique_ptr<CameraFeed>> CameraFeed::Open(const std::string& camera, bool scripted,
                                                     const std::filesystem::path& module) {
    // Never closed: a feed's threads run the module's code, and OpenCV's own libraries are not
    // made to be unloaded. Opened again, it is the same handle.
    void* loaded = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (loaded == nullptr)
        return Failure("camera: its module cannot be loaded (" + std::string(::dlerror()) + ")");
    const auto* entry = static_cast<const CameraModule*>(::dlsym(loaded, kCameraModuleEntry));
    if (entry == nullptr || entry->open == nullptr)
        return Failure("camera: " + module.string() + " is no camera module of arbook's");
    return entry->open(camera, scripted);
}

}  // namespace arbook

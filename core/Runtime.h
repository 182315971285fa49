#pragma once
// The runtime a component belongs to: the one door to every service.

#include <coroutine>

#include "core/Reflection.h"
#include "core/Routine.h"
#include "core/Services.h"

namespace arbook {

class AudioOutput;
class Configuration;
class HttpClient;
class SignInService;
class VideoOutput;
class Component;

// Resumes routines and runs delayed calls on the main thread, in the order their waits began.
class RoutineScheduler {
  public:
    virtual ~RoutineScheduler() = default;
    virtual void Wait(Component& owner, std::coroutine_handle<> routine, WaitCondition wait) = 0;
    virtual void CallLater(Component& owner, const OpInfo& op, double seconds) = 0;
};

class Runtime {
  public:
    virtual ~Runtime() = default;
    virtual SceneManager& Scenes() = 0;
    virtual StoredSettings& Settings() = 0;
    virtual Logger& Log() = 0;
    virtual RandomSource& Random() = 0;
    virtual const KeyInput& Input() const = 0;
    virtual RoutineScheduler& Scheduler() = 0;
    virtual AudioOutput& Audio() = 0;
    virtual VideoOutput& Video() = 0;
    virtual HttpClient& Http() = 0;
    virtual SignInService& SignIn() = 0;
    virtual const Configuration& Config() const = 0;
    virtual AppControl& App() = 0;
    // The duration of the last frame in seconds.
    virtual float DeltaTime() const = 0;
    // The frame times added up since the app started.
    virtual double Time() const = 0;
};

}  // namespace arbook

/*
 * Holds the quit flag and the version text for the whole process; Quit only raises the flag, which
 * stays up until ResetQuit.
 */
#include "engine/platform/Application.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"

namespace engine {
namespace {
std::atomic<bool> quitRequested{false};
std::string& Version() {
    static std::string version = "1.0";
    return version;
}
}  // namespace

void Application::Quit() {
    // exchange returns the previous value, so repeated requests log once, even from several
    // threads.
    if (!quitRequested.exchange(true)) Log::Info("Application: quit requested");
}
bool Application::QuitRequested() { return quitRequested.load(); }
void Application::ResetQuit() { quitRequested.store(false); }

std::string Application::persistentDataPath() { return Storage::Root().string(); }

std::string Application::version() { return Version(); }
void Application::SetVersion(std::string version) { Version() = std::move(version); }

}  // namespace engine

#pragma once
// One lock guards everything the audio thread reads: mixer voices, groups and
// clip samples. Main-thread calls hold it for a few microseconds; the device
// callback holds it while it mixes one block. Recursive so that releasing a
// clip or group from inside a locked section cannot deadlock.
#include <mutex>

namespace engine {

std::recursive_mutex& AudioMutex();

using AudioLockGuard = std::lock_guard<std::recursive_mutex>;

}  // namespace engine

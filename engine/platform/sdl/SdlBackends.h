#pragma once
// Hands the core the SDL sound output and microphone capture. The frame loop
// (Engine::Init) calls it; a program that opens no device never does, and so never
// loads SDL.
namespace engine {

void InstallSdlBackends();

}  // namespace engine

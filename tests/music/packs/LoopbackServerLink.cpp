// The loopback server lives with the engine's net tests; the pack tests link their own copy.
#include "tests/engine/net/LoopbackServer.cpp"

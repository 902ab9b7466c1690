#pragma once
// Moved to the shared test support.
#include "tests/support/LoopbackServer.h"

#pragma once
#include <cstdint>

namespace tovrik {

// How a dialog ended: None while open, or when it was closed without a confirm or cancel.
enum class DialogCompletionReason : int32_t { None = 0, Confirm = 1, Cancel = 2 };

}  // namespace tovrik

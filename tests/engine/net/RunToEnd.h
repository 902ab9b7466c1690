#pragma once
// Sends a request and polls the network until it is done (at most 20 s).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"

namespace testnet {

inline void RunToEnd(const std::shared_ptr<engine::WebRequest>& request) {
    request->SendWebRequest();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request->isDone() && std::chrono::steady_clock::now() < deadline) engine::WebRequests::Poll(10);
    ASSERT_TRUE(request->isDone());
}

}  // namespace testnet

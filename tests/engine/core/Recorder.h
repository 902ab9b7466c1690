/*
 * Records component lifecycle calls as "tag:method" lines in one process-wide list, so that tests
 * can compare the order of calls across several components. The list grows until a test clears it.
 */
#pragma once
// A component that writes each lifecycle call into a shared trace.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace tovrik::test {

// A static local of an inline function is one object for the whole program, so each source file
// that includes this header sees the same list.
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

class Recorder : public engine::Component {
public:
    explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Counted even when traceUpdates is off, so a test can check updates without filling the
        // trace.
        ++updates;
        if (traceUpdates) Note("Update");
    }
    void LateUpdate() override {
        if (traceUpdates) Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    int updates = 0;
    bool traceUpdates = false;

private:
    void Note(const char* what) { Trace().push_back(tag_ + ":" + what); }
    std::string tag_;
};

}  // namespace tovrik::test

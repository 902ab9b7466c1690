#pragma once
// A source sequence that counts what is done to its cursors: opens, steps,
// steps taken after it reported its end, and releases; it can throw at the
// step that reaches element k.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "util/functional/Seq.h"

namespace tovrik::test {

struct ProbeError : std::runtime_error {
    ProbeError() : std::runtime_error("probe failure") {}
};

// Shared by all probes of one case, to see how many cursors are open at once.
struct LiveCursors {
    int now = 0;
    int max = 0;
};

struct ProbeCounts {
    int opens = 0;
    int steps = 0;
    int stepsAfterEnd = 0;
    int releases = 0;
};

class Probe {
public:
    explicit Probe(std::vector<int> values, int throwAt = -1, std::shared_ptr<LiveCursors> live = nullptr)
        : state_(std::make_shared<State>(State{std::move(values), throwAt, {}, std::move(live)})) {}

    Functional::Seq<int> Seq() const { return Functional::Seq<int>(std::make_shared<const Source>(state_)); }
    const ProbeCounts& Counts() const { return state_->counts; }

private:
    struct State {
        std::vector<int> values;
        int throwAt;
        ProbeCounts counts;
        std::shared_ptr<LiveCursors> live;
    };

    class Cursor final : public Functional::ICursor<int> {
    public:
        explicit Cursor(std::shared_ptr<State> s) : s_(std::move(s)) {
            ++s_->counts.opens;
            if (s_->live) s_->live->max = std::max(s_->live->max, ++s_->live->now);
        }
        ~Cursor() override {
            ++s_->counts.releases;
            if (s_->live) --s_->live->now;
        }
        bool MoveNext() override {
            ++s_->counts.steps;
            if (ended_) {
                ++s_->counts.stepsAfterEnd;
                return false;
            }
            ++index_;
            if (index_ == s_->throwAt) {
                ended_ = true;
                throw ProbeError();
            }
            if (index_ >= static_cast<int>(s_->values.size())) {
                ended_ = true;
                return false;
            }
            return true;
        }
        const int& Current() const override { return s_->values.at(static_cast<std::size_t>(index_)); }

    private:
        std::shared_ptr<State> s_;
        int index_ = -1;
        bool ended_ = false;
    };

    class Source final : public Functional::Seq<int>::Source {
    public:
        explicit Source(std::shared_ptr<State> s) : s_(std::move(s)) {}
        Functional::Enumerator<int> Open() const override {
            return Functional::Enumerator<int>(std::make_unique<Cursor>(s_));
        }

    private:
        std::shared_ptr<State> s_;
    };

    std::shared_ptr<State> state_;
};

}  // namespace tovrik::test

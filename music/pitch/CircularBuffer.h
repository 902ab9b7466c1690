/*
 * Keeps the latest stretch of a stream so that readers can ask for samples by their place in the
 * stream instead of by slot. WriteBuffer appends and moves the start forward once old samples are
 * overwritten, and ReadBuffer turns a position back into a slot. WriteBuffer relies on the oldest
 * sample sitting in slot 0 as long as the ring is not full, which is how Reset leaves it.
 */
#pragma once
// Fixed-capacity ring addressed by absolute sample positions: the held samples are positions
// StartPosition() .. EndPosition() - 1. Writing past the capacity drops the oldest samples.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace tovrik::PitchTrackerNamespace {

template <typename T>
class CircularBuffer {
public:
    CircularBuffer() = default;
    explicit CircularBuffer(int bufferSize) { SetSize(bufferSize); }

    // Positions restart at 0 even when the size is unchanged, but then the old values stay in the
    // storage. A new size gives zeroed storage; a negative one counts as 0, after which writes
    // take nothing and reads fail.
    void SetSize(int newSize) {
        Reset();
        if (newSize < 0) newSize = 0;
        if (newSize == m_bufSize) return;
        m_buffer.clear();
        m_buffer.shrink_to_fit();
        m_bufSize = newSize;
        if (newSize > 0) m_buffer.assign(static_cast<size_t>(newSize), T{});
    }
    void Dispose() { SetSize(0); }

    void Reset() {
        m_begBufOffset = 0;
        m_availBuf = 0;
        m_startPos = 0;
    }
    // Zeroes the values only: the positions stay, so samples already held now read as T{}.
    void Clear() { std::fill(m_buffer.begin(), m_buffer.end(), T{}); }

    int Size() const { return m_bufSize; }
    int64_t StartPosition() const { return m_startPos; }
    void SetStartPosition(int64_t value) { m_startPos = value; }
    int64_t EndPosition() const { return m_startPos + m_availBuf; }
    int Available() const { return m_availBuf; }
    void SetAvailable(int value) { m_availBuf = std::clamp(value, 0, m_bufSize); }

    // Appends the first min(count, capacity) samples; returns how many were taken.
    int WriteBuffer(std::span<const T> inBuffer, int count) {
        count = std::min({count, m_bufSize, static_cast<int>(std::min<size_t>(inBuffer.size(), INT32_MAX))});
        if (count <= 0) return 0;
        const bool wasFull = m_availBuf >= m_bufSize;
        const int writeIdx = wasFull ? m_begBufOffset : m_availBuf;
        const int firstPart = std::min(count, m_bufSize - writeIdx);
        const int wrapped = count - firstPart;
        std::copy_n(inBuffer.begin(), firstPart, m_buffer.begin() + writeIdx);
        if (wrapped > 0) {
            std::copy_n(inBuffer.begin() + firstPart, wrapped, m_buffer.begin());
            // With capacity 8 and 6 held, writing 5 puts 2 in slots 6 and 7 and 3 in slots 0 to 2:
            // the start moves by 3, not 5, since two slots were still free. In a full ring each
            // new sample drops an old one.
            m_startPos += wasFull ? count : wrapped;
            m_begBufOffset = wrapped;
            m_availBuf = m_bufSize;
        } else if (wasFull) {
            m_begBufOffset = (m_begBufOffset + count) % m_bufSize;
            m_startPos += count;
        } else {
            m_availBuf += count;
        }
        return count;
    }

    // Copies readCount samples from absolute position startRead; false (nothing copied) when
    // any of them is not held or the destination is too small.
    bool ReadBuffer(std::span<T> outBuffer, int64_t startRead, int readCount) const {
        if (readCount < 0 || m_bufSize <= 0 || static_cast<size_t>(readCount) > outBuffer.size()) return false;
        if (startRead < m_startPos || startRead + readCount > EndPosition()) return false;
        // With capacity 8, start position 3 and offset 3, position 6 is slot 6; reading 4 from
        // there takes slots 6 and 7, then 0 and 1.
        const int index = static_cast<int>((startRead - m_startPos + m_begBufOffset) % m_bufSize);
        const int firstPart = std::min(readCount, m_bufSize - index);
        std::copy_n(m_buffer.begin() + index, firstPart, outBuffer.begin());
        std::copy_n(m_buffer.begin(), readCount - firstPart, outBuffer.begin() + firstPart);
        return true;
    }

private:
    int m_bufSize = 0;
    int m_begBufOffset = 0;
    int m_availBuf = 0;
    int64_t m_startPos = 0;
    std::vector<T> m_buffer;
};

}  // namespace tovrik::PitchTrackerNamespace

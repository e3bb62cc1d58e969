#pragma once
// Bounds-checked reading of a suite file image: every offset and length is
// checked against the image before a byte is read, and a damaged file throws
// DamagedFile, which the readers catch at their top.

#include "suite/suitefileformat.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace suitefile
{

// Thrown inside the reader when the file is damaged; caught at the top.
struct DamagedFile {
};

class Bytes
{
  public:
    explicit Bytes(const QByteArray& data) : m_p(data.constData()), m_n(data.size()) {}

    int64_t Size() const { return m_n; }
    bool Has(int64_t off, int64_t len) const
    {
        return off >= 0 && len >= 0 && off <= m_n && len <= m_n - off;
    }
    void Need(int64_t off, int64_t len) const
    {
        if (!Has(off, len))
            throw DamagedFile{};
    }
    template <class T> T Get(int64_t off) const
    {
        Need(off, int64_t(sizeof(T)));
        T out;
        std::memcpy(&out, m_p + off, sizeof(T));
        return out;
    }
    // A NUL-terminated text that must end before `end`; returns the offset after its NUL.
    int64_t CString(int64_t off, int64_t end, QString* text) const
    {
        Need(off, 0);
        end = std::min(end, m_n);
        const void* nul = off < end ? std::memchr(m_p + off, 0, size_t(end - off)) : nullptr;
        if (!nul)
            throw DamagedFile{};
        const int64_t len = static_cast<const char*>(nul) - (m_p + off);
        if (text)
            *text = DecodeText(m_p + off, qsizetype(len));
        return off + len + 1;
    }

  private:
    const char* m_p;
    int64_t m_n;
};

// Section header at `offset`: checks its tag and that `count` entries of
// `entrySize` bytes fit. Returns the count (0 for an absent section).
inline int SectionCount(const Bytes& b, int32_t offset, int32_t tag, int entrySize, int64_t* first)
{
    if (offset == 0)
        return 0;
    const auto h = b.Get<SectionHeader>(offset);
    if (h.tag != tag || h.count < 0)
        throw DamagedFile{};
    *first = int64_t(offset) + int64_t(sizeof(SectionHeader));
    if (entrySize > 0)
        b.Need(*first, int64_t(h.count) * entrySize);
    return h.count;
}

} // namespace suitefile

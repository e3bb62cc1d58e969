// Whatever arrives on the channel: a frame is decoded, and a request block in
// it unpacked; anything accepted must survive a round trip unchanged.
#include "platform/vxsys/pelkipcframe.h"
#include "platform/vxsys/pelkrequestblock.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bool needMore = false;
    const std::optional<PelkIpcFrame> frame = PelkIpcFrame::Decode(bytes, &needMore);
    if (frame && frame->Encode() != bytes)
        std::abort();
    const QByteArray block = frame ? frame->payload : bytes;
    if (const std::optional<CPelkRequestBlock> request = CPelkRequestBlock::Unpack(block)) {
        const std::optional<QByteArray> packed = request->Pack();
        if (!packed)
            std::abort();
        const std::optional<CPelkRequestBlock> again = CPelkRequestBlock::Unpack(*packed);
        if (!again || again->fields != request->fields)
            std::abort();
    }
    return 0;
}

/*
 * Turns a raw code and block into a request, or into nothing when either is unacceptable.
 */
#include "app/intertoolrequest.h"

#include "platform/vxsys/pelkrequestblock.h"

bool CInterToolRequest::IsAcceptedCode(quint32 code)
{
    return (code >= OpenSuite && code <= OpenTestLog) || code == OpenTestLogToo;
}

std::optional<CInterToolRequest> CInterToolRequest::FromChannel(quint32 code, const QByteArray& block)
{
    // The code is tested first, so a block under a refused code is not even unpacked.
    if (!IsAcceptedCode(code))
        return std::nullopt;
    const std::optional<CPelkRequestBlock> fields = CPelkRequestBlock::Unpack(block);
    if (!fields)
        return std::nullopt;
    CInterToolRequest request;
    request.code = code;
    request.project = fields->fields[0];
    request.name = fields->fields[1];
    request.key = fields->fields[2];
    request.log = fields->fields[3];
    return request;
}

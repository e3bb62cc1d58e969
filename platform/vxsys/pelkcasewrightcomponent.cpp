/*
 * Packs four text fields into a request block, wraps it in a frame with the request code and sends
 * it to a component. The suite and log calls differ only in code and field order, and all end in
 * SendRequest, which turns the receiver's answer into one of four results.
 */
#include "platform/vxsys/pelkcasewrightcomponent.h"

#include "platform/vxsys/pelkcomponent.h"
#include "platform/vxsys/pelkrequestblock.h"

int CPelkCasewrightComponent::OpenSuite(const QString& projectPath, const QString& suiteKey,
                                        const QString& suiteName)
{
    // The client reads the name from field 2 and falls back to the key in field 3.
    return SendRequest(OpenSuiteCode, projectPath, suiteName, suiteKey, {});
}

int CPelkCasewrightComponent::RunSuite(const QString& projectPath, const QString& suiteKey,
                                       const QString& suiteName)
{
    // Name goes before key here too, the reverse of the parameter order.
    return SendRequest(RunSuiteCode, projectPath, suiteName, suiteKey, {});
}

int CPelkCasewrightComponent::OpenLog(const QString& projectPath, const QString& build,
                                      const QString& logFolder, const QString& log)
{
    return SendRequest(OpenLogCode, projectPath, build, logFolder, log);
}

int CPelkCasewrightComponent::SendRequest(quint32 code, const QString& field1, const QString& field2,
                                          const QString& field3, const QString& field4, int componentId)
{
    CPelkRequestBlock request;
    request.fields = {field1, field2, field3, field4};
    // Packing comes before sending, so -2 means that nothing reached the receiver.
    const std::optional<QByteArray> block = request.Pack();
    if (!block)
        return -2;
    PelkIpcFrame frame;
    frame.kind = PelkIpcFrame::Request;
    frame.code = code;
    frame.payload = *block;
    const std::optional<quint32> result = CPelkComponent::Send(componentId, frame);
    if (!result)
        return -1;
    // Any non-zero answer counts as accepted and becomes 1.
    return *result ? 1 : 0;
}

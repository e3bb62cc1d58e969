#include "platform/vxengine/launchinput.h"

namespace vxengine {

std::optional<LaunchFile> ParseLaunchFile(const QByteArray&, const QString&, QString*) { return std::nullopt; }
std::optional<QList<OptionBlock>> ParseOptionFile(const QByteArray&, const QString&, QString*) { return std::nullopt; }
std::optional<QByteArray> ReadInputFile(const QString&, QString*) { return std::nullopt; }
std::optional<Plan> LoadPlan(const RunInput&, QString*, QString*, LaunchFile*) { return std::nullopt; }

} // namespace vxengine

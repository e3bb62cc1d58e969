#pragma once
// The characters no asset name may hold. The name edit controls refuse them
// as they are typed and the datastore refuses them in every name it stores,
// so a name that gets past one gets past the other.
#include <QString>
#include <QStringView>

namespace vex {

// Backslash, slash, colon, asterisk, question mark, double quote, less-than,
// greater-than, vertical bar, point and semicolon.
inline constexpr char16_t kInvalidAssetNameChars[] = u"\\/:*?\"<>|.;";

// True when the text holds any of kInvalidAssetNameChars.
bool HasInvalidAssetNameChar(QStringView text);

} // namespace vex

#pragma once
// The execution options of a test-script item: ordered name/value pairs, and
// their conversion to and from the datastore's option carriers.

#include <QList>
#include <QString>

#include <optional>
#include <utility>

struct CExecutionOption {
    QString name;
    QString value;
    bool operator==(const CExecutionOption&) const = default;
};

// The datastore's variant array of name/value pairs.
using VexVariantPairs = QList<std::pair<QString, QString>>;
// A script option collection: an item without the option interface is empty.
using VexScriptOptionCol = QList<std::optional<CExecutionOption>>;

class CExecutionOptionArray : public QList<CExecutionOption>
{
  public:
    // An empty other array leaves this one as it is.
    void Copy(const CExecutionOptionArray& other);
    void LoadFromScript(const VexVariantPairs* variantArray);
    VexVariantPairs SaveToVariantArray() const;
    void FromScriptOptionCol(const VexScriptOptionCol* collection);
    VexScriptOptionCol ToScriptOptionCol() const;
};

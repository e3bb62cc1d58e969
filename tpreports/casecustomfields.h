#pragma once
// The three custom fields of the project's test cases ("Custom1".."Custom3")
// as the report forms show them: the name people read and the field's
// definition (its offered values), when the project defines one.
#include "platform/vex/vexserver.h"

#include <QString>

#include <optional>

struct CCaseCustomField {
    QString name;          // "Custom1", "Custom2", "Custom3"
    QString displayName;
    std::optional<vex::PropertyDefinition> definition;
};

// Field n (1..3) of the project; a datastore error is passed on.
CCaseCustomField CaseCustomField(const vex::IVexProjectPtr& project, int n);

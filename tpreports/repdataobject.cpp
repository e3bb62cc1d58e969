/*
 * Constructs a category by moving its label and series values into the members.
 */
#include "tpreports/repdataobject.h"

#include <utility>

CRepDataObject::CRepDataObject(QString name, std::vector<double> values)
    : m_values(std::move(values)), m_name(std::move(name))
{
}

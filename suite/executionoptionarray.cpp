/*
 * Holds a script item's options in order and converts them to and from two carriers; each load
 * replaces the content, and a null carrier leaves the array empty.
 */
#include "suite/executionoptionarray.h"

void CExecutionOptionArray::Copy(const CExecutionOptionArray& other)
{
    if (&other == this || other.isEmpty())
        return;
    *static_cast<QList<CExecutionOption>*>(this) = other;
}

void CExecutionOptionArray::LoadFromScript(const VexVariantPairs* variantArray)
{
    clear();
    if (!variantArray)
        return;
    for (const auto& [name, value] : *variantArray)
        append({name, value});
}

VexVariantPairs CExecutionOptionArray::SaveToVariantArray() const
{
    VexVariantPairs out;
    for (const auto& o : *this)
        out.append({o.name, o.value});
    return out;
}

void CExecutionOptionArray::FromScriptOptionCol(const VexScriptOptionCol* collection)
{
    clear();
    if (!collection)
        return;
    // Items without a value are skipped, so positions can shift: three entries with an empty
    // middle one give two options.
    for (const auto& item : *collection)
        if (item)
            append(*item);
}

VexScriptOptionCol CExecutionOptionArray::ToScriptOptionCol() const
{
    VexScriptOptionCol out;
    for (const auto& o : *this)
        out.append(o);
    return out;
}

// Any bytes as a listing layout: refused with a line-numbered error or read
// within the reader's bounds; every query of a layout that reads holds only
// placeholders the layout's own parameters fill. The same bytes as a query:
// the read-only check answers without crashing.
#include "platform/print/listinglayout.h"
#include "platform/vex/vexreadonlyquery.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > print::CLayout::kMaxFileBytes)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    print::CLayout layout;
    if (layout.Parse(text)) {
        if (layout.sections.empty() || int(layout.parameters.size()) > print::CLayout::kMaxParameters ||
            int(layout.sections.size()) > print::CLayout::kMaxSections)
            std::abort();
        for (const print::LayoutSection& s : layout.sections) {
            if (s.columns.empty() || int(s.columns.size()) > print::CLayout::kMaxColumns)
                std::abort();
            if (s.groupColumn >= int(s.columns.size()))
                std::abort();
            for (const QString& name : s.bindOrder)
                if (layout.ParameterIndex(name) < 0)
                    std::abort();
            int placeholders = 0;
            if (vex::CheckReadOnlyStatement(s.boundQuery, &placeholders).isEmpty() &&
                placeholders != int(s.bindOrder.size()))
                std::abort();
        }
    } else if (layout.Error().isEmpty()) {
        std::abort();
    }
    int n = 0;
    (void)vex::CheckReadOnlyStatement(text, &n);
    return 0;
}

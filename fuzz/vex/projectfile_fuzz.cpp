// Any bytes as a project file: refused with a datastore error or read; a
// PostgreSQL project read never carries a password. The same bytes as SQL
// text: placeholders outside quotes become $1..$n, nothing else changes.
#include "platform/vex/comerror.h"
#include "platform/vex/pgdb.h"
#include "platform/vex/vexprojectfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const auto p = vex::VexProjectFile::Parse(bytes, QStringLiteral("/tmp/fuzz/Project.cwp"));
        if (p.backend == vex::Backend::Postgres && vex::ConninfoHasPassword(p.connection))
            std::abort();
    } catch (const _com_error&) {
    }
    const QString sql = QString::fromUtf8(bytes);
    const QString out = vex::PgDb::RewritePlaceholders(sql);
    if (out.count(u'?') > sql.count(u'?'))
        std::abort();
    return 0;
}

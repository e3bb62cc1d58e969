/* A stand-in report print engine for the start-up tests: PEGetVersion
   answers the version in CW_STUB_CRPE_VERSION (hexadecimal), and
   PECloseEngine counts its calls. */
#include <stdlib.h>

static int g_closed = 0;

short PEGetVersion(short which)
{
    const char* v = getenv("CW_STUB_CRPE_VERSION");
    (void)which;
    return (short)(v ? strtol(v, NULL, 16) : 0x0900);
}

short PEOpenEngine(void) { return 1; }
void PECloseEngine(void) { ++g_closed; }
int StubClosedCount(void) { return g_closed; }

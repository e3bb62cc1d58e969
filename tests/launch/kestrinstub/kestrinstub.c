/* A stand-in for the functional tester's integration library: records the
   last call in a file named by KESTRIN_STUB_LOG. Built twice, once without
   LoadVOF. */
#include <stdio.h>
#include <stdlib.h>

static int record(const char* what, int a, int b, int dotNet)
{
    const char* path = getenv("KESTRIN_STUB_LOG");
    if (!path)
        return 0;
    FILE* f = fopen(path, "w");
    if (!f)
        return 0;
    fprintf(f, "%s %d %d %d", what, a, b, dotNet);
    fclose(f);
    return 1;
}

#ifndef WITHOUT_LOADVOF
int LoadVOF(int a, int dotNet)
{
    return record("LoadVOF", a, 0, dotNet);
}
#endif
int RecordNewVOFScript(int a, int b, int dotNet)
{
    return record("RecordNewVOFScript", a, b, dotNet);
}
int CreateNewVOFScript(int a, int dotNet)
{
    return record("CreateNewVOFScript", a, 0, dotNet);
}

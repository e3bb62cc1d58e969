// Benchmarks measure the datastore, not password hashing: like the tests,
// they may ask for the weakest settings (CASEWRIGHT_PWHASH=min).
extern "C" int cw_allow_weak_password_hash()
{
    return 1;
}

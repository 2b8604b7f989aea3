// Under AddressSanitizer (`make sanitize`): Qt WebEngine's own library,
// libQt6WebEngineCore, frees some of its objects with a size other than the
// one they were allocated with. The sanitizer cannot pass over that check
// for one library, so it is off for the suites that start the real engine
// (this executable) and on everywhere else, where it still catches ours.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif
